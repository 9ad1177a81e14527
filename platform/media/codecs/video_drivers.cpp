/*
 * Keeps the constant table of video codecs and finds entries in it by four-character code. An
 * entry with a newEncoder can compress, and the others only decompress. The table's order shows
 * outside, because ICInfo numbers the drivers by it and a lookup returns the first match. Pointers
 * to entries stay valid for the whole run, so handles can keep them.
 */
#include "platform/media/codecs/video_drivers.h"

#include <algorithm>

namespace {

constexpr FOURCC kRle4Compression = 2;
constexpr int kUsualQuality = 7500;
constexpr int kUsualKeyFrameRate = 15;

// For an entry that compresses, codes[0] goes into the stream header, so its order matters: Video
// 1 writes CRAM although its handler is msvc. Unfilled codes are 0. The short entries at the end
// stop before newEncoder, which leaves it null.
constexpr VideoDriver kDrivers[] = {
    {.handler = FourCC("mrle"),
     .description = "Run-Length Encoding (RLE)",
     .codes = {BI_RLE8, kRle4Compression, FourCC("RLE ")},
     .decoder = AV_CODEC_ID_MSRLE,
     .newEncoder = NewRleEncoder,
     .bitCount = 8,
     .flags = VIDCF_FASTTEMPORALC,
     .defaultKeyFrameRate = kUsualKeyFrameRate,
     .about = "Compresses 8-bit frames without loss. Suits drawings and screen recordings."},
    {.handler = FourCC("msvc"),
     .description = "Video 1",
     .codes = {FourCC("CRAM"), FourCC("WHAM")},
     .decoder = AV_CODEC_ID_MSVIDEO1,
     .newEncoder = NewVideo1Encoder,
     .bitCount = 16,
     .sizeStep = 4,
     .flags = VIDCF_FASTTEMPORALC,
     .defaultKeyFrameRate = kUsualKeyFrameRate,
     .about = "Compresses 16-bit frames whose width and height are multiples of 4. "
              "Uses libavcodec."},
    {.handler = FourCC("cvid"),
     .description = "Cinepak",
     .codes = {FourCC("cvid")},
     .decoder = AV_CODEC_ID_CINEPAK,
     .newEncoder = NewCinepakEncoder,
     .bitCount = 24,
     .flags = VIDCF_QUALITY | VIDCF_CRUNCH | VIDCF_FASTTEMPORALC,
     .defaultQuality = kUsualQuality,
     .defaultKeyFrameRate = kUsualKeyFrameRate,
     .about = "Compresses 24-bit frames. Slow to write and very light to play. Uses libavcodec."},
    {.handler = FourCC("mjpg"),
     .description = "Motion JPEG",
     .codes = {FourCC("MJPG")},
     .decoder = AV_CODEC_ID_MJPEG,
     .intraOnly = true,
     .newEncoder = NewMotionJpegEncoder,
     .bitCount = 24,
     .flags = VIDCF_QUALITY | VIDCF_CRUNCH,
     .defaultQuality = kUsualQuality,
     .hasSettings = true,
     .about = "Stores every 24-bit frame as a JPEG picture. Suits editing. Uses libavcodec."},
    {FourCC("iv32"), "Indeo 3", {FourCC("IV31")}, AV_CODEC_ID_INDEO3},
    {FourCC("iv41"), "Indeo 4", {}, AV_CODEC_ID_INDEO4},
    {FourCC("iv50"), "Indeo 5", {}, AV_CODEC_ID_INDEO5},
    {FourCC("hfyu"), "HuffYUV", {}, AV_CODEC_ID_HUFFYUV, true},
    {FourCC("dvsd"), "DV", {}, AV_CODEC_ID_DVVIDEO, true},
    {FourCC("xvid"), "MPEG-4", {FourCC("DIVX"), FourCC("DX50"), FourCC("FMP4")}, AV_CODEC_ID_MPEG4},
    {FourCC("mp43"), "MPEG-4 variant 3", {FourCC("DIV3")}, AV_CODEC_ID_MSMPEG4V3},
};

// Sets bit 0x20 in all four bytes, which turns 'M' (0x4D) into 'm' (0x6D). Digits and spaces
// already have that bit and stay as they are.
bool SameCode(FOURCC a, FOURCC b) {
    constexpr FOURCC kLowerCase = 0x2020'2020;
    return (a | kLowerCase) == (b | kLowerCase);
}

}  // namespace

std::span<const VideoDriver> VideoDrivers() {
    return kDrivers;
}

const VideoDriver* FindVideoDriver(FOURCC code) {
    // Without the test for 0, a code of 0, which is BI_RGB, would match the unfilled slot of the
    // first driver and pass for run-length data.
    const auto matches = [code](FOURCC own) { return own != 0 && SameCode(own, code); };
    for (const VideoDriver& driver : kDrivers) {
        // Either kind of code will do: "divx" matches no handler but finds the xvid entry through
        // its DIVX code.
        if (matches(driver.handler) || std::ranges::any_of(driver.codes, matches)) return &driver;
    }
    return nullptr;
}
