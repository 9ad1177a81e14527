// Writes a created AVI file: its headers, the chunks of plain and compressed streams, its index.
#include <algorithm>

#include "platform/media/avi/avi_objects.h"
#include "platform/media/avi_forms.h"
#include "platform/system/file.h"

namespace {

// Builds an AVI in a pending output. Streams and their formats are set up first; the first chunk
// then writes the headers and opens the movie list, after which no stream can be added and only a
// video palette can change. Chunks are appended while their index entries gather in memory. A
// compressed stream is another handle to the same stored stream, and its encoded frames go through
// the same writing path as plain ones. Completion adds the index, writes the headers again with
// the final lengths and commits the output.
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr uint32_t kTakesNoTime = 0x100;  // index flag of a palette change

// A file opened for reading has no output, and completion takes it away from a created one.
bool IsWritable(const AviFile& file) {
    return file.output && file.io;
}

// Converting a double that is too large for the integer type is undefined, so it is cut off first.
uint32_t Saturated(double value) {
    return static_cast<uint32_t>(std::min<double>(value, UINT32_MAX));
}

MainAVIHeader MainHeaderOf(const AviFile& file) {
    MainAVIHeader main{.dwFlags = AVIF_HASINDEX,
                       .dwStreams = static_cast<uint32_t>(file.streams.size())};
    for (const StoredStream& stream : file.streams) {
        const AVISTREAMHEADER& header = stream.header;
        main.dwSuggestedBufferSize =
            std::max(main.dwSuggestedBufferSize, header.dwSuggestedBufferSize);
        // A width that is set means that an earlier video stream has already supplied the picture
        // fields.
        if (header.fccType != streamtypeVIDEO || main.dwWidth != 0) continue;
        // Rounded to the nearest: a scale of 1001 and a rate of 30000 give 33366.67, stored as
        // 33367. The rate is not 0, as AVIFileCreateStream refuses that.
        main.dwMicroSecPerFrame =
            Saturated(kMicrosecondsPerSecond * header.dwScale / header.dwRate + 0.5);
        main.dwTotalFrames = header.dwLength;
        main.dwWidth = header.rcFrame.right;
        main.dwHeight = header.rcFrame.bottom;
    }
    return main;
}

// Their size does not depend on the samples, so they can be written again at the end.
void WriteHeaders(const AviFile& file) {
    const HMMIO& io = file.io;
    const MMCKINFO headers = mmioCreateChunk(io, FOURCC_LIST, kHeaderList);
    mmioWriteChunk(io, kMainHeaderChunk, BytesOf(MainHeaderOf(file)));
    for (const StoredStream& stream : file.streams) {
        const MMCKINFO list = mmioCreateChunk(io, FOURCC_LIST, kStreamList);
        mmioWriteChunk(io, kStreamHeaderChunk, BytesOf(stream.header));
        mmioWriteChunk(io, kStreamFormatChunk, stream.format);
        if (!stream.compressorState.empty()) {
            mmioWriteChunk(io, kStreamStateChunk, stream.compressorState);
        }
        mmioAscend(io, list);
    }
    mmioAscend(io, headers);
}

void BeginMovie(AviFile& file) {
    AviOutput& output = *file.output;
    // Runs for each chunk and again on completion, so that a file without chunks gets its headers
    // too; only the first call acts.
    if (output.movie) return;
    output.form = mmioCreateChunk(file.io, FOURCC_RIFF, kAviForm);
    WriteHeaders(file);
    output.movie = mmioCreateChunk(file.io, FOURCC_LIST, kMovieList);
}

// Whether the chunk and its index entry keep the form, with the index, within what it can hold.
bool FormHasRoom(const AviFile& file, size_t size) {
    const AviOutput& output = *file.output;
    const auto entries = static_cast<int64_t>((output.index.size() + 1) * sizeof(AVIINDEXENTRY));
    // Two chunk headers are counted, for this chunk and for the index, and odd data is padded to
    // an even size. A first chunk of 101 bytes needs 16 + 101 + 1 and 16 more for its entry, 134
    // in all.
    const int64_t end = mmioTell(file.io) + 2 * kChunkHeaderSize + static_cast<int64_t>(size) +
                        static_cast<int64_t>(size % 2) + entries;
    // The form is measured from its own header, which lies just before its data.
    return end - (output.form.dwDataOffset - kChunkHeaderSize) <= AviFormCapacity();
}

bool WriteChunk(const AviStream& stream, AviChunkType type, std::span<const uint8_t> data,
                uint32_t flags) {
    AviFile& file = *stream.file;
    BeginMovie(file);
    if (!FormHasRoom(file, data.size())) {
        // Nothing of the chunk has been written, so what is there can still be completed. The flag
        // lets the caller tell this refusal from other failures.
        file.output->isFull = true;
        return false;
    }
    const FOURCC id = MakeChunkId(stream.number, type);
    // Taken before the write, so it points at the chunk's header. It counts from the type of
    // "movi", which makes it 4 for the first chunk.
    const int64_t offset = mmioTell(file.io) - file.output->movie->dwDataOffset;
    file.output->index.push_back(
        {id, flags, static_cast<uint32_t>(offset), static_cast<uint32_t>(data.size())});
    return mmioWriteChunk(file.io, id, data);
}

bool WriteSamples(const AviStream& stream, std::span<const uint8_t> data, uint32_t flags) {
    AVISTREAMHEADER& header = stream.Stored().header;
    // A chunk must hold whole samples, or the length counted below would drift from the data.
    if (header.dwSampleSize != 0 && data.size() % header.dwSampleSize != 0) return false;
    AviChunkType type = AviChunkType::kSound;
    if (header.fccType == streamtypeVIDEO) {
        // Formats of video streams are stored only after they have been parsed, so this one can
        // be.
        const bool isPlain = ParseDibFormat(stream.Stored().format)->header.biCompression == BI_RGB;
        type = isPlain ? AviChunkType::kUncompressedFrame : AviChunkType::kCompressedFrame;
        // Whatever the caller says, such a frame needs no other.
        if (isPlain && !data.empty()) flags |= AVIIF_KEYFRAME;
    }
    if (!WriteChunk(stream, type, data, flags)) return false;
    const auto size = static_cast<uint32_t>(data.size());
    // Only a chunk that was written counts. With a sample size of 4, 4000 bytes add 1000 samples;
    // a frame adds 1, even an empty one.
    header.dwLength += header.dwSampleSize != 0 ? size / header.dwSampleSize : 1;
    header.dwSuggestedBufferSize = std::max(header.dwSuggestedBufferSize, size);
    return true;
}

bool WritePaletteChange(const AviStream& stream, const ColorTable& colors) {
    StoredStream& stored = stream.Stored();
    // Callers may set the palette before each frame; unchanged colours cost no chunk.
    if (colors == stored.colors) return true;
    stored.colors = colors;
    // The headers are already in the file, so this flag reaches it when they are written again on
    // completion.
    stored.header.dwFlags |= AVISF_VIDEO_PALCHANGES;
    std::vector<uint8_t> change(sizeof(AVIPALCHANGE));  // all zero: the whole table
    for (const RGBQUAD& color : colors) {
        // A palette entry is red, green, blue and flags, whereas RGBQUAD begins with blue.
        change.insert(change.end(), {color.rgbRed, color.rgbGreen, color.rgbBlue, 0});
    }
    return WriteChunk(stream, AviChunkType::kPaletteChange, change, kTakesNoTime);
}

bool SameShape(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
    return a.biWidth == b.biWidth && a.biHeight == b.biHeight && a.biBitCount == b.biBitCount &&
           a.biCompression == b.biCompression;
}

bool SetStoredFormat(const AviStream& stream, std::span<const uint8_t> format) {
    StoredStream& stored = stream.Stored();
    const bool isVideo = stored.header.fccType == streamtypeVIDEO;
    const auto bitmap = isVideo ? ParseDibFormat(format) : std::nullopt;
    if (format.empty() || (isVideo && !bitmap)) return false;
    // Once the headers are out, a sound format is refused, and a bitmap may differ from the stored
    // one only in its colours.
    if (stream.file->output->movie) {
        const auto first = ParseDibFormat(stored.format);
        return bitmap && first && SameShape(bitmap->header, first->header) &&
               WritePaletteChange(stream, bitmap->colors);
    }
    stored.format.assign(format.begin(), format.end());
    if (bitmap) stored.colors = bitmap->colors;
    return true;
}

// Takes the format of the plain frames to come and stores the one that the compressor makes of it.
bool SetCompressedFormat(AviStream& stream, std::span<const uint8_t> format) {
    const HIC& compressor = stream.compression->compressor;
    const auto input = ParseDibFormat(format);
    const auto output = input ? ICCompressGetFormat(compressor, *input) : std::nullopt;
    if (!output || !SetStoredFormat(stream, StoredBytes(*output))) return false;
    // Frames that lean on others do so by colour index, so a run outlasts a palette change.
    if (stream.file->output->movie) return true;
    // Handler and state belong to the headers, so they are settled before the first chunk writes
    // those.
    stream.Stored().header.fccHandler = ICGetInfo(compressor).fccHandler;
    stream.Stored().compressorState = ICGetState(compressor);
    return ICCompressBegin(compressor, *input);
}

bool WriteCompressed(AviStream& stream, std::span<const uint8_t> pixels) {
    // Bound by reference, so the count of frames lasts from one call to the next.
    auto& [compressor, options, framesSinceKey] = *stream.compression;
    const AVISTREAMHEADER& header = stream.Stored().header;
    const int keyEvery = options.dwKeyFrameEvery.value_or(ICGetDefaultKeyFrameRate(compressor));
    const double bytesPerSecond = options.dwBytesPerSecond.value_or(0);
    const auto frame =
        ICCompress(compressor, pixels,
                   {.keyFrame = keyEvery > 0 && framesSinceKey >= keyEvery,
                    .quality = options.dwQuality.value_or(ICGetDefaultQuality(compressor)),
                    .sizeTarget = Saturated(bytesPerSecond * header.dwScale / header.dwRate)});
    if (!frame) return false;
    // The compressor may choose a key frame unasked, which restarts the count as well.
    framesSinceKey = frame->keyFrame ? 1 : framesSinceKey + 1;
    return WriteSamples(stream, frame->data, frame->keyFrame ? AVIIF_KEYFRAME : 0);
}

}  // namespace

PAVIFILE CreateAviFile(const std::string& path) {
    auto file = std::make_shared<AviFile>();
    file->io = mmioOpen(file->output.emplace(path).pending.WorkingPath(), MMIO_CREATE);
    return file->io ? file : nullptr;
}

bool CompleteAviFile(AviFile& file) {
    if (!IsWritable(file)) return false;
    AviOutput& output = *file.output;
    BeginMovie(file);
    // Chunks are closed from the inside out. The index lies beside the movie list in the form, so
    // the list ends before it and the form after it.
    mmioAscend(file.io, *output.movie);
    const MMCKINFO index = mmioCreateChunk(file.io, kIndexChunk);
    for (const AVIINDEXENTRY& entry : output.index) mmioWrite(file.io, BytesOf(entry));
    mmioAscend(file.io, index);
    mmioAscend(file.io, output.form);
    // Back to just behind the form's type, where the first headers stand, to overwrite them with
    // the final lengths and flags.
    mmioSeek(file.io, output.form.dwDataOffset + static_cast<int64_t>(sizeof(FOURCC)));
    WriteHeaders(file);
    // The file is closed before it is committed, and a failed close leaves it uncommitted.
    const bool complete = mmioClose(file.io) && output.pending.Commit();
    // Streams may keep the file object alive, but not a failed output.
    file.output.reset();
    for (StoredStream& stream : file.streams) stream.header.dwLength = 0;
    return complete;
}

PAVISTREAM AVIFileCreateStream(const PAVIFILE& file, const AVISTREAMHEADER& info) {
    // Scale and rate are divisors later on, so neither may be 0.
    if (!IsWritable(*file) || file->output->movie || file->streams.size() == kMaxAviStreams ||
        info.dwScale == 0 || info.dwRate == 0) {
        return nullptr;
    }
    const auto number = static_cast<int>(file->streams.size());
    AVISTREAMHEADER& header = file->streams.emplace_back().header = info;
    // WriteSamples builds up the length and the buffer size from nothing. A caller that wants
    // another start sets it afterwards.
    header.dwStart = header.dwLength = header.dwSuggestedBufferSize = 0;
    header.dwFlags = header.dwInitialFrames = 0;
    if (header.fccType == streamtypeVIDEO) header.dwSampleSize = 0;
    return std::make_shared<AviStream>(AviStream{file, number});
}

bool AVIStreamSetFormat(const PAVISTREAM& stream, std::span<const uint8_t> format) {
    if (!IsWritable(*stream->file)) return false;
    return stream->compression ? SetCompressedFormat(*stream, format)
                               : SetStoredFormat(*stream, format);
}

bool AVIStreamWrite(const PAVISTREAM& stream, std::span<const uint8_t> data, uint32_t flags) {
    // The format goes out with the headers at the first chunk, so it has to be there by then.
    if (!IsWritable(*stream->file) || stream->Stored().format.empty()) return false;
    return stream->compression ? WriteCompressed(*stream, data)
                               : WriteSamples(*stream, data, flags);
}

AviResult AVIMakeCompressedStream(PAVISTREAM& compressed, const PAVISTREAM& target,
                                  const AVICOMPRESSOPTIONS& options) {
    compressed.reset();
    if (!IsWritable(*target->file) || target->Stored().header.fccType != streamtypeVIDEO) {
        return AVIERR_UNSUPPORTED;
    }
    // A second handle to the same stream number: both share the stored header and format.
    AviStream stream{target->file, target->number};
    // With no handler, or the one for plain bitmaps, the new handle writes frames uncompressed.
    if (options.fccHandler != 0 && options.fccHandler != FourCC("DIB ")) {
        stream.compression = {ICOpen(options.fccHandler, ICMODE_COMPRESS), options};
        if (!stream.compression->compressor) return AVIERR_NOCOMPRESSOR;
    }
    compressed = std::make_shared<AviStream>(stream);
    return AVIERR_OK;
}

bool AVIFileFormIsFull(const PAVIFILE& file) {
    return file && file->output && file->output->isFull;
}
