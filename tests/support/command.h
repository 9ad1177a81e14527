// Runs other programs for a test: ours, and ffmpeg and ffprobe as the outside judges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CommandResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
    std::string errors;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    int64_t peakKilobytes = 0;
};

CommandResult RunCommand(const std::vector<std::string>& arguments);

// Both take their arguments as one text (a name with a blank stands in double quotes) and give the
// standard output. They throw when the tool fails or reports any error.
std::string Ffmpeg(std::string_view arguments);
std::string Ffprobe(std::string_view arguments);
