// Reads one WAV file at a time as PCM; a compressed one is decompressed to 16 bits.
// (The namespace keeps these apart from the bridge's exports of the same names.)
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "include/media_records.h"
#include "include/result_code.h"

namespace wav {

[[nodiscard]] ResultCode OpenWaveFile(const std::string& path, WaveReadInfo& info);
// Fewer bytes than the buffer holds only at the end of the sound.
[[nodiscard]] ResultCode ReadWave(std::span<uint8_t> buffer, uint32_t& bytesRead);
ResultCode CloseWaveFile();

}  // namespace wav
