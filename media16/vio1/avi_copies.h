// Copies of AVI files through the AVI file library: a range of frames, or all with other sound.
#pragma once

#include <cstdint>
#include <string>

#include "include/result_code.h"
#include "platform/system/types.h"

// The frames from first to last, both included, with their sound, compressed as before. The
// progress window shows how far it is. kStopped when the user pressed Esc.
[[nodiscard]] ResultCode CHOPFILE(const std::string& source, const std::string& destination,
                                  uint32_t first, uint32_t last, HWND progress);
// The whole file, with its sound converted to the format last described or given to the writer.
[[nodiscard]] ResultCode CONVERTFILE(const std::string& source, const std::string& destination);
