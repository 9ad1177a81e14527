/*
 * Keeps a single open AVI file in a file-level writer that all the calls share. Creation builds
 * the file and its streams in a local object and moves it into the shared one only when every step
 * has succeeded. Frames and sound then go through one routine, which joins their pieces in a
 * reused buffer and remembers the first failure. Closing empties the shared writer and reports
 * that failure, if there was one, instead of finishing the file.
 */
#include "media16/vio1/stream_writer.h"

#include <utility>

#include "media16/misc/saturate.h"
#include "media16/vio1/avi_source.h"
#include "media16/vio1/bitmaps.h"
#include "platform/system/file.h"

namespace {

constexpr int32_t kNotGiven = -1;

struct Writer {
    PAVIFILE file;
    PAVISTREAM video;  // takes uncompressed frames
    PAVISTREAM audio;
    uint32_t frameSize = 0;
    uint32_t sampleSize = 0;
    ResultCode failure = kOk;  // of the first write that failed
    std::vector<uint8_t> transfer;
};

Writer writer;

AVICOMPRESSOPTIONS CompressOptionsOf(const MpegToAviOptions& options) {
    AVICOMPRESSOPTIONS given;
    // The sentinel cast to FOURCC is 0xFFFFFFFF, so a compressor of 0 still counts as given.
    if (options.compressor != static_cast<FOURCC>(kNotGiven)) given.fccHandler = options.compressor;
    if (options.quality != kNotGiven) given.dwQuality = options.quality;
    if (options.keyFrameEvery != kNotGiven) given.dwKeyFrameEvery = options.keyFrameEvery;
    if (options.dataRate > 0) {
        // The product is formed in 64 bits: a rate of 4194304 gives 4294967296, one more than 32
        // bits hold.
        given.dwBytesPerSecond = Saturate<uint32_t>(uint64_t{1024} * options.dataRate);
    }
    return given;
}

ResultCode CreateVideo(Writer& open, const DibFormat& format, const AviSaveRecord& timing,
                       const MpegToAviOptions& options) {
    const BITMAPINFOHEADER& header = format.header;
    if (!IsWholeBitmap(header)) return kMsgNotSupported;
    const AVICOMPRESSOPTIONS compression = CompressOptionsOf(options);
    // The rate sits in the upper 16 bits and the scale in the lower: 1966081 is 0x001E0001, a rate
    // of 30 over a scale of 1.
    const bool hasTimeBase = options.packedRate != kNotGiven;
    const auto packedRate = static_cast<uint32_t>(options.packedRate);
    const PAVISTREAM plain = AVIFileCreateStream(
        open.file, {.fccType = streamtypeVIDEO,
                    .fccHandler = compression.fccHandler,
                    .dwScale = hasTimeBase ? packedRate & UINT16_MAX : timing.scale,
                    .dwRate = hasTimeBase ? packedRate >> 16 : timing.rate,
                    .rcFrame = {0, 0, static_cast<int16_t>(header.biWidth),
                                static_cast<int16_t>(header.biHeight)}});
    if (!plain) return kMsgCannotCreateVideo;
    switch (AVIMakeCompressedStream(open.video, plain, compression)) {
        case AVIERR_OK: break;
        case AVIERR_NOCOMPRESSOR: return kMsgNoCompressionScheme;
        case AVIERR_UNSUPPORTED: return kMsgNotSupported;
        default: return kMsgCannotWriteAvi;
    }
    // Worked out from the dimensions, since biSizeImage may be 0 in the header of an uncompressed
    // bitmap. WriteAviFrame takes this many bytes for each frame.
    open.frameSize = MakeDibHeader(header.biWidth, header.biHeight, header.biBitCount).biSizeImage;
    return AVIStreamSetFormat(open.video, StoredBytes(format)) ? kOk : kMsgCannotWriteAvi;
}

ResultCode CreateAudio(Writer& open, const PCMWAVEFORMAT& format) {
    open.sampleSize = format.nBlockAlign;
    if (open.sampleSize == 0) return kMsgCannotCreateAudio;
    // One sample of the stream is one block of PCM, so the scale is 1 and the rate is the number
    // of blocks per second.
    open.audio = AVIFileCreateStream(open.file, {.fccType = streamtypeAUDIO,
                                                 .dwScale = 1,
                                                 .dwRate = format.nSamplesPerSec,
                                                 .dwSampleSize = open.sampleSize});
    if (!open.audio) return kMsgCannotCreateAudio;
    return AVIStreamSetFormat(open.audio, BytesOf(format)) ? kOk : kMsgCannotWriteAvi;
}

ResultCode WriteSamples(const PAVISTREAM& stream, PieceRun pieces, size_t size, uint32_t flags) {
    if (AVIStreamWrite(stream, pieces.Gather(size, writer.transfer), flags)) return kOk;
    // Only the first failure is classified and kept. A later one returns the same code, and
    // CloseAviStreams reports it again.
    if (writer.failure == kOk) {
        writer.failure = AVIFileFormIsFull(writer.file) ? kMsgAviTooLong : kMsgCannotWriteAvi;
    }
    return writer.failure;
}

}  // namespace

ResultCode CreateAviStreams(const BITMAPINFOHEADER* header, const PCMWAVEFORMAT* audio,
                            const AviSaveRecord& timing, const std::string& path,
                            const MpegToAviOptions& options) {
    AudioInfo() = *ParseWaveFormat(BytesOf(options.audio));
    Writer open = {.file = AVIFileOpen(path, OF_CREATE)};
    if (!open.file) return kMsgCannotCreate;
    ResultCode result = CreateVideo(open, DibFormatAt(header), timing, options);
    if (result == kOk && audio) result = CreateAudio(open, *audio);
    if (result == kOk) writer = std::move(open);
    return result;
}

ResultCode WriteAviFrame(PieceRun pixels) {
    return WriteSamples(writer.video, pixels, writer.frameSize, 0);
}

ResultCode WriteAviAudio(uint32_t byteCount, PieceRun samples) {
    // Without an audio stream the sample size may be 0, so this test has to come before the
    // remainder is taken.
    if (!writer.audio) return kMsgWriterHasNoAudio;
    // With 4-byte blocks, 1003 bytes become 1000. The odd 3 are dropped, not kept for the next
    // call.
    return WriteSamples(writer.audio, samples, byteCount - byteCount % writer.sampleSize,
                        AVIIF_KEYFRAME);
}

ResultCode CloseAviStreams() {
    // Emptied before anything can return, so neither the streams nor a remembered failure reach
    // the next file.
    Writer open = std::exchange(writer, {});
    if (open.failure != kOk) return open.failure;
    return AVIFileRelease(open.file) ? kOk : kMsgCannotWriteAvi;
}
