#pragma once

#include "platform/ravelink/Ravelink.h"
#include "platform/ravelink/RavelinkRecorder.h"
#include "platform/sim/SimListener.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class CFramePainter;
class CSimServer;
class CThermalScene;

// One open stream of a simulated server. Its own thread connects, reports
// the link result, then draws frames at the server's frame rate: into the
// attached surface (with the overlay callback), into a running recording
// (with the per-frame callback), and counts heads for the head counter;
// device events reach the message callback on the same thread.
class CRavelinkStream : public ISimListener, public std::enable_shared_from_this<CRavelinkStream> {
public:
    struct Target {
        QString address;
        int port = 0;
        bool byDomain = false; // address and port are the domain server's
        QString serverName;
        QString user;
        QString password;
        int channel = 0;
        int streamNumber = 0; // RavelStreamKind
    };

    CRavelinkStream(int handle, Target target, const RAVEL_OPEN_RECORD& record);
    ~CRavelinkStream() override;

    // Starts the stream's thread.
    void Start();
    // Stops the thread and waits for it, so that no callback runs after it
    // returns (from the stream's own callback it only stops it).
    void Close();

    int Handle() const { return m_handle; }
    int Channel() const { return m_target.channel; }
    bool IsLinked() const;
    // The server once linked, else null.
    std::shared_ptr<CSimServer> Server() const;
    // The address and port the stream is connected to.
    std::pair<QString, int> ConnectedAddress() const;
    QSize VideoSize() const;
    const CThermalScene* Scene() const;

    // ---- display (each waits for a frame being drawn) ----
    void Attach(VideoSurface* surface);
    void SetDisplay(bool on);
    void SetDrawMode(int mode);
    void Hide();
    void Repaint();
    void SetDrawCallback(RAVEL_DRAW_CALLBACK callback, void* user);
    void Flip();

    // ---- recording and pictures ----
    void SetRecordCallback(RAVEL_RECORD_CALLBACK callback, void* user);
    bool StartRecording(const QString& path, CRavelinkRecorder::FrameKind kind);
    void StopRecording();
    bool SavePicture(const QString& path) const;

    void SetHeadCallback(RAVEL_HEAD_CALLBACK callback, void* user);

    // ISimListener
    int StreamChannel() const override { return m_target.channel; }
    void OnDeviceEvent(int type, int value) override;
    void OnLinkLost() override;

private:
    void Run(std::stop_token stop);
    int Connect(std::stop_token stop);
    void ReportLink(int result);
    void DrawFrame();
    void Present(const QImage& video);
    void Record(const QImage& video, const QDateTime& time);
    void CountHeads(int64_t sceneMs);
    bool TakeEvent(std::pair<int, int>& event);

    const int m_handle;
    const Target m_target;
    const QPointer<QObject> m_notifyTarget;
    const uint32_t m_notifyMessage;
    const RAVEL_MESSAGE_CALLBACK m_messageCallback;
    void* const m_messageUser;

    // link state, events and the connection
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::pair<int, int>> m_events;
    bool m_linked = false;
    std::shared_ptr<CSimServer> m_server;
    QString m_connectedAddress;
    int m_connectedPort = 0;
    QSize m_videoSize;
    std::unique_ptr<CFramePainter> m_painter;
    QImage m_lastVideo;
    std::atomic<bool> m_flipped{false};

    // display: held while a frame is composed and handed over
    std::recursive_mutex m_presentMutex;
    VideoSurface* m_surface = nullptr;
    bool m_displayOn = true;
    bool m_drawOn = true;
    RAVEL_DRAW_CALLBACK m_drawCallback = nullptr;
    void* m_drawUser = nullptr;
    QImage m_lastPresented;

    // recording
    std::recursive_mutex m_recordMutex; // a callback may stop the recording
    std::unique_ptr<CRavelinkRecorder> m_recorder;
    RAVEL_RECORD_CALLBACK m_recordCallback = nullptr;
    void* m_recordUser = nullptr;

    // head counter
    std::recursive_mutex m_headMutex; // a callback may remove itself
    RAVEL_HEAD_CALLBACK m_headCallback = nullptr;
    void* m_headUser = nullptr;
    unsigned m_headCount = 0;
    int64_t m_headCheckedMs = 0;

    std::mutex m_startMutex; // a close before the start keeps the thread from starting
    bool m_closed = false;
    std::jthread m_thread;
};
