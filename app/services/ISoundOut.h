#pragma once

#include <QString>

// Where the main window's alarm sound plays. GUI thread.
class ISoundOut {
public:
    virtual ~ISoundOut() = default;

    // Plays the file (a stored path) in a loop, replacing what played.
    virtual void PlayLoop(const QString& storedPath) = 0;
    virtual void Stop() = 0;
};
