#pragma once

// What a way of playing streams costs: the CPU it takes (percent of one
// core) and the pictures it draws a second, measured over a fixed time after
// a warm-up.

#include <chrono>
#include <ctime>
#include <thread>

struct CpuFigure {
    double cpuPercent = 0;
    double framesPerSecond = 0;

    // The mean of two rounds (run in turned order, so that neither side
    // gains from running first or last on a shared machine).
    static CpuFigure Mean(const CpuFigure& a, const CpuFigure& b) {
        return {(a.cpuPercent + b.cpuPercent) / 2, (a.framesPerSecond + b.framesPerSecond) / 2};
    }
};

constexpr int kWarmUpSeconds = 3;
constexpr int kMeasureSeconds = 10;

inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Measures over the measuring time after the warm-up: cpuSeconds() is the
// CPU used so far, frames() the pictures drawn so far.
template <class CpuSeconds, class Frames>
CpuFigure MeasureCpu(CpuSeconds cpuSeconds, Frames frames) {
    std::this_thread::sleep_for(std::chrono::seconds(kWarmUpSeconds));
    const double cpu = cpuSeconds();
    const long before = frames();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
    return {(cpuSeconds() - cpu) * 100.0 / kMeasureSeconds, double(frames() - before) / kMeasureSeconds};
}
