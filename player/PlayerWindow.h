#pragma once

#include "platform/ravelink/RavelinkRecordingFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QPushButton;

// The player's window: the picture of the current frame, its time, and
// play, pause, step and seek by time. GUI thread.
class CPlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit CPlayerWindow(CRavelinkRecordingFile& file, QWidget* parent = nullptr);

    void Play();
    void Pause();
    // The next frame, paused.
    void Step();
    // Shows the frame at time (paused or playing on from there).
    void SeekTo(const QDateTime& time);

    bool IsPlaying() const { return m_playing; }
    int CurrentFrame() const { return m_frame; }
    QString TimeText() const;

private:
    void Show(int frame);
    void Advance();

    CRavelinkRecordingFile& m_file;
    int m_frame = 0;
    bool m_playing = false;
    int64_t m_playFromMs = 0;
    QElapsedTimer m_playClock;
    QTimer m_timer;
    QLabel* m_picture = nullptr;
    QLabel* m_time = nullptr;
    QDateTimeEdit* m_seekTime = nullptr;
};
