// The PCM that the AVI reader converts on its way, whatever block size the file states.
#include "media16/caudio/pcm_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PcmStream, TakesItsFrameSizeFromTheChannelsAndBitsNotFromTheFile) {
    for (const uint16_t statedBlock : {0, 2, 7}) {
        SCOPED_TRACE(statedBlock);
        WAVEFORMATEX from = MakePcmFormat<WAVEFORMATEX>(22050, 16, 1);
        from.nBlockAlign = statedBlock;
        const WAVEFORMATEX to = MakePcmFormat<WAVEFORMATEX>(44100, 16, 1);
        PcmStream stream(from, to);
        const std::vector<uint8_t> second(22050 * 2, 0x10);
        size_t bytes = stream.Convert(std::span(second).first(1000), false).size();
        bytes += stream.Convert(std::span(second).subspan(1000), true).size();
        EXPECT_EQ(bytes, 44100u * 2);
    }
}

}  // namespace
