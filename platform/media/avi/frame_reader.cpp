// Frames by position: resolves empty chunks and palette changes over a frame source.
#include <algorithm>

#include "platform/media/avi/frame_source.h"
#include "platform/media/avi/palette_track.h"

// Declaration order matters here. The palette is built from the member stream rather than from the
// caller's, and the source keeps references to that stream and to the list of pictures. So both
// must exist before the source does and outlive it.
struct FrameReader {
    FrameReader(const AviStream& videoStream, const ColorTable& colors)
        : stream(videoStream), palette(stream, colors) {}

    AviStream stream;
    PaletteTrack palette;
    // The chunks that hold a picture, and the frame of each. An empty one repeats the one before.
    std::vector<AviChunk> pictures;
    std::vector<int64_t> frameOfPicture;
    std::unique_ptr<FrameSource> source;

    Bitmap bitmap;
    // Empty until a read succeeds, and again after one fails.
    std::optional<int64_t> pictureInBitmap;
    DibView view;
};

PGETFRAME AVIStreamGetFrameOpen(const PAVISTREAM& stream) {
    const StoredStream& stored = stream->Stored();
    const auto format = ParseDibFormat(stored.format);
    if (stream->file->output || stored.header.fccType != streamtypeVIDEO || !format ||
        stored.header.rcFrame.right == 0) {
        return nullptr;
    }
    auto reader = std::make_shared<FrameReader>(*stream, format->colors);
    // Chunk sizes 0, 900, 0, 700 leave two pictures, with frameOfPicture holding 1 and 3.
    for (int64_t frame = 0; frame < std::ssize(stored.chunks); ++frame) {
        if (stored.chunks[frame].size == 0) continue;
        reader->pictures.push_back(stored.chunks[frame]);
        reader->frameOfPicture.push_back(frame);
    }
    // The list must be complete by now, as the source sees it through a span that growth would
    // invalidate.
    reader->source = OpenUncompressedFrames(reader->stream, reader->pictures);
    if (!reader->source) reader->source = OpenCompressedFrames(reader->stream, reader->pictures);
    return reader->source ? reader : nullptr;
}

const DibView* AVIStreamGetFrame(const PGETFRAME& reader, int64_t position) {
    const AVISTREAMHEADER& header = reader->stream.Stored().header;
    if (position < header.dwStart || reader->pictures.empty()) return nullptr;
    const int64_t frame = position - header.dwStart;
    if (frame >= header.dwLength) return nullptr;

    // Empty chunks at the very start show the first picture.
    const auto& frames = reader->frameOfPicture;
    // With pictures at frames 1 and 3, frame 2 finds index 1 and steps back to picture 0. Frame 0
    // would give -1 and is raised to 0.
    const int64_t picture =
        std::max<int64_t>(std::ranges::upper_bound(frames, frame) - frames.begin() - 1, 0);
    if (reader->pictureInBitmap != picture) {
        // Forgotten before the read, because a failed one may leave the bitmap half overwritten.
        reader->pictureInBitmap.reset();
        if (!reader->source->Read(picture, reader->bitmap)) return nullptr;
        reader->pictureInBitmap = picture;
    }
    // A leading empty frame borrows a later picture, so it takes the colours of that picture's
    // frame. A later empty frame keeps its own number, so a palette change still shows on a
    // repeated picture.
    const auto colors = reader->palette.ColorsAt(std::max(frame, frames[picture]));
    if (!colors) return nullptr;
    reader->view = {{reader->bitmap.header, *colors}, reader->bitmap.pixels};
    return &reader->view;
}

int64_t AVIStreamFramesDecoded(const PGETFRAME& reader) {
    return reader->source->FramesDecoded();
}
