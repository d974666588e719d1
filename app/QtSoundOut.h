#pragma once

#include "app/ISoundOut.h"

#include <memory>

class QSoundEffect;

// The alarm sound through Qt Multimedia. The sound effect is made on the
// first play, so a window that never sounds an alarm opens no audio device.
// A file that cannot be played stays silent. GUI thread.
class CQtSoundOut : public ISoundOut {
public:
    CQtSoundOut();
    ~CQtSoundOut() override;

    void PlayLoop(const QString& storedPath) override;
    void Stop() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
