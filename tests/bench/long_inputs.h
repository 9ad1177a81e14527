// The benchmark's figures for long inputs: how the peak memory of each conversion grows with the
// length of its input, and whole conversions of a very long AVI and a very large system stream,
// judged by ffprobe on their frame count and on sound that keeps step with the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/measure.h"

struct GrowthRow {
    std::string conversion;
    Measure shorter;
    Measure longer;  // on an input ten times as long

    bool Passes() const;
};

struct StepCheck {
    std::string conversion;
    int64_t inputBytes = 0;
    int64_t smallestInput = 0;  // that the check asks for
    Measure run;
    int64_t sourceFrames = 0;
    int64_t frames = 0;
    double frameSeconds = 0;  // one picture
    double pictureSeconds = 0;
    double soundSeconds = 0;
    double startGap = 0;  // between the first picture and the first sound

    bool Passes() const;
};

struct LongInputReport {
    std::vector<GrowthRow> growth;
    std::vector<StepCheck> steps;
};

// Makes each input in `dir` with ffmpeg, converts it with `convert` and deletes input and output
// before the next. Only short texts are read back, so it may run before the main table's quality
// checks without raising the peak memory that the later children inherit.
LongInputReport MeasureLongInputs(const std::string& convert, const std::string& dir);

// Prints the figures below the main table; false when one of them fails.
bool PrintLongInputs(const LongInputReport& report);
