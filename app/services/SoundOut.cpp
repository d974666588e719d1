/*
 * Sends looped and single sounds through one QSoundEffect that Start creates on first use, so
 * either kind replaces the other.
 */
#include "app/services/SoundOut.h"

#include "common/PathMapper.h"

#include <QSoundEffect>
#include <QUrl>

CSoundOut::CSoundOut() = default;

// Defined here because unique_ptr needs the complete QSoundEffect type to delete it.
CSoundOut::~CSoundOut() = default;

void CSoundOut::PlayLoop(const QString& storedPath) {
    const QString local = CPathMapper::ToLocal(storedPath);
    // A path that maps to nothing leaves the current sound playing.
    if (!local.isEmpty())
        Start(local, QSoundEffect::Infinite);
}

void CSoundOut::Stop() {
    if (m_effect)
        m_effect->stop();
}

void CSoundOut::PlayOnce(const QString& localPath) {
    Start(localPath, 1);
}

void CSoundOut::Start(const QString& localPath, int loops) {
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(localPath));
    m_effect->setLoopCount(loops);
    m_effect->play();
}
