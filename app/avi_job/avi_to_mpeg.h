// One AVI-to-MPEG output, a whole file or one section: plans the frame rate, encodes the video and,
// when the source has sound, encodes it and multiplexes both into a system stream.
#pragma once

#include <cstdint>
#include <string>

#include "include/job.h"
#include "include/result_code.h"

// The AVI must not be open. `videoBitRate` is in bits per second; `audio` comes back completed
// with the legal rate and the sampling rate that were used. kMsgDataRateExceeded: the output is
// written, but more than 5 % over the data rate of the options.
[[nodiscard]] ResultCode ConvertAVItoMPEG(Job& job, const std::string& source,
                                          const std::string& output, uint32_t& videoBitRate,
                                          AudioEncodeParams& audio,
                                          const ProgressCallback& progress);
