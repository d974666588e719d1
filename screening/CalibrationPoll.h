#pragma once

#include "platform/fenwaro/Fenwaro.h"

#include <QString>

#include <cstdint>
#include <functional>

// The calibration worker's run: start the device's calibration, give it
// five seconds, then poll its status until it ends or 130 whole seconds
// have passed. The device and the time are handed in, so that the run can
// be driven by a test clock. Runs on the worker thread; touches no window.
class CCalibrationPoll {
public:
    static constexpr int kSettleMs = 100;
    static constexpr int kFirstPollMs = 5000;
    static constexpr int kRetryMs = 500;
    static constexpr int kBusyMs = 5000;
    static constexpr int kLimitSeconds = 130;

    struct DEVICE {
        std::function<bool()> start;
        std::function<bool(CALIB_STATUS&)> status;
        std::function<bool(float&)> result;
    };
    struct TIME {
        std::function<void(int ms)> sleep;
        std::function<int64_t()> nowMs;
    };
    struct OUTCOME {
        bool success = false;
        float temperature = 0; // the calibrated temperature, Celsius
        QString error = QStringLiteral("Operation Failed!");
    };

    static OUTCOME Run(const DEVICE& device, const TIME& time);
    // The real clock and sleep.
    static TIME SystemTime();
};
