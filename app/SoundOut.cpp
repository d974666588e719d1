/*
 * Each Play builds a new QSoundEffect, whose full type the defaulted destructor here needs.
 */
#include "app/SoundOut.h"

#include <QSoundEffect>
#include <QUrl>

CSoundOut::CSoundOut() = default;

CSoundOut::~CSoundOut() = default;

void CSoundOut::Play(const QString& path) {
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}
