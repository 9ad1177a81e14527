// Runs a program of the benchmark as a whole process and weighs its time and peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    int64_t peakKilobytes = 0;

    double PeakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024; }
};

// The shortest time, the least processor time and the largest peak of `runs` runs, so that a busy
// moment of the machine does not count. A run that fails ends the benchmark with ffmpeg's or our
// message.
//
// A child started from here begins with this process's own peak memory, so every run must come
// before the benchmark reads a large file.
Measure Time(const std::vector<std::string>& arguments, int runs);

// Ours and the peer's, one after the other `runs` times, so that a busy stretch of the machine
// weighs on both alike; each as Time gives it.
std::pair<Measure, Measure> TimeInTurn(const std::vector<std::string>& ours,
                                       const std::vector<std::string>& theirs, int runs);
