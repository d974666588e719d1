/*
 * Runs one calibration from start to outcome, with all waiting and device access going through the
 * functions passed in. A run that cannot start or exceeds its time returns the outcome's default
 * failure text.
 */
#include "screening/CalibrationPoll.h"

#include "screening/HumanCalibrationRules.h"

#include <chrono>
#include <thread>

CCalibrationPoll::OUTCOME CCalibrationPoll::Run(const DEVICE& device, const TIME& time) {
    OUTCOME outcome;
    time.sleep(kSettleMs);
    if (!device.start())
        return outcome;
    time.sleep(kFirstPollMs);
    // The limit counts from here, after the settling and first waits.
    const int64_t startMs = time.nowMs();
    // Whole seconds: 130999 ms still counts as 130 and polls again, 131000 ms ends the run.
    while ((time.nowMs() - startMs) / 1000 <= kLimitSeconds) {
        CALIB_STATUS status;
        // A failed status read is not a failed calibration; it is retried until the time is up.
        if (!device.status(status)) {
            time.sleep(kRetryMs);
            continue;
        }
        if (status.busy != 0) {
            time.sleep(kBusyMs);
            continue;
        }
        if (status.result == 0)
            outcome.success = device.result(outcome.temperature);
        else
            outcome.error = CHumanCalibrationRules::ResultText(status.result);
        return outcome;
    }
    return outcome;
}

CCalibrationPoll::TIME CCalibrationPoll::SystemTime() {
    return {[](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
            [] {
                // A steady clock, so changing the system time cannot shorten or stretch the limit.
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            }};
}
