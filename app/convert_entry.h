// One file of a batch: once for the whole file or once per section, each output named, converted
// by the converter of its type and logged, and temporary files cleaned up.
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"

struct EntryOutcome {
    bool stopBatch = false;    // the user stopped it
    ResultCode failure = kOk;  // of the output that failed
};

EntryOutcome ConvertEntry(AppState& app, int index, const std::string& source,
                          const std::string& outputDirectory);

// "clip.avi" gives "clip.mpg"; its third section "clip003.mpg", "holiday.avi" "holid003.mpg".
// `section` counts from 0; none for the whole file.
std::string OutputName(std::string_view source, SourceType type, std::optional<int> section);
std::string OutputPath(std::string_view outputDirectory, std::string_view source, SourceType type,
                       std::optional<int> section);

// Bits per second for the video encoder: the data rate less the share of the audio at the rate
// that it is encoded at for sound of `channels`, at most 56 KB/s.
uint32_t VideoBitRate(const AviToMpegOptions& options, int channels);
// Whether an AVI's audio goes straight to the audio encoder, or is converted to PCM first.
bool AviAudioIsDirect(uint16_t formatTag, uint32_t sampleRate, uint16_t bits);
