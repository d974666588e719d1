/*
 * Models the camera head without a timer: commands set rates or a travel, and the position is
 * worked out when somebody asks. Command, State and Viewport first call Advance, which carries the
 * position from the last update to the given time. A travel excludes the rates: TravelTo clears
 * them, and each command that starts a turn, zoom or scan ends the travel. ViewportOf turns the
 * position into the visible part of the scene, and AxisFor goes the opposite way for zoom
 * rectangles.
 */
#include "platform/sim/SimPtz.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTurnPerSpeed = 0.04; // pan/tilt units per second per speed step
constexpr double kZoomPerSpeed = 0.1;  // zoom steps per second per speed step
constexpr int kPresetCount = 256;

double RateOf(int speed) {
    // Speed 5 gives 0.2 units per second, 10 seconds from edge to edge; 0 counts as 1.
    return std::clamp(speed, 1, 10) * kTurnPerSpeed;
}

double ZoomRateOf(int speed) {
    return std::clamp(speed, 1, 10) * kZoomPerSpeed;
}

double Lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

// The pan (or tilt) that centres the view at centre of a scene extent wide.
double AxisFor(double centre, double extent, double view) {
    // Inverse of ViewportOf for one axis: centre 2 in extent 3 with view 0.5 gives 0.5 / 1.25 =
    // 0.4. A view as wide as the extent has no room to turn, and the test also avoids dividing by
    // zero.
    const double range = (extent - view) / 2;
    return range <= 0 ? 0 : std::clamp((centre - extent / 2) / range, -1.0, 1.0);
}

} // namespace

bool CSimPtz::Command(int code, int param, const QByteArray& data, int64_t nowMs) {
    // Applies the old rates up to now before the command replaces them.
    Advance(nowMs);
    switch (code) {
    case 0: Move(-RateOf(param), 0); return true;
    case 1: Move(RateOf(param), 0); return true;
    case 2: Move(0, -RateOf(param)); return true;
    case 3: Move(0, RateOf(param)); return true;
    case 200: Move(-RateOf(param), -RateOf(param)); return true;
    case 202: Move(RateOf(param), -RateOf(param)); return true;
    case 204: Move(-RateOf(param), RateOf(param)); return true;
    case 206: Move(RateOf(param), RateOf(param)); return true;
    // The stops clear rates alone; a travel or an auto scan goes on.
    case 14:
    case 15: m_panRate = 0; return true;
    case 16:
    case 17: m_tiltRate = 0; return true;
    case 201:
    case 203:
    case 205:
    case 207: m_panRate = m_tiltRate = 0; return true;
    case 8: m_zoomRate = -ZoomRateOf(param); m_travelling = false; return true;
    case 9: m_zoomRate = ZoomRateOf(param); m_travelling = false; return true;
    case 22:
    case 23: m_zoomRate = 0; return true;
    case 4: case 5: case 6: case 7: case 18: case 19: case 20: case 21: // iris and focus
    case 30: case 31:                                                    // auxiliary devices
        return true;
    case 10: {
        auto it = m_presets.find(param);
        if (it == m_presets.end())
            return false;
        TravelTo(it->second, nowMs);
        return true;
    }
    case 11:
        if (param < 0 || param >= kPresetCount)
            return false;
        // Stores the position reached at nowMs, even in mid-motion, and replaces an earlier preset
        // of that number.
        m_presets[param] = m_position;
        return true;
    case 12:
        StopMotion();
        // Starts to the right, or to the left when the head already stands at the right edge.
        m_scanRate = RateOf(param == 0 ? kDefaultSpeed : param) * (m_position.pan >= 1 ? -1 : 1);
        return true;
    case 32:
        m_scanRate = 0;
        return true;
    case kZoomRect:
        if (data.size() < 12)
            return false;
        ZoomToRect(data, nowMs);
        return true;
    default:
        return false;
    }
}

SimPtzState CSimPtz::State(int64_t nowMs) {
    Advance(nowMs);
    SimPtzState state;
    state.position = m_position;
    state.autoScan = m_scanRate != 0;
    // Judged by rates, not by change of position: a head held against an edge counts as moving
    // until its stop arrives.
    state.moving = m_travelling || m_panRate != 0 || m_tiltRate != 0 || m_zoomRate != 0 || state.autoScan;
    for (const auto& entry : m_presets)
        state.presets.append(entry.first);
    return state;
}

QRectF CSimPtz::Viewport(int64_t nowMs) {
    Advance(nowMs);
    return ViewportOf(m_position);
}

QRectF CSimPtz::ViewportOf(const SimPtzPosition& position) {
    // At zoom 2, pan 1 and tilt 0 the view is 0.5 wide and centred at x 2.75, so it ends exactly
    // at the scene's right edge, 3.
    const double view = 1 / std::clamp(position.zoom, 1.0, kMaxZoom);
    const double x = kSceneWidth / 2 + position.pan * (kSceneWidth - view) / 2;
    const double y = kSceneHeight / 2 + position.tilt * (kSceneHeight - view) / 2;
    return QRectF(x - view / 2, y - view / 2, view, view);
}

void CSimPtz::Advance(int64_t nowMs) {
    // A time earlier than the last update counts as no time passed, and m_updatedMs does not go
    // back.
    const double seconds = std::max<int64_t>(0, nowMs - m_updatedMs) / 1000.0;
    m_updatedMs = std::max(m_updatedMs, nowMs);
    if (m_travelling) {
        AdvanceTravel(nowMs);
        return;
    }
    m_position.pan = std::clamp(m_position.pan + m_panRate * seconds, -1.0, 1.0);
    m_position.tilt = std::clamp(m_position.tilt + m_tiltRate * seconds, -1.0, 1.0);
    m_position.zoom = std::clamp(m_position.zoom + m_zoomRate * seconds, 1.0, kMaxZoom);
    if (m_scanRate != 0)
        AdvanceScan(seconds);
}

void CSimPtz::AdvanceTravel(int64_t nowMs) {
    // Measured from the start of the travel, so the number of calls in between does not matter:
    // after 125 ms t is 0.25, and a zoom from 1 to 3 stands at 1.5.
    const double t = double(nowMs - m_travel.startMs) / kTravelMs;
    if (t >= 1) {
        m_position = m_travel.to;
        m_travelling = false;
        return;
    }
    m_position.pan = Lerp(m_travel.from.pan, m_travel.to.pan, t);
    m_position.tilt = Lerp(m_travel.from.tilt, m_travel.to.tilt, t);
    m_position.zoom = Lerp(m_travel.from.zoom, m_travel.to.zoom, t);
}

// Sweeps between the two edges, turning round at each.
void CSimPtz::AdvanceScan(double seconds) {
    // Needs a rate other than zero, which Advance checks. From pan 0.9 at 0.2 per second, 2
    // seconds go: 0.5 to reach the edge, then 1.5 back to 0.7.
    while (seconds > 0) {
        const double edge = m_scanRate > 0 ? 1.0 : -1.0;
        const double toEdge = std::fabs(edge - m_position.pan) / std::fabs(m_scanRate);
        if (toEdge > seconds) {
            m_position.pan += m_scanRate * seconds;
            return;
        }
        m_position.pan = edge;
        seconds -= toEdge;
        m_scanRate = -m_scanRate;
    }
}

void CSimPtz::Move(double panRate, double tiltRate) {
    m_travelling = false;
    m_scanRate = 0;
    // m_zoomRate stays, so the head can turn and zoom together.
    m_panRate = panRate;
    m_tiltRate = tiltRate;
}

void CSimPtz::StopMotion() {
    m_travelling = false;
    // Leaves m_scanRate alone; both callers set it themselves.
    m_panRate = m_tiltRate = m_zoomRate = 0;
}

void CSimPtz::TravelTo(const SimPtzPosition& target, int64_t nowMs) {
    StopMotion();
    m_scanRate = 0;
    // Starts from the current position, so a new target in mid-travel causes no jump.
    m_travel = {m_position, target, nowMs};
    m_travelling = true;
}

void CSimPtz::ZoomToRect(const QByteArray& data, int64_t nowMs) {
    const int width = qFromLittleEndian<int32_t>(data.constData());
    const int centreX = qFromLittleEndian<int32_t>(data.constData() + 4);
    const int centreY = qFromLittleEndian<int32_t>(data.constData() + 8);
    const QRectF view = ViewportOf(m_position);
    // From home, width 50 and centre (50, 0) aim at x 1.5 + 0.5 * 0.5 = 1.75 with zoom 2, which
    // gives pan 0.25 / 1.25 = 0.2. A width of 0 or less keeps the zoom and just recentres.
    const QPointF centre(view.center().x() + centreX / 100.0 * view.width() / 2,
                         view.center().y() + centreY / 100.0 * view.height() / 2);
    SimPtzPosition target;
    target.zoom = width > 0 ? std::clamp(m_position.zoom * 100.0 / width, 1.0, kMaxZoom) : m_position.zoom;
    target.pan = AxisFor(centre.x(), kSceneWidth, 1 / target.zoom);
    target.tilt = AxisFor(centre.y(), kSceneHeight, 1 / target.zoom);
    TravelTo(target, nowMs);
}
