// The sound of AVI files through the bridge: read as PCM, and converted into a PCM file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge32/clipio32.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size, ".avi");
    PCMWAVEFORMAT format{};
    AviTiming range{};
    if (RAVIAudioOpen(&format, &range, file.Path().c_str()) == kOk) {
        std::vector<uint8_t> buffer(32764);
        for (int i = 0; i < 64; ++i) {
            uint32_t frames = 4096;
            if (RAVIAudioRead(buffer.data(), &frames) != kOk || frames == 0) break;
        }
        (void)RAVIAudioClose();
    }

    const std::string pcm = file.Path() + ".pcm";
    uint32_t sampleFrames = 0;
    (void)ConvertToPCM(file.Path().c_str(), pcm.c_str(), &format, &sampleFrames);
    std::remove(pcm.c_str());
    return 0;
}
