// The sound of an AVI save: read from a file of bare PCM, converted, and dealt out to the records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media16/caudio/audio_encoder.h"
#include "media16/vio2/save_plan.h"
#include "platform/media/mmio.h"

// The bytes that the record should carry: whole blocks, up to the end of the frames that it covers.
size_t PlanAudioPacking(const AviSaveOptions& options, const WaveFormat& format, uint64_t record);
// Of all the records, and the most of any one.
uint64_t PlannedAudioBytes(const AviSaveOptions& options, const WaveFormat& format);
size_t LargestAudioPacking(const AviSaveOptions& options, const WaveFormat& format);

class SaveAudio {
  public:
    [[nodiscard]] SaveResult Open(const AviSaveSource::Audio& source, const WaveFormat& target);

    const WaveFormat& Format() const { return format_; }
    uint32_t IntermediateBytesPerSecond() const { return intermediateBytesPerSecond_; }
    // Fewer bytes once the source is used up.
    ConvertedAudio TakeSaveAudioBytes(size_t count);

  private:
    bool ConvertSaveAudio();

    WaveFormat format_{};
    uint32_t intermediateBytesPerSecond_ = 0;
    HMMIO file_;
    size_t bytesLeft_ = 0;
    std::vector<uint8_t> piece_;
    std::optional<AudioEncoder> encoder_;
    std::vector<uint8_t> converted_;
    size_t taken_ = 0;
};
