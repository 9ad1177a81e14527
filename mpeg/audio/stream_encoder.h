// Encodes a PCM source into an MPEG audio file.
#pragma once

#include <string>

#include "include/job.h"
#include "mpeg/audio/pcm_input.h"

// Completes `params`. Unless the result is kOk, `output` stays as it was.
[[nodiscard]] ResultCode EncodeAudioStream(Job& job, const PcmSource& source,
                                           const std::string& output, AudioEncodeParams& params,
                                           const ProgressCallback& progress);
