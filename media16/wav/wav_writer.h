// Writes one WAV file at a time from PCM, in any format that a codec offers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "include/result_code.h"
#include "platform/system/media_formats.h"

// Of the target only the tag, rate, channels and bits count; its other fields are worked out.
[[nodiscard]] ResultCode WAVOUTPUTBEGIN(const std::string& path, WAVEFORMATEX& target,
                                        const WAVEFORMATEX& source);
// After a failure, every later call up to and including the end repeats it.
[[nodiscard]] ResultCode WAVOUTPUT(std::span<const uint8_t> pcm);
// Only success leaves a new file; otherwise an older one stays as it was.
[[nodiscard]] ResultCode WAVOUTPUTEND();

// Fills kCodecNameSize bytes; the name of an unknown tag is empty.
void MYGETWAVECODECNAME(uint16_t tag, char* name);
