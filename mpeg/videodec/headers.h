// The sequence and picture headers (ISO/IEC 11172-2, clauses 2.4.2.3 and 2.4.2.5). Nothing in a
// group header affects decoding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "include/progress.h"
#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videodec/bit_reader.h"

namespace videodec {

// In scan order.
using QuantiserMatrix = std::array<uint8_t, 64>;

struct SequenceHeader {
    int width = 0;
    int height = 0;
    PictureRate pictureRate{};
    int bitRate = 0;  // in units of 400 bit/s
    QuantiserMatrix intraMatrix{};
    QuantiserMatrix nonIntraMatrix{};
};

// How the vectors of one direction are coded.
struct VectorCoding {
    bool fullPel = false;
    int residualBits = 0;  // f_code - 1
};

struct PictureHeader {
    PictureType type = PictureType::kNone;
    VectorCoding forward;
    VectorCoding backward;
};

// Each gives nothing for a header with a forbidden value or one that is cut short.
std::optional<SequenceHeader> MpegVidSeqHeader(BitReader& bits);
std::optional<PictureHeader> MpegVidPictureHeader(BitReader& bits);

}  // namespace videodec
