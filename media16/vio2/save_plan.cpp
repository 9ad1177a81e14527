/*
 * Works out every number of an AVI save before its first frame, and builds the headers from them.
 * Time bases become whole microseconds per frame, and the length, the lead of the sound and the
 * byte budget follow from those. Timing is planned before the layout, which needs its frame rate
 * and frame count. The functions keep no state here: they fill or read the options that are passed
 * to them.
 */
#include "media16/vio2/save_plan.h"

#include <algorithm>

#include "media16/misc/saturate.h"
#include "media16/vio3/codec_table.h"
#include "media16/vioaviw/avi_writer.h"

namespace {

constexpr uint32_t kMicroseconds = 1'000'000;
constexpr uint64_t kMicrosecondsPerMillisecond = 1000;

// 0 for a time base that makes no sense.
uint32_t FramePeriod(uint64_t scale, uint64_t rate) {
    // Rounded to the nearest microsecond: a scale of 1001 at a rate of 30000 gives 33367. A period
    // that rounds down to 0 counts as senseless too.
    const uint64_t period = rate == 0 ? 0 : (scale * kMicroseconds + rate / 2) / rate;
    return period > INT32_MAX ? 0 : static_cast<uint32_t>(period);
}

// In the order of the compression dialog's list.
CubePaletteType PaletteOfLabel(int label) {
    switch (label) {
        case 0: return CubePaletteType::k666;
        case 1: return CubePaletteType::k884;
        default: return CubePaletteType::k676;
    }
}

void PlanPictures(const MpegToAviOptions& given, AviSaveOptions& options) {
    options.width = given.width;
    options.height = given.height;
    options.depth = VIO_CHECKCODEC(0, given.dataType);
    // The compressor is kept only if it takes the depth as it is. Otherwise the codec becomes 0,
    // which stores frames uncompressed, each a key frame at full quality.
    const bool takesDepth = VIO_CHECKCODEC(given.compressor, options.depth) == options.depth;
    options.codec = takesDepth ? given.compressor : 0;
    options.quality = takesDepth ? std::clamp(given.quality, 0, ICQUALITY_HIGH) : ICQUALITY_HIGH;
    options.keyEvery = takesDepth ? given.keyFrameEvery : 1;
    if (options.depth == 8 && given.commonPalette) {
        options.commonPalette = PaletteOfLabel(given.palette);
    }
}

bool PlanTiming(const MpegToAviOptions& given, const AviSaveSource& source,
                AviSaveOptions& options) {
    // Both parts must be given. One alone would mix the user's time base with the source's.
    const bool hasOwnRate = given.scale > 0 && given.rate > 0;
    const uint32_t scale = hasOwnRate ? given.scale : source.scale;
    const uint32_t rate = hasOwnRate ? given.rate : source.rate;
    options.sourcePeriod = FramePeriod(source.scale, source.rate);
    options.period = FramePeriod(scale, rate);
    // A scale or rate of 0 ends here, before the divisions below by scale and period.
    if (options.sourcePeriod == 0 || options.period == 0) return false;
    // Rounded down, so 30000 over 1001 gives 29. Anything slower than one frame a second counts as
    // 1, since other code divides by it.
    options.fps = std::max(rate / scale, 1u);
    // The length is taken in whole milliseconds, then in frames of the target.
    const uint64_t milliseconds =
        (uint64_t{options.sourcePeriod} * source.frames + kMicrosecondsPerMillisecond / 2) /
        kMicrosecondsPerMillisecond;
    // 100 source frames of 40000 microseconds last 4000 milliseconds. At a period of 33333 that is
    // 4016666 / 33333, or 120 frames.
    const uint64_t frames =
        (options.period / 2 + milliseconds * kMicrosecondsPerMillisecond) / options.period;
    // At least one frame, so that totalFrames - 1 in PlanLayout cannot wrap round.
    options.totalFrames = std::max(Saturate<int32_t>(frames), 1);
    return true;
}

void PlanLayout(const MpegToAviOptions& given, bool hasAudio, AviSaveOptions& options) {
    options.interleave = hasAudio && given.interleave;
    // Never 0, because record numbers are divided by it.
    options.packEvery = options.interleave ? std::max(given.packEvery, 1) : 1;
    if (options.interleave) {
        // The sound leads the pictures by three quarters of a second.
        options.initialFrames =
            std::min(std::max(3 * options.fps / 4, 1u), options.totalFrames - 1);
    }
    options.align = given.pad;
    options.limit = given.rateLimit;
    // Only the low 16 bits are used, so the product is at most 67107840 and fits.
    options.bytesPerSecond = static_cast<uint16_t>(given.dataRate) * 1024u;
}

}  // namespace

std::optional<AviSaveOptions> PlanAviSave(const MpegToAviOptions& given,
                                          const AviSaveSource& source) {
    // Zeroed first, because the layout sets initialFrames only for interleaved sound.
    AviSaveOptions options{};
    if (!IsSaneFrameSize(given.width, given.height) || !PlanTiming(given, source, options)) {
        return std::nullopt;
    }
    PlanPictures(given, options);
    PlanLayout(given, source.audio.has_value(), options);
    return options;
}

uint64_t TargetFrameOf(const AviSaveOptions& options, uint64_t sourceFrame) {
    // Rounds to the nearest target frame. From 40000 to 100000 microseconds, source frames 0 to 3
    // give 0, 0, 1 and 1; where two neighbours agree, the earlier one gets no record.
    return (options.sourcePeriod * sourceFrame + options.period / 2) / options.period;
}

uint32_t FrameSizeTarget(const AviSaveOptions& options, uint32_t audioBytesPerSecond) {
    constexpr int64_t kRecordOverhead = 32;
    if (!options.limit) return 0;
    // Signed, since the sound may need more than the limit. A limit of 153600 with 44100 for sound
    // at 15 frames a second leaves 7300 per frame, or 7268 after the overhead.
    const int64_t videoBytesPerSecond = int64_t{options.bytesPerSecond} - audioBytesPerSecond;
    // Where the sound alone takes all, the pictures get as little as the compressor can make.
    return static_cast<uint32_t>(
        std::max<int64_t>(videoBytesPerSecond / options.fps - kRecordOverhead, 1));
}

MainAVIHeader BuildMainHeader(const AviSaveOptions& options, bool hasAudio) {
    // With a larger packEvery some records hold no sound, and the interleaved flag stays off.
    const bool hasRecordLists = options.interleave && options.packEvery == 1;
    return {.dwMicroSecPerFrame = options.period,
            .dwMaxBytesPerSec = options.bytesPerSecond,
            .dwFlags = AVIF_HASINDEX | (hasRecordLists ? AVIF_ISINTERLEAVED : 0) |
                       (options.align ? 0 : kAviRecordsNotPadded),
            .dwInitialFrames = options.initialFrames,
            .dwStreams = hasAudio ? 2u : 1u,
            .dwWidth = static_cast<uint32_t>(options.width),
            .dwHeight = static_cast<uint32_t>(options.height)};
}

AVISTREAMHEADER BuildVideoHeader(const AviSaveOptions& options) {
    // Rate over scale is the frame rate: 1000000 / 33333 is about 30. The sample size stays 0, by
    // which CountChunk knows to count frames.
    return {.fccType = streamtypeVIDEO,
            .fccHandler = options.codec,
            .dwScale = options.period,
            .dwRate = kMicroseconds,
            .dwQuality = static_cast<uint32_t>(options.quality),
            .rcFrame = {0, 0, static_cast<int16_t>(options.width),
                        static_cast<int16_t>(options.height)}};
}

AVISTREAMHEADER BuildAudioHeader(const AviSaveOptions& options, const WaveFormat& format) {
    // Rate over scale gives blocks per second: 176400 / 4 is 44100. Using the byte rate also suits
    // formats whose blocks hold many samples.
    return {.fccType = streamtypeAUDIO,
            .dwInitialFrames = options.initialFrames,
            .dwScale = format.nBlockAlign,
            .dwRate = format.nAvgBytesPerSec,
            .dwQuality = ICQUALITY_HIGH,
            .dwSampleSize = format.nBlockAlign};
}
