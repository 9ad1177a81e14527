// Writes an AVI file frame by frame through the AVI file library. The dispatcher sees to it that
// the calls come in order.
#pragma once

#include <cstdint>
#include <string>

#include "include/conversion_options.h"
#include "include/media_records.h"
#include "include/result_code.h"
#include "media16/arguments.h"

// The audio format may be null. An option of -1 is not given.
[[nodiscard]] ResultCode CreateAviStreams(const BITMAPINFOHEADER* header,
                                          const PCMWAVEFORMAT* audio, const AviSaveRecord& timing,
                                          const std::string& path, const MpegToAviOptions& options);
[[nodiscard]] ResultCode WriteAviFrame(PieceRun pixels);
// Writes the whole samples among the bytes.
[[nodiscard]] ResultCode WriteAviAudio(uint32_t byteCount, PieceRun samples);
// After a failed write it fails too, and an older file stays as it was.
[[nodiscard]] ResultCode CloseAviStreams();
