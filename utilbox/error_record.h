// How the library enters its own failures into the last-error record.
#pragma once

#include <cstdint>

enum class ErrorCategory : uint16_t {
    kDisk = 102,
    kPalette = 103,
    kCopy = 105,
    kHandleCopy = 106,
    kRow = 107,
};

enum class ErrorCode : uint16_t {
    kBadArgument = 1,
    kNoDrive = 2,
    kNoDirectory = 3,
    kNoMemory = 4,
    kCannotOpen = 6,
    kCannotSeek = 7,
    kPaletteRefused = 14,
};

struct Operation {
    ErrorCategory category;
    uint16_t function;
};

void RecordFailure(Operation operation, uint16_t step, ErrorCode code);
