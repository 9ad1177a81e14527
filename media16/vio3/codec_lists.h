// What the compression dialog lists: the compressors, the depths of one, and what a line of those
// lists stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/media_formats.h"

struct ListedLines {
    std::vector<std::string> lines;
    int selected = 0;
};

// "No compression" and then each compressor. `chosen` is the selected line's, 0 for the first.
ListedLines VIO_LISTCODEC(std::string_view noCompression, FOURCC selected, FOURCC& chosen);
// The depths that the compressor writes, or all three plain ones without a compressor; each
// line is the format text with its depth. `chosen` is the wanted depth when listed, else the first.
ListedLines VIO_LISTOUTPUTFORMAT(FOURCC codec, int wanted, std::string_view plainText,
                                 std::string_view compressedText, int& chosen);
// The depth on a line of that list. Compressors count from 1; 0 is none.
int VIO_TRANSLATEOUTPUTFORMAT(int codecIndex, int line);

struct CodecDefaults {
    uint32_t quality;
    uint32_t keyFrameRate;
    uint32_t flags;
    uint32_t hasConfigure;
    uint32_t hasAbout;
};
// Nothing for an index outside the table.
bool VIO_GETQKFCA(int codecIndex, CodecDefaults& defaults);
// 0 for an index outside the table.
FOURCC CODECID(int codecIndex);
