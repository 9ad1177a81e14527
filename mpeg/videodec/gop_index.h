// The table of a file's groups of pictures, through which the decoder jumps to any frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "include/result_code.h"
#include "include/source_info.h"

// Belongs to whoever shows the file, and is reset by assignment.
struct GopIndex {
    std::vector<GopIndexEntry> entries;  // in file order, without an end marker
    int32_t pictureCount = 0;
    // Every sequence header is like the first, so a jump need not look for the one in force.
    bool uniformHeaders = false;
};

constexpr GopIndexEntry kNoGopEntry = {-1, -1, UINT32_MAX, UINT32_MAX};

// Called at every group with the part of the file that has been read. True stops the scan.
using IndexProgress = std::function<bool(int permille)>;

// kOk, kStopped, kMsgCannotOpen, kMsgCannotRead or kMsgNoMemory. The index then holds what was
// found, but only a complete one is fit for the cache.
[[nodiscard]] ResultCode BuildGopIndex(const std::string& path, GopIndex& index,
                                       const IndexProgress& progress);

// The group from which decoding reaches the frame, which is what a section stores: the last one
// whose first picture is not after it, else the first. kNoGopEntry when there are no groups.
GopIndexEntry FindGopEntry(const GopIndex& index, int32_t frame);
