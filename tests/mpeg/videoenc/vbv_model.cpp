/*
 * Replays an MPEG-1 video stream through a buffer that fills at the constant bit rate of the first
 * sequence header and is emptied one picture at a time. Start codes are located first and grouped
 * into byte ranges, one per picture, and a second pass places each range on a timeline whose zero
 * is the first byte of the stream. The first picture's vbv_delay fixes when decoding starts, so
 * the later delays are only compared with the model and never steer it.
 */
#include "tests/mpeg/videoenc/vbv_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr double kClock = 90000.0;
constexpr int kUnknownDelay = 0xFFFF;
constexpr int64_t kBitRateUnit = 400;
constexpr int64_t kBufferUnit = 16384;
// vbv_delay is a whole number of ticks, and the model starts from the first picture's.
constexpr double kDelayTolerance = 1.0 + 1e-6;
// Absorbs rounding in the double arithmetic, so a picture whose last bit lands exactly at its
// decoding time is still on time.
constexpr double kLateTolerance = 1e-9;      // seconds
constexpr double kOverflowTolerance = 1e-3;  // bits

constexpr uint8_t kPictureCode = 0x00;
constexpr uint8_t kLastSliceCode = 0xAF;
constexpr uint8_t kUserDataCode = 0xB2;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionCode = 0xB5;
constexpr uint8_t kSequenceEndCode = 0xB7;
constexpr uint8_t kGroupCode = 0xB8;

// Pictures per second by picture_rate code 1 to 8.
constexpr double kPictureRates[] = {24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50,
                                    60000.0 / 1001, 60};

// Big-endian bits from a byte offset.
uint32_t BitsAt(std::span<const uint8_t> bytes, size_t byte, int skip, int count) {
    // Loads a 64-bit window in which bytes past the end read as zero, so a truncated header gives
    // zeros instead of an out-of-range read. skip + count must stay within 64 and count within 32.
    // With skip 13 and count 16, the window shifts right by 35 and keeps 16 bits.
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        value = value << 8 | (byte + i < bytes.size() ? bytes[byte + i] : 0);
    }
    return static_cast<uint32_t>(value >> (64 - skip - count) & ((uint64_t{1} << count) - 1));
}

struct Found {
    size_t at;
    uint8_t code;
};

std::vector<Found> StartCodes(std::span<const uint8_t> bytes) {
    std::vector<Found> codes;
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            codes.push_back({i, bytes[i + 3]});
            // With the loop's own increment this steps over all four bytes, so a code byte of 0 is
            // not taken for the start of another prefix.
            i += 3;
        }
    }
    return codes;
}

bool IsSlice(uint8_t code) {
    return code > kPictureCode && code <= kLastSliceCode;
}

}  // namespace

std::string VbvReport::Summary() const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s%zu pictures at %lld bit/s, buffer %lld bits: %d late (most %.2f ms), %d "
                  "overflows (most %lld bits), %d vbv_delay 0xFFFF, %d off the model (most %.1f "
                  "ticks)",
                  error.empty() ? "" : (error + "; ").c_str(), pictures.size(),
                  static_cast<long long>(bitRate), static_cast<long long>(bufferBits), late,
                  mostLate * 1000, overflows, static_cast<long long>(mostOverflow), unknownDelays,
                  wrongDelays, mostWrong);
    return text;
}

VbvReport CheckVbv(std::span<const uint8_t> videoStream) {
    VbvReport report;
    const std::vector<Found> codes = StartCodes(videoStream);
    if (codes.empty() || codes.front().code != kSequenceHeaderCode) {
        report.error = "no sequence header first";
        return report;
    }
    const size_t fields = codes.front().at + 4;
    const uint32_t rateCode = BitsAt(videoStream, fields, 28, 4);
    // A field value of 2875 gives 2875 x 400 = 1,150,000 bit/s. The 18 bits and one marker bit
    // after them put the buffer size 3 bits into byte 6.
    report.bitRate = BitsAt(videoStream, fields + 4, 0, 18) * kBitRateUnit;
    report.bufferBits = BitsAt(videoStream, fields + 6, 3, 10) * kBufferUnit;
    if (rateCode < 1 || rateCode > std::size(kPictureRates) || report.bitRate == 0) {
        report.error = "no picture rate or bit rate";
        return report;
    }
    report.pictureRate = kPictureRates[rateCode - 1];

    // A picture leaves the buffer with the headers before it and whatever follows its slices up
    // to the next headers.
    struct Unit {
        size_t begin, startCode, end;
        int vbvDelay;
    };
    std::vector<Unit> units;
    constexpr size_t kNone = SIZE_MAX;
    size_t headersFrom = kNone;  // where the headers before the next picture begin
    bool inPicture = false;
    bool sawSlice = false;
    size_t streamEnd = videoStream.size();
    for (const Found& found : codes) {
        // User data and extensions between a picture's start code and its first slice belong to
        // that picture; after its slices they open the next one's headers.
        const bool header = found.code == kSequenceHeaderCode || found.code == kGroupCode ||
                            ((found.code == kUserDataCode || found.code == kExtensionCode) &&
                             (!inPicture || sawSlice));
        if (IsSlice(found.code)) {
            sawSlice = true;
        } else if (header) {
            if (headersFrom == kNone) headersFrom = found.at;
        } else if (found.code == kPictureCode || found.code == kSequenceEndCode) {
            // One boundary both closes the previous picture and opens this one, so the ranges
            // adjoin without gap or overlap.
            const size_t boundary = headersFrom == kNone ? found.at : headersFrom;
            if (inPicture) units.back().end = boundary;
            headersFrom = kNone;
            if (found.code == kSequenceEndCode) {
                streamEnd = found.at + 4;
                // Keeps the step after the loop from stretching the last picture over the end
                // code.
                inPicture = false;
                break;
            }
            units.push_back({boundary, found.at, videoStream.size(),
                             static_cast<int>(BitsAt(videoStream, found.at + 4, 13, 16))});
            inPicture = true;
            sawSlice = false;
        }
    }
    if (units.empty()) {
        report.error = "no picture";
        return report;
    }
    if (inPicture) units.back().end = videoStream.size();
    // Without this delay there is no point from which to count the decoding times.
    if (units.front().vbvDelay == kUnknownDelay) {
        report.error = "the first picture has no decoding time";
        return report;
    }

    const auto rate = static_cast<double>(report.bitRate);
    const auto bitsOf = [](size_t byte) { return 8 * static_cast<int64_t>(byte); };
    // The delay counts from the arrival of the start code's last byte, hence the 4.
    const double firstArrival = static_cast<double>(bitsOf(units.front().startCode + 4)) / rate;
    const double firstDecoding = firstArrival + units.front().vbvDelay / kClock;
    const double arrived = static_cast<double>(bitsOf(streamEnd));
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& unit = units[k];
        VbvPicture picture;
        picture.arrivalBits = bitsOf(unit.startCode + 4);
        picture.bits = bitsOf(unit.end) - bitsOf(unit.begin);
        picture.vbvDelay = unit.vbvDelay;
        // Multiplying by k instead of adding up periods keeps rounding errors from accumulating.
        const double decoding = firstDecoding + static_cast<double>(k) / report.pictureRate;
        // At 1,200,000 bit/s and 25 pictures per second, start codes 60,000 bits apart arrive 4500
        // ticks apart while decoding advances 3600, so the delay drops by 900.
        picture.modelDelay = (decoding - static_cast<double>(picture.arrivalBits) / rate) * kClock;

        const double lastBit = static_cast<double>(bitsOf(unit.end)) / rate;
        if (lastBit > decoding + kLateTolerance) {
            picture.lateBy = lastBit - decoding;
            ++report.late;
            report.mostLate = std::max(report.mostLate, picture.lateBy);
        }
        // Fullness just before this picture is removed, which is the peak since the previous
        // removal. Everything before its first byte has already left, and arrivals stop at the end
        // of the stream.
        const double held =
            std::min(decoding * rate, arrived) - static_cast<double>(bitsOf(unit.begin));
        if (held > static_cast<double>(report.bufferBits) + kOverflowTolerance) {
            // Rounded up to whole bits: 330,000 held in a buffer of 327,680 is an overflow of
            // 2,320.
            picture.overflowBits =
                static_cast<int64_t>(std::ceil(held - static_cast<double>(report.bufferBits)));
            ++report.overflows;
            report.mostOverflow = std::max(report.mostOverflow, picture.overflowBits);
        }
        // An unknown delay is counted apart and not measured against the model, where it would
        // read as 65,535 ticks.
        if (picture.vbvDelay == kUnknownDelay) {
            ++report.unknownDelays;
        } else if (const double off = std::abs(picture.vbvDelay - picture.modelDelay);
                   off > kDelayTolerance) {
            ++report.wrongDelays;
            report.mostWrong = std::max(report.mostWrong, off);
        }
        report.pictures.push_back(picture);
    }
    return report;
}
