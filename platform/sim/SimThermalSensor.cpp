/*
 * Computes what a faulty sensor would show and works out the correction that cancels its error. An
 * enabled mode 0 reference and a successful mode 1 run both leave a difference in m_pending; Save
 * moves it to m_correction, which Reading subtracts. A run has no timer: Start notes the time, and
 * a later StatusAt evaluates the run from the scene. The mutex guards the state that changes,
 * while RawError and InEquilibrium read constant settings without locking, so they can be called
 * with it held.
 */
#include "platform/sim/SimThermalSensor.h"

#include "platform/sim/ThermalScene.h"

#include <algorithm>

float CSimThermalSensor::RawError(int64_t ms) const {
    const double hours = std::max<int64_t>(0, ms) / 3'600'000.0;
    float error = m_settings.bias + static_cast<float>(m_settings.driftPerHour * hours);
    const int64_t warmUpMs = int64_t(m_settings.warmUpSeconds) * 1000;
    // The share of the warm-up still left scales the offset: with 600 s and an offset of 2.0, at
    // 150 s the factor is 450000 / 600000 = 0.75 and 1.5 is added.
    if (ms < warmUpMs)
        error += m_settings.warmUpOffset * static_cast<float>(double(warmUpMs - std::max<int64_t>(0, ms)) / warmUpMs);
    return error;
}

float CSimThermalSensor::Reading(float truth, int64_t ms) const {
    std::lock_guard lock(m_mutex);
    return truth + RawError(ms) - m_correction;
}

bool CSimThermalSensor::InEquilibrium(int64_t ms) const {
    return ms >= int64_t(m_settings.warmUpSeconds) * 1000;
}

SimCalibInput CSimThermalSensor::Input() const {
    std::lock_guard lock(m_mutex);
    return m_input;
}

bool CSimThermalSensor::SetInput(const SimCalibInput& input, const CThermalScene& scene, int64_t ms) {
    std::lock_guard lock(m_mutex);
    if (input.enable && input.mode == 0) {
        SimHotSpot spot;
        if (!scene.HottestIn(input.area, ms, spot))
            return false;
        // RawError leaves out m_correction, so the new value replaces the old one instead of
        // adding to it. A spot of 35.5 with an error of 0.8 and a reference of 35.5 gives 0.8.
        m_pending = spot.temperature + RawError(ms) - input.temperature;
    }
    m_input = input;
    return true;
}

bool CSimThermalSensor::Start(int64_t ms) {
    std::lock_guard lock(m_mutex);
    if (m_runStartMs)
        return false;
    m_runStartMs = ms;
    m_result.reset();
    return true;
}

CSimThermalSensor::Status CSimThermalSensor::StatusAt(const CThermalScene& scene, const QRect& area, int64_t ms) {
    std::lock_guard lock(m_mutex);
    // The run stays busy until a call arrives after its end. FinishRun samples from the start
    // time, so a late call still covers the same span.
    if (m_runStartMs && ms >= *m_runStartMs + m_settings.calibrationMs)
        FinishRun(scene, area);
    return {!InEquilibrium(ms), m_runStartMs.has_value(), m_resultCode};
}

// The hottest reading of the area over the run is the subject's forehead.
void CSimThermalSensor::FinishRun(const CThermalScene& scene, const QRect& area) {
    const int64_t start = *m_runStartMs;
    m_runStartMs.reset();
    if (!InEquilibrium(start)) {
        m_resultCode = 1;
        return;
    }
    if (!m_input.enable || m_input.mode != 1 || m_input.temperature < kLowestReference ||
        m_input.temperature > kHighestReference) {
        m_resultCode = 6;
        return;
    }
    // Starts below kLowestBody, so an area without a hot spot in any sample ends with code 4.
    float hottest = -1000;
    for (int64_t t = start; t <= start + m_settings.calibrationMs; t += kSampleMs) {
        SimHotSpot spot;
        if (scene.HottestIn(area, t, spot))
            hottest = std::max(hottest, spot.temperature);
    }
    if (hottest < kLowestBody) {
        m_resultCode = 4;
        return;
    }
    m_pending = hottest + RawError(start) - m_input.temperature;
    m_result = m_input.temperature;
    m_resultCode = 0;
}

std::optional<float> CSimThermalSensor::Result() const {
    std::lock_guard lock(m_mutex);
    return m_result;
}

bool CSimThermalSensor::Save() {
    std::lock_guard lock(m_mutex);
    if (!m_pending)
        return false;
    m_correction = *m_pending;
    m_pending.reset();
    return true;
}

float CSimThermalSensor::Correction() const {
    std::lock_guard lock(m_mutex);
    return m_correction;
}
