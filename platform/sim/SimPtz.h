#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

#include <cstdint>
#include <map>

// Where a camera head looks. Pan and tilt run from -1 to 1 (the left/top and
// right/bottom edges of its scene), zoom from 1 (the home view's size) to
// CSimPtz::kMaxZoom.
struct SimPtzPosition {
    double pan = 0;
    double tilt = 0;
    double zoom = 1;

    bool operator==(const SimPtzPosition&) const = default;
};

struct SimPtzState {
    SimPtzPosition position;
    bool moving = false;   // turning, zooming or travelling to a preset
    bool autoScan = false;
    QList<int> presets;    // the preset numbers set, ascending
};

// The head of a PTZ camera: it turns and zooms at the speed of the command
// (1-10) until stopped, travels to a recalled preset or a zoom rectangle in
// kTravelMs, and sweeps from side to side while auto scan is on. Time is the
// caller's (scene milliseconds), so that the head is a pure function of the
// commands and their times. Not thread-safe: its server locks it.
//
// The scene is kSceneWidth x kSceneHeight home views; the viewport is the
// part of it the picture shows, in home-view units from the scene's top left.
class CSimPtz {
public:
    // Commands (ordinal 20): 0-3 left, right, up, down and 14-17 their
    // stops; 200/202/204/206 up-left, up-right, down-left, down-right and the
    // next number their stops; 8 zoom out, 9 zoom in, 22/23 their stops; 10
    // call and 11 set a preset (parameter: its number); 12 auto scan on
    // (parameter: speed, 0 the default), 32 off; 120 zoom to a rectangle,
    // three ints of data: width in percent of the view, centre x and y in
    // percent of the half view from its centre.
    static constexpr int kZoomRect = 120;
    static constexpr double kSceneWidth = 3;
    static constexpr double kSceneHeight = 2;
    static constexpr double kMaxZoom = 4;
    static constexpr int kTravelMs = 500;
    static constexpr int kDefaultSpeed = 5;

    // False for a command the head does not know.
    bool Command(int code, int param, const QByteArray& data, int64_t nowMs);
    SimPtzState State(int64_t nowMs);
    QRectF Viewport(int64_t nowMs);

    static QRectF ViewportOf(const SimPtzPosition& position);
    static QRectF HomeViewport() { return ViewportOf(SimPtzPosition()); }

private:
    struct Travel {
        SimPtzPosition from;
        SimPtzPosition to;
        int64_t startMs = 0;
    };

    void Advance(int64_t nowMs);
    void AdvanceTravel(int64_t nowMs);
    void AdvanceScan(double seconds);
    void Move(double panRate, double tiltRate);
    void StopMotion();
    void TravelTo(const SimPtzPosition& target, int64_t nowMs);
    void ZoomToRect(const QByteArray& data, int64_t nowMs);

    SimPtzPosition m_position;
    int64_t m_updatedMs = 0;
    double m_panRate = 0;  // units per second
    double m_tiltRate = 0;
    double m_zoomRate = 0; // zoom steps per second
    double m_scanRate = 0; // auto scan: pan units per second, signed; 0 = off
    bool m_travelling = false;
    Travel m_travel;
    std::map<int, SimPtzPosition> m_presets;
};
