// The audio conversions, as the program and the video jobs call them (target mpeg_audio_jobs).
// After a failure or a stop none of them leaves anything of its output behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "include/job.h"
#include "include/result_code.h"
#include "mpeg/audio/byte_source.h"

enum class AudioSourceKind {
    kAvi = 1,  // as job.inputs say: section, nAviFrames, and the temporary PCM file if there is one
    kWav = 2,
};

// WAV to MP2.
[[nodiscard]] ResultCode wav_to_mpa_encode(Job& job, const std::string& source,
                                           const std::string& output, AudioEncodeParams& params,
                                           const ProgressCallback& progress);

// Encodes a source's audio into an MPEG audio stream and completes `params`.
[[nodiscard]] ResultCode mpa_encode_run(Job& job, const std::string& source,
                                        const std::string& output, AudioEncodeParams& params,
                                        AudioSourceKind kind, const ProgressCallback& progress);

// MP2 to WAV, in the format job.inputs.mp2Options. Without a destination it only describes the
// source in job.progress.audio, channel mode included, and calls back once.
[[nodiscard]] ResultCode mpa_decode_file(Job& job, const std::string& source,
                                         const std::optional<std::string>& destination,
                                         const AudioDecodeFormat& format,
                                         const ProgressCallback& progress);

constexpr int kSystemClockRate = 90000;

// Where the sound lies against the pictures.
struct SoundTiming {
    // The first frame that begins at or after this offset of the payload...
    int64_t payloadOffset = 0;
    // ...is heard this long after the first picture (before it when negative), in ticks of the
    // system clock.
    int64_t delay = 0;
};

// What the MPEG-to-AVI job wants of a system stream's audio.
struct AudioPass {
    bool describeOnly = false;
    AudioDecodeFormat format = kFullRatePcm16;
    // Video frames, at the rate and scale in job.progress. A negative last frame: to the end.
    int32_t firstFrame = 0;
    int32_t lastFrame = kToLastFrame;
    std::string tempPath;  // where the samples go, unless describeOnly
    SoundTiming timing;
};

struct AudioPassResult {
    ResultCode code = kOk;
    int64_t mpa_temp_bytes = 0;  // the length of the temporary file
};

// Describes the audio in job.progress.audio, channel mode included, and decodes it into the
// headerless file pass.tempPath of the format job.inputs.tempPcmFormat. The file holds the sound
// of the frames' time: silence where the stream starts later, and none of what it has before.
// After a success that file is the caller's to delete, even when it is empty.
[[nodiscard]] AudioPassResult mpa_decode_run(Job& job, ByteSource& payload, const AudioPass& pass,
                                             const ProgressCallback& progress);
