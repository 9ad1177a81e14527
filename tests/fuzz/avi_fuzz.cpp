// AVI files through the bridge: the description, and frames reached in and out of order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bridge32/clipio32.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Small frames keep a run short whatever size the file claims.
constexpr int kSide = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size, ".avi");
    AviFileInfo info{};
    if (RAVIGetInfo(file.Path().c_str(), &info) != kOk) return 0;

    FrameRequest request{};
    request.biSize = kFrameRequestResample;
    request.biWidth = kSide;
    request.biHeight = kSide;
    AviTiming timing{};
    if (RAVIOpen(&request, &timing, file.Path().c_str()) == kOk) {
        std::vector<uint8_t> pixels(request.biSizeImage);
        for (const uint32_t frame : {0u, 3u, 1u, 2u, 6u, 4u, 5u, timing.length - 1}) {
            if (frame < timing.length) (void)RAVIGetFrame(frame, pixels.data());
        }
        (void)RAVIClose();
    }
    return 0;
}
