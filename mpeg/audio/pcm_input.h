// Brings a source's PCM into the encoder's form: 16 bits, an MPEG rate, whole frames.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "include/result_code.h"
#include "platform/system/media_formats.h"

struct PcmSource {
    PCMWAVEFORMAT format{};
    int64_t length = 0;  // sample frames
    // Fills the buffer, a whole number of sample frames, unless the source ends first.
    std::function<ResultCode(std::span<uint8_t> buffer, size_t& bytesRead)> read;
};

// The factor 1, 2 or 4 that makes an MPEG rate of a source's rate; 0 when none does.
int RateMultiplier(uint32_t sourceRate);

class PcmInput {
  public:
    // The source has 8 or 16 bits, 1 or 2 channels and a rate with a multiplier.
    explicit PcmInput(const PcmSource& source);

    // Fills a frame, the last one up with silence. kFinished when the source has nothing more.
    [[nodiscard]] ResultCode pcm_fetch_frame(std::span<int16_t> frame);

  private:
    void Widen(std::span<int16_t> samples) const;
    void Upsample(std::span<const int16_t> samples, std::span<int16_t> frame);

    const PcmSource& source_;
    int multiplier_;
    int64_t framesLeft_;
    std::array<int, 2> previous_{};
    std::vector<uint8_t> bytes_;
    std::vector<int16_t> samples_;
};
