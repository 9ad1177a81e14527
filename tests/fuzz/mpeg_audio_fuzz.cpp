// MPEG audio streams: finding frames and decoding them, whatever the bytes.
#include <cstddef>
#include <cstdint>

#include "mpeg/audio/bit_stream.h"
#include "mpeg/audio/stream_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bit_stream bs;
    bs_open_read(bs, std::span(data, size));
    ProgressRecord record;
    AudioStreamDecoder decoder(bs, record);
    // Decoding starts only once `Open` has accepted the stream. The sink and the progress callback
    // agree to everything, so nothing but the decoder itself ends the run, and its result does not
    // matter here.
    if (decoder.Open() == kOk) {
        const auto sink = [](std::span<const int16_t>) { return kOk; };
        const auto progress = [](const ProgressRecord&, ProgressKind, int) {
            return ProgressAnswer::kGoOn;
        };
        (void)decoder.Run({0, -1}, sink, progress);
    }
    bs_close_read(bs);
    return 0;
}
