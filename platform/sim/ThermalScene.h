#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <mutex>

// A person in a thermal view: head centre in video pixels.
struct SimPerson {
    int index = 0;
    int x = 0;
    int y = 0;
    int headRadius = 0;
    float temperature = 0; // skin temperature at the centre of the head, Celsius
};

struct SimHotSpot {
    float temperature = 0;
    int x = 0;
    int y = 0;
};

// The temperature field of a thermal channel: a background a little above
// room temperature and people walking through at skin temperature, now and
// then one with a fever. Person n enters at n x interval and crosses the
// view in the walk time, alternately from the left and from the right, on a
// lane of their own. Everything is a function of the scene time, so that
// tests can drive it with a clock. A blackbody, when the view has one,
// keeps its area at its set-point.
class CThermalScene {
public:
    struct Settings {
        QSize size{384, 288};
        int intervalMs = 4000;
        int walkTimeMs = 6000;
        int feverEvery = 9; // 0: nobody
        uint32_t seed = 0;
        // A blackbody radiator standing in the view (video pixels; empty:
        // none) at its set-point.
        QRect blackbody;
        float blackbodyTemperature = 35.5f;
    };

    explicit CThermalScene(const Settings& settings);

    QSize Size() const { return m_settings.size; }
    QRect Blackbody() const { return m_settings.blackbody; }
    float BlackbodyTemperature() const { return m_settings.blackbodyTemperature; }
    // The people whose head centre lies in the view.
    QList<SimPerson> PeopleAt(int64_t ms) const;
    float TemperatureAt(int x, int y, int64_t ms) const;
    // The hottest point of the rectangle (clipped to the view); false when
    // nothing of it lies in the view.
    bool HottestIn(const QRect& rect, int64_t ms, SimHotSpot& spot) const;
    // The people who entered in (fromMs, toMs].
    QList<int> PeopleEntering(int64_t fromMs, int64_t toMs) const;
    float PersonTemperature(int index) const;
    void SetPersonTemperature(int index, float celsius);

    // Draws the field in false colour over the whole image.
    void Render(QImage& image, int64_t ms) const;

    static float BackgroundAt(int y, int height);

private:
    struct Figure {
        SimPerson person;
        QRect body;
    };
    QList<Figure> FiguresAt(int64_t ms) const;
    SimPerson PersonAt(int index, int64_t ms) const;
    static float HeadTemperature(const SimPerson& person, int x, int y, float background);
    float FieldAt(const QList<Figure>& figures, int x, int y) const;

    Settings m_settings;
    int m_headRadius;
    mutable std::mutex m_mutex;
    std::map<int, float> m_temperatures; // set by hand
};
