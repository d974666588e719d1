#pragma once

#include <QRect>

#include <cstdint>
#include <mutex>
#include <optional>

class CThermalScene;

// The calibration reference a sensor keeps (the fields of the calibration
// library's input block).
struct SimCalibInput {
    int enable = 0;
    int mode = 0; // 0 blackbody, 1 reference thermometer
    QRect area;   // video pixels
    float temperature = 0;
};

// What the thermal sensor of a channel gets wrong, and its calibration.
// A reading is the truth plus the error: a fixed bias, a drift that grows
// with the time since power-up and a warm-up offset that fades out over the
// warm-up, less the stored correction. The device is in thermal equilibrium
// once the warm-up is over.
//
// Calibration: a blackbody reference (mode 0) takes the hottest reading of
// its area at once; a reference-thermometer run (mode 1, Start) collects
// the hottest reading of the measured area over the run and ends with a
// result code. Either leaves a correction pending that Save stores, from
// when on the readings change. Times are scene milliseconds. Any thread.
class CSimThermalSensor {
public:
    struct Settings {
        float bias = 0;           // Celsius
        float driftPerHour = 0;   // Celsius per hour since power-up
        int warmUpSeconds = 0;    // until thermal equilibrium
        float warmUpOffset = 0;   // Celsius at power-up, fading to 0 over the warm-up
        int calibrationMs = 3000; // a reference-thermometer run
    };
    static constexpr int kSampleMs = 100;
    static constexpr float kLowestBody = 30.0f;
    static constexpr float kLowestReference = 30.0f;
    static constexpr float kHighestReference = 45.0f;

    explicit CSimThermalSensor(const Settings& settings) : m_settings(settings) {}

    float Reading(float truth, int64_t ms) const;
    bool InEquilibrium(int64_t ms) const;

    SimCalibInput Input() const;
    // Stores the reference; a blackbody reference is measured at once.
    // False when it cannot be measured (no area in the view).
    bool SetInput(const SimCalibInput& input, const CThermalScene& scene, int64_t ms);
    // False while a run is going on.
    bool Start(int64_t ms);
    struct Status {
        bool warmingUp = false;
        bool busy = false;
        int result = 0;
    };
    // Ends a run that is over, measured in the area.
    Status StatusAt(const CThermalScene& scene, const QRect& area, int64_t ms);
    // The calibrated temperature of the last successful run.
    std::optional<float> Result() const;
    // Stores the pending correction; false when none is pending.
    bool Save();
    float Correction() const;

private:
    // The error before any correction.
    float RawError(int64_t ms) const;
    void FinishRun(const CThermalScene& scene, const QRect& area);

    const Settings m_settings;
    mutable std::mutex m_mutex;
    SimCalibInput m_input;
    float m_correction = 0;
    std::optional<float> m_pending;
    std::optional<float> m_result;
    std::optional<int64_t> m_runStartMs;
    int m_resultCode = 0;
};
