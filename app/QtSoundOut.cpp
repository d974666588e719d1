/*
 * Loops a stored alarm file on one reusable sound effect, after mapping its path to a local one.
 */
#include "app/QtSoundOut.h"

#include "common/PathMapper.h"

#include <QSoundEffect>
#include <QUrl>

CQtSoundOut::CQtSoundOut() = default;

// Defined here because unique_ptr needs the complete QSoundEffect to delete it, and the header
// only declares the class.
CQtSoundOut::~CQtSoundOut() = default;

void CQtSoundOut::PlayLoop(const QString& storedPath) {
    const QString local = CPathMapper::ToLocal(storedPath);
    if (local.isEmpty())
        return;
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(local));
    m_effect->setLoopCount(QSoundEffect::Infinite);
    m_effect->play();
}

void CQtSoundOut::Stop() {
    if (m_effect)
        m_effect->stop();
}
