#pragma once

#include "app/services/ISoundOut.h"

#include <QString>

#include <memory>

class QSoundEffect;

// Plays sound files (WAV) through the sound output, one at a time: a new
// sound replaces the one playing. The sound effect is made on the first
// play, so an output that never sounds opens no audio device. A file that
// cannot be played stays silent. GUI thread.
class CSoundOut : public ISoundOut {
public:
    CSoundOut();
    ~CSoundOut() override;
    CSoundOut(const CSoundOut&) = delete;
    CSoundOut& operator=(const CSoundOut&) = delete;

    // A stored path (drive letters mapped), played in a loop.
    void PlayLoop(const QString& storedPath) override;
    void Stop() override;
    // A local file, played once; returns at once.
    void PlayOnce(const QString& localPath);

private:
    void Start(const QString& localPath, int loops);

    std::unique_ptr<QSoundEffect> m_effect;
};
