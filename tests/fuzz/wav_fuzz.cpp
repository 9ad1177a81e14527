// WAV files through the bridge, as the audio encoder reads them, PCM or compressed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bridge32/clipio32.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size, ".wav");
    WaveReadInfo info{};
    if (OpenWaveFile(file.Path().c_str(), &info) != kOk) return 0;
    std::vector<uint8_t> buffer(32764);
    uint32_t bytesRead = 0;
    for (int i = 0; i < 64; ++i) {
        if (ReadWave(buffer.data(), static_cast<uint32_t>(buffer.size()), &bytesRead) != kOk ||
            bytesRead == 0) {
            break;
        }
    }
    (void)CloseWaveFile();
    return 0;
}
