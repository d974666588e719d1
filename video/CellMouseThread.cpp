/*
 * Carries mouse points from the GUI thread to a worker that sets the query pixel and the label and
 * then asks for a temperature. SetChannel stores the target under its own mutex and PostPoint
 * queues a copy of the geometry. On the worker, Handle calls Place with the tree lock held and
 * runs the query that Place returns once the lock is free. The time of the last point is used by
 * the worker alone and needs no lock.
 */
#include "video/CellMouseThread.h"

#include "video/IPointTemperature.h"
#include "video/IVideoAreaHost.h"
#include "video/VideoChannel.h"

#include "common/Clock.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"

namespace {
constexpr uint32_t WM_CELL_MOUSE_POINT = 1040;
}

CCellMouseThread::CCellMouseThread(IVideoAreaHost& host)
    : m_host(host), m_thread([this](CMessageEvent& event) {
          if (event.Message() != WM_CELL_MOUSE_POINT)
              return;
          if (const auto snapshot = event.TakePayload<PointSnapshot>())
              Handle(*snapshot);
      }) {}

void CCellMouseThread::SetChannel(CVideoChannel* channel) {
    const Target target{channel ? channel->Camera() : nullptr, channel};
    std::lock_guard lock(m_targetMutex);
    m_target = target;
}

CCellMouseThread::Target CCellMouseThread::CurrentTarget() const {
    std::lock_guard lock(m_targetMutex);
    return m_target;
}

void CCellMouseThread::PostPoint(const PointSnapshot& snapshot) {
    m_thread.Post(WM_CELL_MOUSE_POINT, snapshot.point.x(), snapshot.point.y(),
                  std::make_unique<PointSnapshot>(snapshot));
}

// In a surface 200 wide, (100, 50) gives x 100 to 149 and y 30 to 49. At (190, 5) the label is
// first clamped to x 150 and y 0, then moved 32 right to clear the cursor; that overruns the edge,
// so it goes back 32 and down 32, ending at x 150, y 32.
QRect CCellMouseThread::LabelRect(int px, int py, int cw) {
    int left = px, top = py - kLabelHeight, right = px + kLabelWidth, bottom = py;
    if (top < 0) {
        top = 0;
        bottom = kLabelHeight;
    }
    if (right > cw) {
        right = cw;
        left = cw - kLabelWidth;
    }
    int shift = 8;
    if (bottom - py > 8) { // moved below the cursor's top: clear of the cursor
        left += 32;
        right += 32;
        shift = 32;
    }
    if (right > cw) {
        left -= shift;
        right -= shift;
        top += shift;
        bottom += shift;
    }
    // QRect takes inclusive corners, so the exclusive right and bottom lose one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint CCellMouseThread::VideoPoint(int px, int py, QSize surface, QSize video) {
    // Scales each axis on its own and truncates: x 100 on a surface 640 wide showing 1920-wide
    // video is pixel 300. The surface must not be empty, which Place checks first.
    const float x = static_cast<float>(video.width()) / static_cast<float>(surface.width()) * static_cast<float>(px);
    const float y = static_cast<float>(video.height()) / static_cast<float>(surface.height()) * static_cast<float>(py);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

void CCellMouseThread::Handle(const PointSnapshot& snapshot) {
    std::function<void()> query;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        query = Place(snapshot);
    }
    if (query)
        query();
}

std::function<void()> CCellMouseThread::Place(const PointSnapshot& snapshot) {
    const auto [camera, channel] = CurrentTarget();
    // The stored camera may have been deleted since SetChannel, so its address is looked up in the
    // tree before it is dereferenced.
    if (!camera || !CRecGroup::IsCameraInTree(camera) || camera->m_pChannel.get() != channel)
        return {};
    IPointTemperature* temperature = m_host.PointTemperatureOf(channel);
    if (!temperature || !temperature->PointQueriesOn())
        return {};
    const QSize video = temperature->VideoSize();
    const QSize surface = snapshot.surface.size();
    if (video.width() <= 0 || surface.isEmpty())
        return {};
    const int px = snapshot.point.x() - snapshot.surface.left();
    const int py = snapshot.point.y() - snapshot.surface.top();
    temperature->SetQueryPoint(VideoPoint(px, py, surface, video));

    const int64_t now = DefaultClock().MonotonicMs();
    // The first point counts as its own predecessor, so its gap is 0 and it places the label
    // without a query.
    if (m_firstPoint) {
        m_firstPoint = false;
        m_lastPointMs = now;
    }
    const int64_t previous = m_lastPointMs;
    // Updated by points that ask nothing too, so the gap is measured between points, not between
    // queries: points at 0, 30 and 80 ms lead to one query, at 80.
    m_lastPointMs = now;

    const bool inside = snapshot.surface.contains(snapshot.point);
    if (!inside || snapshot.point.y() > snapshot.surface.bottom()) {
        temperature->SetTempLabel(QRect());
        return {};
    }
    temperature->SetTempLabel(LabelRect(px, py, surface.width()));
    if (now - previous <= kMinQueryGapMs)
        return {};
    return temperature->DeferPointQuery();
}
