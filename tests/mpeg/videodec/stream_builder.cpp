/*
 * Turns plain values into MPEG-1 syntax, appending bits to one buffer and returning the builder so
 * that calls chain. Slices depend on the last Picture call, whose type selects the code tables and
 * whose fCode scales the vectors. Within a slice the builder tracks the same DC and vector
 * predictors as a decoder, so callers give absolute values and the differences are worked out
 * here. The free functions at the end wrap finished video in the packets of a system stream.
 */
#include "tests/mpeg/videodec/stream_builder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

// DC predictors as sample values: luminance, then the two chrominance components.
constexpr std::array kMidGrey = {128, 128, 128};

// The value must be in the table, as the search result is used directly.
Vlc CodeOf(std::span<const ValueCode> codes, int value) {
    return std::ranges::find(codes, value, &ValueCode::value)->vlc;
}

std::span<const ValueCode> TypeCodes(PictureType type) {
    if (type == PictureType::kIntra) return kIPictureTypeCodes;
    if (type == PictureType::kPredicted) return kPPictureTypeCodes;
    return kBPictureTypeCodes;
}

}  // namespace

// Writes the low `count` bits, highest first; bits above them are ignored, which lets callers pass
// negative numbers. Bits(5, 3) on an empty stream gives 0xA0 and leaves freeBits_ at 5.
StreamBuilder& StreamBuilder::Bits(uint32_t value, int count) {
    while (count-- > 0) {
        if (freeBits_ == 0) {
            bytes_.push_back(0);
            freeBits_ = 8;
        }
        bytes_.back() |= static_cast<uint8_t>((value >> count & 1) << --freeBits_);
    }
    return *this;
}

StreamBuilder& StreamBuilder::StartCode(uint8_t code) {
    // Dropping the free bits pads the last byte with zeros and starts the code on a byte boundary.
    freeBits_ = 0;
    return Bits(kStartCodePrefix, 24).Bits(code, 8);
}

StreamBuilder& StreamBuilder::Sequence(const TestSequence& sequence) {
    StartCode(kSequenceHeaderCode).Bits(sequence.width, 12).Bits(sequence.height, 12);
    Bits(1, 4).Bits(sequence.rateCode, 4).Bits(3000, 18).Bits(1, 1).Bits(20, 10).Bits(0, 1);
    Bits(sequence.intraWeight != 0, 1);
    for (int i = 0; sequence.intraWeight != 0 && i < 64; ++i) {
        // The first entry weighs the DC coefficient, which MPEG-1 fixes at 8.
        Bits(i == 0 ? 8 : sequence.intraWeight, 8);
    }
    return Bits(0, 1);
}

StreamBuilder& StreamBuilder::Group() {
    // The set bit is the marker between minutes and seconds, above 6 bits of seconds and 6 of
    // pictures; the time itself is zero.
    return StartCode(kGroupStartCode).Bits(1 << 12, 25).Bits(0, 2);
}

StreamBuilder& StreamBuilder::Picture(const TestPicture& picture) {
    picture_ = picture;
    const int type = static_cast<int>(picture.type);
    StartCode(kPictureStartCode).Bits(picture.temporalReference, 10).Bits(type, 3).Bits(0xFFFF, 16);
    for (int direction = 1; direction < std::min(type, 3); ++direction) {
        Bits(picture.fullPel, 1).Bits(picture.fCode, 3);
    }
    return Bits(0, 1);
}

StreamBuilder& StreamBuilder::FlatPicture(PictureType type, int temporalReference, int brightness) {
    Picture({type, temporalReference});
    return Slice({{.dc = {brightness, brightness, brightness, brightness, 128, 128}}});
}

StreamBuilder& StreamBuilder::Slice(const std::vector<TestMacroblock>& macroblocks,
                                    int verticalPosition, int quantiser) {
    StartCode(static_cast<uint8_t>(verticalPosition)).Bits(quantiser, 5).Bits(0, 1);
    forward_ = backward_ = {};
    dc_ = kMidGrey;
    // Starting at -1 gives address 0 an increment of 1. Addresses must rise from one macroblock to
    // the next.
    int address = -1;
    for (const TestMacroblock& macroblock : macroblocks) {
        int increment = macroblock.address - std::exchange(address, macroblock.address);
        // Skipped macroblocks reset the DC predictors in any picture, but the vector predictor
        // only in P pictures; B pictures carry it on.
        if (increment > 1) dc_ = kMidGrey;
        if (increment > 1 && picture_.type == PictureType::kPredicted) forward_ = {};
        for (int i = 0; i < macroblock.stuffing; ++i) Put(kMacroblockStuffing);
        // A first address of 40 needs increment 41, written as one escape for 33 and the code for
        // 8. Exactly 33 takes no escape.
        for (; increment > kMacroblockEscapeIncrement; increment -= kMacroblockEscapeIncrement) {
            Put(kMacroblockEscape);
        }
        Put(CodeOf(kAddressIncrementCodes, increment));
        PutMacroblock(macroblock);
    }
    return *this;
}

void StreamBuilder::PutMacroblock(const TestMacroblock& macroblock) {
    const int flags = macroblock.flags;
    Put(CodeOf(TypeCodes(picture_.type), flags));
    if (flags & kMbQuant) Bits(macroblock.quantiser, 5);
    if (flags & kMbForward) PutVector(macroblock.forward, forward_);
    if (flags & kMbBackward) PutVector(macroblock.backward, backward_);
    if (flags & kMbPattern) Put(CodeOf(kBlockPatternCodes, macroblock.pattern));

    // Predictors are reset only after the vectors are written, ready for the next macroblock.
    if (flags & kMbIntra) {
        forward_ = backward_ = {};
    } else {
        dc_ = kMidGrey;
        if (picture_.type == PictureType::kPredicted && !(flags & kMbForward)) forward_ = {};
    }
    for (int block = 0; block < 6; ++block) {
        if (flags & kMbIntra) PutDc(block, macroblock.dc[block]);
        // The highest of the six pattern bits belongs to block 0, so pattern 32 codes that block
        // alone.
        const bool isCoded = (flags & kMbPattern) && (macroblock.pattern >> (5 - block) & 1);
        if (isCoded || (flags & kMbIntra)) PutCoefficients(macroblock);
    }
}

void StreamBuilder::PutVector(videodec::MotionVector vector, videodec::MotionVector& predictor) {
    const int residualBits = picture_.fCode - 1;
    const int limit = 16 << residualBits;
    for (int difference : {vector.x - predictor.x, vector.y - predictor.y}) {
        // Differences wrap round the vector range. With fCode 1, going from 15 to -10 gives -25,
        // sent as 7.
        if (difference > limit) difference -= 2 * limit;
        if (difference < -limit) difference += 2 * limit;
        // With fCode 2, difference 7 gives 6 steps, code 4 and residual bit 0. Difference 0 gives
        // -1 steps, hence code 0 and no residual.
        const int steps = std::abs(difference) - 1;
        const int code = (steps >> residualBits) + 1;
        Put(CodeOf(kMotionCodes, difference < 0 ? -code : code));
        if (code != 0) Bits(steps, residualBits);
    }
    predictor = vector;
}

void StreamBuilder::PutDc(int block, int value) {
    // Blocks 0 to 3 share predictor 0; blocks 4 and 5 use 1 and 2.
    const int difference = value - std::exchange(dc_[std::max(block - 3, 0)], value);
    const auto size = static_cast<int>(std::bit_width(static_cast<unsigned>(std::abs(difference))));
    Put(CodeOf(block < 4 ? kLuminanceDcSizeCodes : kChrominanceDcSizeCodes, size));
    // A negative difference is sent less one: -5 has size 3 and goes out as the low bits of -6,
    // 010.
    Bits(difference < 0 ? difference - 1 : difference, size);
}

void StreamBuilder::PutCoefficients(const TestMacroblock& macroblock) {
    bool opensBlock = !(macroblock.flags & kMbIntra);
    for (const TestCoefficient& coefficient : macroblock.coefficients) {
        const int level = coefficient.level;
        const auto* code =
            std::ranges::find_if(kCoefficientCodes, [&](const CoefficientCode& entry) {
                return entry.run == coefficient.run && entry.level == std::abs(level);
            });
        if (code != std::end(kCoefficientCodes)) {
            // The short code is allowed only for the first coefficient of a block without DC,
            // where an end of block cannot occur.
            Put(opensBlock && code == kCoefficientCodes ? kFirstCoefficientOne : code->vlc);
            Bits(level < 0, 1);
        } else {
            Put(kCoefficientEscape);
            Bits(coefficient.run, 6);
            // Levels from 128 up need a second byte: 200 is 0x00 0xC8, and -200 is 0x80 0x38.
            if (std::abs(level) >= 128) Bits(level < 0 ? 128 : 0, 8);
            Bits(level, 8);
        }
        opensBlock = false;
    }
    Put(kEndOfBlock);
}

void AppendPackAndSystemHeader(Bytes& file) {
    const Bytes pack = {0, 0, 1, kPackStartCode, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91};
    std::ranges::copy(pack, std::back_inserter(file));
    // The system header is also a start code, a 16-bit length and a body, so it is written as a
    // packet.
    AppendPacket(file, kSystemHeaderCode, {0x80, 0x1B, 0x91, 0x01, 0xE1, 0xFF, 0xE0, 0xE0, 0x2E});
}

// The length goes high byte first, 300 as 1 and 44, so a body may have at most 65535 bytes.
void AppendPacket(Bytes& file, uint8_t streamId, const Bytes& body) {
    const Bytes start = {0,
                         0,
                         1,
                         streamId,
                         static_cast<uint8_t>(body.size() >> 8),
                         static_cast<uint8_t>(body.size())};
    std::ranges::copy(start, std::back_inserter(file));
    std::ranges::copy(body, std::back_inserter(file));
}

// Cuts by size alone, so a start code may straddle two packets; 2500 bytes at 1000 give 1000, 1000
// and 500. payloadSize must be above 0, or the loop would not advance.
Bytes Multiplex(const Bytes& video, size_t payloadSize) {
    Bytes file;
    AppendPackAndSystemHeader(file);
    for (size_t at = 0; at < video.size(); at += payloadSize) {
        Bytes body = {0x0F};
        std::copy_n(&video[at], std::min(payloadSize, video.size() - at), std::back_inserter(body));
        AppendPacket(file, kFirstVideoStreamId, body);
    }
    return file;
}
