/*
 * Brings pictures to the size and depth of the save and compresses them, or passes them on as they
 * are when no codec was chosen. The compressor is opened first; each picture is then prepared once
 * and compressed once for every record that it fills. The colour table of the last frame is
 * remembered, so that a new one can be passed on as a palette change. Prepared frames may lie in
 * buffers that the next picture overwrites.
 */
#include "media16/vio2/save_video.h"

#include <algorithm>

#include "media16/vio3/codec_table.h"
#include "pixform/pixform.h"
#include "platform/system/file.h"

namespace {

// The run of entries from the first to the last that differs; empty when none does.
std::vector<uint8_t> BuildPaletteChange(const ColorTable& before, const ColorTable& after) {
    const auto first = std::ranges::mismatch(after, before).in1;
    if (first == after.end()) return {};
    // Searches from the back; base() of the reverse iterator is one past the last entry that
    // differs. If entries 10 and 12 differ, the run is 10 to 12, with 11 included.
    const auto end = std::mismatch(after.rbegin(), after.rend(), before.rbegin()).first.base();
    // A run of all 256 entries wraps to a count of 0, which the AVI format reads as 256.
    const AVIPALCHANGE header = {static_cast<uint8_t>(first - after.begin()),
                                 static_cast<uint8_t>(end - first), 0};
    std::vector<uint8_t> change(BytesOf(header).begin(), BytesOf(header).end());
    for (const RGBQUAD& color : std::span(first, end)) {
        // RGBQUAD stores blue first, while the entries of a palette change start with red.
        change.insert(change.end(), {color.rgbRed, color.rgbGreen, color.rgbBlue, 0});
    }
    return change;
}

bool ConvertFrameDepth(const DibView& picture, int depth, FrameBuffer& result) {
    const BITMAPINFOHEADER& header = picture.format.header;
    result.Reset(header.biWidth, header.biHeight, depth);
    const int outcome =
        PXCONVERT(picture.pixels.data(), &header, result.pixels.data(), &result.format.header);
    // A stream keeps its full colour table, however few colours a frame uses.
    result.format.header = MakeDibHeader(header.biWidth, header.biHeight, depth);
    return outcome > 0;
}

}  // namespace

SaveResult SaveVideo::OpenSaveCompressor(const AviSaveOptions& options, uint32_t sizeTarget) {
    options_ = options;
    sizeTarget_ = sizeTarget;
    streamFormat_ = {MakeDibHeader(options.width, options.height, options.depth)};
    if (options.commonPalette) {
        // The common palette stays in converted_ for the whole save: PrepareFrame dithers into
        // that buffer without resetting it.
        converted_.Reset(options.width, options.height, options.depth);
        BuildCubePalette(*options.commonPalette, &converted_.format.header);
        streamFormat_ = converted_.format;
    }
    // Taken before the compressor's output format replaces streamFormat_, because frames are
    // compared with the table of the input.
    colors_ = streamFormat_.colors;
    if (options.codec == 0) return SaveResult::kDone;

    const int index = VIO_GETCODECINDEX(options.codec);
    if (index < 0) return SaveResult::kCompressorMissing;
    // A copy, since streamFormat_ is about to become the output format.
    const DibFormat input = streamFormat_;
    compressor_ = CODECOPENCOMPRESS2(VIO_LOADCODEC()[index], input);
    const auto output = compressor_ ? ICCompressGetFormat(compressor_, input) : std::nullopt;
    if (!output || !ICCompressBegin(compressor_, input)) return SaveResult::kCannotCompress;
    streamFormat_ = *output;
    // Without temporal compression no frame builds on another, so each is asked for as a key
    // frame.
    if (!IsTemporal(VIO_LOADCODEC()[index].flags)) options_.keyEvery = 1;
    return SaveResult::kDone;
}

std::vector<uint8_t> SaveVideo::CompressorState() const {
    return compressor_ ? ICGetState(compressor_) : std::vector<uint8_t>();
}

size_t SaveVideo::LargestFrame() const {
    if (!compressor_) return streamFormat_.header.biSizeImage;
    // None of the compressors makes a frame of more than twice its pixels at 24 bits, with a
    // margin for the headers of small ones.
    constexpr size_t kMargin = 65536;
    // For 320 by 240 this is 2 * 230400 + 65536, or 526336 bytes.
    return 2 * size_t{MakeDibHeader(options_.width, options_.height, 24).biSizeImage} + kMargin;
}

size_t SaveVideo::LargestPaletteChange() const {
    // Only 8-bit frames with palettes of their own can change colours between frames.
    if (options_.depth != 8 || options_.commonPalette) return 0;
    return sizeof(AVIPALCHANGE) + sizeof(ColorTable);
}

std::optional<DibView> SaveVideo::PrepareFrame(const DibView& picture) {
    DibView sized = VIO_RESAMPLE(picture, options_.width, options_.height, resampled_);
    if (options_.depth == 24) {
        sized.format.header = MakeDibHeader(options_.width, options_.height, options_.depth);
        // Cut to the exact size of the image, because an uncompressed save writes the whole span
        // as the chunk.
        sized.pixels = sized.pixels.first(sized.format.header.biSizeImage);
        return sized;
    }
    if (options_.commonPalette) {
        DitherToCubePalette(*options_.commonPalette, sized.pixels.data(), sized.format.header,
                            converted_.pixels.data());
    } else if (!ConvertFrameDepth(sized, options_.depth, converted_)) {
        return std::nullopt;
    }
    return converted_.View();
}

std::optional<VideoChunk> SaveVideo::CompressSaveFrame(const DibView& frame) {
    // Compared with the frame before, so a picture written to several records brings its change
    // only with the first of them.
    paletteChange_ = BuildPaletteChange(colors_, frame.format.colors);
    colors_ = frame.format.colors;
    // The compressor was begun with the old colours and has to be begun again with the new ones
    // before it gets this frame.
    if (compressor_ && !paletteChange_.empty() && !ICCompressBegin(compressor_, frame.format)) {
        return std::nullopt;
    }
    std::optional<VideoChunk> chunk = Compress(frame);
    if (!chunk) return std::nullopt;
    // The first table goes into the stream format, not into a palette change. The headers pick it
    // up when the save ends.
    if (isFirstFrame_) {
        streamFormat_.colors = colors_;
        streamFormat_.header.biSizeImage = static_cast<uint32_t>(chunk->data.size());
    } else {
        chunk->paletteChange = paletteChange_;
    }
    isFirstFrame_ = false;
    return chunk;
}

std::optional<VideoChunk> SaveVideo::Compress(const DibView& frame) {
    if (!compressor_) {
        return VideoChunk{
            .data = frame.pixels, .type = AviChunkType::kUncompressedFrame, .isKeyFrame = true};
    }
    const CompressRequest request = {
        .keyFrame = isFirstFrame_ || framesSinceKey_ == options_.keyEvery,
        .quality = options_.quality,
        .sizeTarget = sizeTarget_};
    const std::optional<CompressedFrame> compressed =
        ICCompress(compressor_, frame.pixels, request);
    if (!compressed) return std::nullopt;
    // A key frame that the compressor makes unasked restarts the count as well.
    framesSinceKey_ = compressed->keyFrame ? 1 : framesSinceKey_ + 1;
    return VideoChunk{.data = compressed->data,
                      .type = compressed->chunkType,
                      .isKeyFrame = compressed->keyFrame};
}
