/*
 * Fills an AviFileInfo from the stream headers and formats of an AVI file. The video is required
 * and is described first; sound is optional. Describing the sound also stores its format in the
 * shared AudioInfo, from which a later conversion takes its target.
 */
#include "media16/vio1/avi_info.h"

#include <cstdlib>

#include "media16/misc/saturate.h"
#include "media16/vio1/avi_index.h"
#include "media16/vio1/avi_source.h"
#include "platform/media/compressor.h"
#include "platform/system/text.h"

namespace {

constexpr uint16_t kUncompressedRatio = 1000;

void DescribeTimeBase(const AVISTREAMHEADER& stream, AviFileInfo& info) {
    if (stream.dwScale == 0) return;
    uint64_t scale = stream.dwScale;
    uint64_t rate = stream.dwRate;
    // Thousandths, rounded up by the fourth decimal; coarser where even those do not fit.
    for (uint64_t unit = 1000; unit > 0 && std::max(scale, rate) > UINT16_MAX; unit /= 10) {
        scale = unit;
        rate = (stream.dwRate * unit * 10 / stream.dwScale + 9) / 10;
    }
    info.scale = Saturate<uint16_t>(scale);
    info.rate = Saturate<uint16_t>(rate);
}

uint16_t CompressionRatio(uint64_t videoBytes, uint32_t frames, const AviFileInfo& info) {
    const bool hasWholeBytes = info.bitCount == 8 || info.bitCount == 16 || info.bitCount == 24;
    const uint64_t plainSize =
        hasWholeBytes ? uint64_t{info.width} * info.height * info.bitCount / 8 : 1;
    if (frames == 0 || plainSize == 0) return kUncompressedRatio;
    // In thousandths of the plain size: 100 frames of 320 x 240 at 24 bits with 2304000 bytes in
    // all give 23040 a frame against 230400, so 100. Width, height and bit count must be filled in
    // before.
    return Saturate<uint16_t>(videoBytes * kUncompressedRatio / frames / plainSize);
}

void DescribeVideo(const PAVISTREAM& video, const BITMAPINFOHEADER& format, AviFileInfo& info) {
    const AVISTREAMHEADER stream = AVIStreamInfo(video);
    // Without a buffer this measures the whole stream and copies nothing.
    const uint64_t videoBytes = AVIStreamRead(video, stream.dwStart, stream.dwLength).bytes;
    DescribeTimeBase(stream, info);
    info.frames = static_cast<uint16_t>(stream.dwLength);
    info.videoBytes = Saturate<uint32_t>(videoBytes);
    info.width = static_cast<uint16_t>(format.biWidth);
    // Negative for a top-down frame.
    info.height = static_cast<uint16_t>(std::abs(int64_t{format.biHeight}));
    info.bitCount = format.biBitCount;

    const HIC compressor = ICOpen(stream.fccHandler, ICMODE_QUERY);
    CopyToField(info.codecDescription, compressor ? ICGetInfo(compressor).szDescription : "");
    if (!compressor) {
        info.compression = kUncompressedRatio;
    } else if (format.biSizeImage != 0) {
        // Where biSizeImage is 0 the field keeps the caller's value.
        info.compression = CompressionRatio(videoBytes, stream.dwLength, info);
    }
}

void DescribeAudio(const PAVISTREAM& audio, AviFileInfo& info) {
    const WaveFormat format = ParseWaveFormat(AVIStreamReadFormat(audio)).value_or(WaveFormat{});
    AudioInfo() = format;
    info.audioTag = format.wFormatTag;
    info.audioRate = static_cast<uint16_t>(format.nSamplesPerSec);
    info.audioChannels = format.nChannels;
    info.audioBits = format.wBitsPerSample;
}

}  // namespace

ResultCode DescribeAvi(const std::string& path, AviFileInfo& info) {
    const std::optional<AviSource> source = OpenAviSource(path);
    if (!source) return kMsgCannotOpen;
    if (!source->video) return kMsgNoVideo;
    const std::optional<DibFormat> format = ParseDibFormat(AVIStreamReadFormat(source->video));
    if (!format) return kMsgCannotReadVideoFormat;
    DescribeVideo(source->video, format->header, info);

    // Stays 0 for a file without sound, whose other audio fields are not written.
    info.audioTag = 0;
    if (!source->audio) return kOk;
    DescribeAudio(source->audio, info);
    if (const auto sizes = AVIGETAVSIZE(path)) info.audioBytes = Saturate<uint32_t>(sizes->audio);
    return kOk;
}
