// MPEG video and system streams: counting, indexing, decoding in order and after a jump.
#include <cstddef>
#include <cstdint>

#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_index.h"
#include "mpeg/videodec/video_decoder.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Enough to reach the second group of a small stream, few enough to keep each run short.
constexpr int kMostFrames = 40;

void DecodeSome(videodec::VideoDecoder& decoder) {
    videodec::Frame frame;
    const auto all = [](PictureType) { return true; };
    for (int i = 0; i < kMostFrames && decoder.NextFrame(frame, all) == kOk; ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size, ".mpg");
    (void)CountMpegFrames(file.Path());

    GopIndex index;
    (void)BuildGopIndex(file.Path(), index, [](int) { return false; });

    videodec::VideoDecoder decoder;
    if (decoder.Open(file.Path()) != kOk) return 0;
    DecodeSome(decoder);
    if (!index.entries.empty() && decoder.JumpTo(index.entries.back())) DecodeSome(decoder);
    return 0;
}
