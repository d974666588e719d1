#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

// Plays short sound files (WAV) through the sound output, one at a time: a
// new sound replaces the one playing. A file that cannot be played stays
// silent. GUI thread.
class CSoundOut {
public:
    CSoundOut();
    ~CSoundOut();
    CSoundOut(const CSoundOut&) = delete;
    CSoundOut& operator=(const CSoundOut&) = delete;

    // Starts the file once and returns at once.
    void Play(const QString& path);

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
