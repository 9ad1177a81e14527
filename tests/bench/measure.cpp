/*
 * Runs programs as child processes and condenses several runs into one set of figures. Time does
 * the running, and TimeInTurn calls it for a single run of each program in alternation and
 * combines the results itself. A run with a non-zero status ends the whole process, so callers
 * only ever see figures of successful runs.
 */
#include "tests/bench/measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tests/support/command.h"

Measure Time(const std::vector<std::string>& arguments, int runs) {
    // The times start at the largest double so that the first run replaces them; `runs` must
    // therefore be at least 1.
    Measure best{.seconds = std::numeric_limits<double>::max(),
                 .cpuSeconds = std::numeric_limits<double>::max()};
    for (int run = 0; run < runs; ++run) {
        const CommandResult result = RunCommand(arguments);
        if (result.status != 0) {
            std::fprintf(stderr, "bench: %s failed\n%s", arguments[0].c_str(),
                         result.errors.c_str());
            std::exit(1);
        }
        best.seconds = std::min(best.seconds, result.seconds);
        best.cpuSeconds = std::min(best.cpuSeconds, result.cpuSeconds);
        best.peakKilobytes = std::max(best.peakKilobytes, result.peakKilobytes);
    }
    return best;
}

std::pair<Measure, Measure> TimeInTurn(const std::vector<std::string>& ours,
                                       const std::vector<std::string>& theirs, int runs) {
    std::pair<Measure, Measure> best;
    for (int run = 0; run < runs; ++run) {
        const Measure a = Time(ours, 1);
        const Measure b = Time(theirs, 1);
        // `best` starts with zero times that no run could beat, so the first run is taken as it
        // is. Each figure is kept separately and may come from a different run.
        if (run == 0 || a.seconds < best.first.seconds) best.first.seconds = a.seconds;
        if (run == 0 || b.seconds < best.second.seconds) best.second.seconds = b.seconds;
        if (run == 0 || a.cpuSeconds < best.first.cpuSeconds) best.first.cpuSeconds = a.cpuSeconds;
        if (run == 0 || b.cpuSeconds < best.second.cpuSeconds) {
            best.second.cpuSeconds = b.cpuSeconds;
        }
        best.first.peakKilobytes = std::max(best.first.peakKilobytes, a.peakKilobytes);
        best.second.peakKilobytes = std::max(best.second.peakKilobytes, b.peakKilobytes);
    }
    return best;
}
