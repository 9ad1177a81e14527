// Reads an AVI file's frames as 24-bit bitmaps, or its samples. The dispatcher sees to it that the
// calls come in order.
#pragma once

#include <cstdint>
#include <string>

#include "include/media_records.h"
#include "include/result_code.h"
#include "media16/arguments.h"

[[nodiscard]] ResultCode OpenAviFrames(FrameRequest& request, AviTiming& timing,
                                       const std::string& path);
[[nodiscard]] ResultCode ReadAviFrame(uint32_t frame, PieceRun pixels);

[[nodiscard]] ResultCode OpenAviAudio(PCMWAVEFORMAT& format, AviTiming& range,
                                      const std::string& path);
// In: the samples wanted. Out: those read.
[[nodiscard]] ResultCode ReadAviAudio(uint8_t* buffer, uint32_t& samples);

ResultCode CloseAviReader();
