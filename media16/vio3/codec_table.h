// The table of the installed video compressors, built at its first use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/media/compressor.h"

struct CodecMapEntry {
    FOURCC fcc;
    uint32_t flags;
    uint32_t quality;
    uint32_t keyRate;
    std::vector<int> depths;  // that it compresses to, from low to high
    bool hasConfigure;
    bool hasAbout;
    std::string description;
};

inline const std::vector<int> kUncompressedDepths = {8, 16, 24};

std::span<const CodecMapEntry> VIO_LOADCODEC();
void FreeCodecTable();

bool IsTemporal(uint32_t codecFlags);
// From 0, in any letter case; -1 when it is not in the table.
int VIO_GETCODECINDEX(FOURCC fcc);
// The wanted depth when it is among these, else the first of them.
int ChooseDepth(std::span<const int> depths, int wanted);
// The depth that the compressor produces for this wish. One that is not installed grants any.
int VIO_CHECKCODEC(FOURCC fcc, int wantedDepth);
// With the compressor's own settings. Null when it does not take this input.
HIC CODECOPENCOMPRESS2(const CodecMapEntry& entry, const DibFormat& input);
