#include "tests/bench/measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tests/support/command.h"

Measure Time(const std::vector<std::string>& arguments, int runs) {
    Measure best{.seconds = std::numeric_limits<double>::max()};
    for (int run = 0; run < runs; ++run) {
        const CommandResult result = RunCommand(arguments);
        if (result.status != 0) {
            std::fprintf(stderr, "bench: %s failed\n%s", arguments[0].c_str(),
                         result.errors.c_str());
            std::exit(1);
        }
        best.seconds = std::min(best.seconds, result.seconds);
        best.peakKilobytes = std::max(best.peakKilobytes, result.peakKilobytes);
    }
    return best;
}
