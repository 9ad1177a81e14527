// Turns the sound of an AVI file into a headerless file of 16-bit PCM at an MPEG rate, for the
// MPEG audio encoder.
#pragma once

#include <cstdint>
#include <string>

#include "include/result_code.h"
#include "platform/system/media_formats.h"

// 16 bits, and the first of the MPEG rates that suits the rate.
void ChooseMpegSampleRate(PCMWAVEFORMAT& format);

// Without `format` the sound is written as it is decoded, at its own rate and depth. The count of
// sample frames written grows as they are written. kStopped when the user pressed Esc. Only
// success leaves an output file.
[[nodiscard]] ResultCode CONVERTFILETOPCM(const std::string& aviPath, const std::string& pcmPath,
                                          PCMWAVEFORMAT* format, uint32_t& sampleFrames);
