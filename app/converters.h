// The four conversions that a batch runs, and the calls of theirs that probing and the batch need,
// as a table: the program binds the real ones (BindConverters), tests their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "include/job.h"
#include "include/result_code.h"
#include "mpeg/videodec/mpeg_to_avi.h"

struct Converters {
    std::function<ResultCode(Job&, const std::string& source, const std::string& output,
                             uint32_t& videoBitRate, AudioEncodeParams&, const ProgressCallback&)>
        aviToMpeg;
    std::function<ResultCode(Job&, const std::string& source, const std::string& output,
                             AudioEncodeParams&, const ProgressCallback&)>
        wavToMp2;
    // Also probes an MPEG file, without a destination.
    std::function<ResultCode(Job&, const DecodeRequest&, const ProgressCallback&)> mpegToAvi;
    // Also probes an MP2 file, without a destination.
    std::function<ResultCode(Job&, const std::string& source,
                             const std::optional<std::string>& destination,
                             const AudioDecodeFormat&, const ProgressCallback&)>
        mp2ToWav;

    std::function<int32_t(const std::string&)> countMpegFrames;
    std::function<void()> closeSource = [] {};
    // The AVI's audio as headerless PCM at a rate that MPEG audio takes.
    std::function<ResultCode(const std::string& avi, const std::string& pcm, PCMWAVEFORMAT&,
                             uint32_t& sampleFrames)>
        convertToPcm;
};

// The production binding; in the target app_converters.
Converters BindConverters();
