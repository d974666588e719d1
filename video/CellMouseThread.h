#pragma once

#include "common/WorkerThread.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <mutex>

class CTermCamera;
class CVideoChannel;
class IVideoAreaHost;

// The mouse-temperature thread of a preview cell: turns a resting mouse
// point into a video pixel, places the temperature label beside it and
// asks the camera for the temperature there. It works on the channel the
// cell shows only while it holds the tree lock and finds the channel still
// in the tree, so a reload never deletes a channel under it; the question
// to the camera runs after it let the lock go. The destructor ends the
// thread after what was queued.
class CCellMouseThread {
public:
    // The cell's geometry at the moment of the point, in cell coordinates.
    struct PointSnapshot {
        QPoint point;
        QRect surface; // the video surface's window rectangle
    };

    static constexpr int kLabelWidth = 50;
    static constexpr int kLabelHeight = 20;
    static constexpr int kMinQueryGapMs = 40;

    explicit CCellMouseThread(IVideoAreaHost& host);

    // GUI thread: the channel the cell shows now (null: none). Its camera is
    // read here, where the channel is alive; the thread looks the pair up in
    // the tree and never touches a channel that left it.
    void SetChannel(CVideoChannel* channel);
    // GUI thread: one resting point.
    void PostPoint(const PointSnapshot& snapshot);

    // The label above and to the right of (px, py) in a surface cw wide.
    static QRect LabelRect(int px, int py, int cw);
    // The video pixel under (px, py) of a cw x ch surface showing w x h video.
    static QPoint VideoPoint(int px, int py, QSize surface, QSize video);

private:
    void Handle(const PointSnapshot& snapshot);
    // Under the tree lock: point and label set; the query to run, if any.
    std::function<void()> Place(const PointSnapshot& snapshot);

    struct Target {
        CTermCamera* camera = nullptr;
        CVideoChannel* channel = nullptr;
    };
    Target CurrentTarget() const;

    IVideoAreaHost& m_host;
    mutable std::mutex m_targetMutex;
    Target m_target;
    bool m_firstPoint = true;
    int64_t m_lastPointMs = 0;
    CWorkerThread m_thread; // last: stops before the members above go
};
