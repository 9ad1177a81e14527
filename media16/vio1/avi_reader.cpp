/*
 * Serves an AVI file's pictures or samples piece by piece through one shared reader. An open call
 * checks the file, fills the caller's records and replaces the whole reader, so frames and sound
 * are not open at the same time. Frame reads are addressed by number, whereas sound reads go on
 * from where the last one stopped. Closing empties the reader.
 */
#include "media16/vio1/avi_reader.h"

#include "media16/caudio/pcm_stream.h"
#include "media16/misc/saturate.h"
#include "media16/vio1/avi_source.h"
#include "media16/vio1/bitmaps.h"

namespace {

constexpr int kPixelSize = 3;

struct Reader {
    PGETFRAME frames;
    int width = 0;
    int height = 0;
    FrameBuffer resampled;

    PAVISTREAM audio;
    uint32_t sampleSize = 0;

    // The stream's first frame, or the next sample.
    int64_t position = 0;
};

Reader reader;

void WidenRow16(const uint8_t* source, std::span<uint8_t> row) {
    for (size_t i = 0; i < row.size(); i += kPixelSize, source += 2) {
        // Five bits a colour, blue lowest. Each is moved to the top of its byte and the cast drops
        // the colours above it, so 0x7FFF becomes 0xF8 three times.
        const int pixel = source[0] | source[1] << 8;
        row[i] = static_cast<uint8_t>(pixel << 3);
        row[i + 1] = static_cast<uint8_t>(pixel >> 5 << 3);
        row[i + 2] = static_cast<uint8_t>(pixel >> 10 << 3);
    }
}

void WidenRow8(const uint8_t* source, const ColorTable& colors, std::span<uint8_t> row) {
    for (size_t i = 0; i < row.size(); i += kPixelSize) {
        const RGBQUAD color = colors[*source++];
        row[i] = color.rgbBlue;
        row[i + 1] = color.rgbGreen;
        row[i + 2] = color.rgbRed;
    }
}

void DeliverFrame(const DibView& frame, PieceRun pixels) {
    const BITMAPINFOHEADER& header = frame.format.header;
    // Rows of the result are padded to four bytes: at width 5 a row has 15 bytes of colour and the
    // next starts at 16. Widened rows leave the padding unwritten; a 24-bit frame has the same
    // layout and goes over in one piece.
    const size_t stride = DibStride(header.biWidth, 24);
    if (header.biBitCount == 24) {
        pixels.Scatter(0, frame.pixels.first(stride * header.biHeight));
        return;
    }
    std::vector<uint8_t> row(size_t{kPixelSize} * header.biWidth);
    for (int y = 0; y < header.biHeight; ++y) {
        const uint8_t* source = &frame.pixels[y * DibStride(header.biWidth, header.biBitCount)];
        if (header.biBitCount == 16) {
            WidenRow16(source, row);
        } else {
            WidenRow8(source, frame.format.colors, row);
        }
        pixels.Scatter(y * stride, row);
    }
}

// The samples that go with so many of the file's frames.
uint32_t ShareOfSamples(uint32_t frames, uint32_t allFrames, uint32_t allSamples) {
    // 50 of 200 frames with 88200 samples give 0.25 * 88200 = 22050. More frames than the file has
    // count as all of it; allFrames must not be 0.
    const double share = std::min(static_cast<double>(frames) / allFrames, 1.0);
    return static_cast<uint32_t>(share * allSamples);
}

// The caller sizes its buffer by the format, so the stream must not hold larger samples.
bool AgreesWithFormat(const AVISTREAMHEADER& stream, const WaveFormat& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) return stream.dwSampleSize <= format.nBlockAlign;
    // 16-bit stereo must have samples of 2 * 16 / 8 = 4 bytes.
    return stream.dwSampleSize == uint32_t{format.nChannels} * format.wBitsPerSample / 8;
}

}  // namespace

ResultCode OpenAviFrames(FrameRequest& request, AviTiming& timing, const std::string& path) {
    const std::optional<AviSource> source = OpenAviSource(path);
    if (!source) return kMsgCannotOpen;
    if (!source->video) return kMsgNoVideo;
    const PGETFRAME frames = AVIStreamGetFrameOpen(source->video);
    if (!frames) return kMsgAviDecodeFailed;

    const AVISTREAMHEADER stream = AVIStreamInfo(source->video);
    int width = stream.rcFrame.right - stream.rcFrame.left;
    int height = stream.rcFrame.bottom - stream.rcFrame.top;
    // The request is read here because it is overwritten below with the header of the 24-bit
    // result.
    if (request.biSize == kFrameRequestResample) {
        width = static_cast<uint16_t>(request.biWidth);
        height = static_cast<uint16_t>(request.biHeight);
    }
    if (!IsSaneFrameSize(width, height)) return kMsgNoMemory;

    timing = {stream.dwScale, stream.dwRate, stream.dwStart, stream.dwLength};
    request = MakeDibHeader(width, height, 24);
    reader = {.frames = frames, .width = width, .height = height, .position = stream.dwStart};
    return kOk;
}

ResultCode ReadAviFrame(uint32_t frame, PieceRun pixels) {
    // The position stays at the stream's first frame, so the number given counts from 0 wherever
    // the stream starts.
    const DibView* stored = AVIStreamGetFrame(reader.frames, reader.position + frame);
    if (!stored) return kMsgNoMemory;
    DeliverFrame(VIO_RESAMPLE(*stored, reader.width, reader.height, reader.resampled), pixels);
    return kOk;
}

ResultCode OpenAviAudio(PCMWAVEFORMAT& format, AviTiming& range, const std::string& path) {
    const std::optional<AviSource> source = OpenAviSource(path);
    if (!source) return kMsgCannotOpen;
    if (!source->audio) return kMsgNoAudio;
    const AVISTREAMHEADER stream = AVIStreamInfo(source->audio);
    const std::optional<WaveFormat> stored = ParseWaveFormat(AVIStreamReadFormat(source->audio));
    if (!stored || !AgreesWithFormat(stream, *stored)) return kMsgCannotReadAudioFormat;

    int64_t first = stream.dwStart;
    uint32_t length = stream.dwLength;
    // The range comes in as frames, with the file's frame count in scale, and goes out as samples
    // with the sound's time base. A count of 0 asks for the whole stream.
    if (const uint32_t allFrames = range.scale; allFrames != 0) {
        first += ShareOfSamples(range.start, allFrames, stream.dwLength);
        length = ShareOfSamples(range.length, allFrames, stream.dwLength);
    }
    format = PcmFormatOf(*stored);
    range = {stream.dwScale, stream.dwRate, Saturate<uint32_t>(first), length};
    reader = {.audio = source->audio, .sampleSize = stream.dwSampleSize, .position = first};
    return kOk;
}

ResultCode ReadAviAudio(uint8_t* buffer, uint32_t& samples) {
    const auto count = AVIStreamRead(reader.audio, reader.position, samples,
                                     {buffer, size_t{samples} * reader.sampleSize});
    samples = count ? static_cast<uint32_t>(count->samples) : 0;
    // Moves on by what was read, which may be less than asked; a failure counts as 0 and leaves
    // the place unchanged.
    reader.position += samples;
    return count ? kOk : kMsgCannotRead;
}

ResultCode CloseAviReader() {
    reader = {};
    return kOk;
}
