// What the program and a converter share while it runs: inputs, flags, progress, and the few
// things that a converter may ask of the user interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "include/conversion_options.h"
#include "include/progress.h"
#include "include/result_code.h"
#include "include/source_info.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"

struct AudioEncodeParams {
    int32_t layer;
    int32_t joint_stereo;
    int32_t bit_rate;     // kbit/s; in: the wish, out: the legal rate that was used
    int32_t sample_rate;  // out
};

// The PCM that the audio decoder writes into the temporary file.
struct AudioDecodeFormat {
    int32_t rate_divisor;  // 1, 2 or 4
    int32_t bits;
};
// Every sample of the stream, in 16 bits.
constexpr AudioDecodeFormat kFullRatePcm16{1, 16};

struct DecodeOutputOptions {
    int32_t saveWord1;
    int32_t saveWord2;
    int32_t reserved;
    int32_t frameStep;  // 2 delivers every second frame
};
// What a conversion, a probe and a first frame pass; every frame is delivered.
constexpr DecodeOutputOptions kJobDecodeOptions{1, 6500, 1, 1};

// The last frame of a range that runs to the end.
constexpr int32_t kToLastFrame = -1;

// Set before a converter is called; converters also describe their source here.
struct JobInputs {
    SourceType nSourceType = SourceType::kUnsupported;
    std::string outputDirectory;

    AviFileInfo aviInfo{};
    AviToMpegOptions aviOptions{};
    MpegFileInfo mpegInfo{};
    MpegToAviOptions mpegOptions{};
    Mp2FileInfo mp2Info{};
    Mp2ToWavOptions mp2Options{};

    // The real length of an AVI source's video stream, set by the AVI-to-MPEG driver.
    uint32_t nAviFrames = 0;
    // From CountMpegFrames.
    int32_t nMpegFrames = 0;

    // The frames of an AVI source to convert; none for the whole file.
    std::optional<Section> section;
    // Where decoding starts for the section of an MPEG source that is being converted.
    std::optional<GopIndexEntry> sectionStart;

    // The AVI's audio was converted into the headerless PCM file szTempPcm first.
    bool bTempPcm = false;
    std::string szTempPcm;
    uint32_t dwTempPcmFrames = 0;
    // Of the audio in hand, wherever it comes from.
    PCMWAVEFORMAT tempPcmFormat{};

    bool bFixedRate = true;
};

// These last for a batch.
struct ConversionFlags {
    bool bConvAbort = false;
    bool bWriteFailed = false;
    bool bEscRequest = false;
    bool bErrors = false;
    bool bRateWarning = false;
};

// The defaults suit a run without a window.
struct JobHooks {
    // Dispatches the waiting messages; an Esc among them sets bEscRequest.
    std::function<void()> pumpMessages = [] {};
    // Asks the user; true stops the job.
    std::function<bool()> confirmAbort = [] { return true; };
    std::function<void(int permille)> setProgressBar = [](int) {};
    // The progress record now holds the frame size and rate of the output.
    std::function<void()> showTargetFormat = [] {};
    // Wipes the frame that the last phase left in the preview.
    std::function<void()> refreshViewFrame = [] {};
};

struct Job {
    JobInputs inputs;
    ConversionFlags flags;
    ProgressRecord progress;
    JobHooks hooks;
};

// Temporary files, which lie in the output directory.
constexpr char kTempVideoStream[] = "~~temp.mpg";
constexpr char kTempAudioStream[] = "~~temp.mp2";
constexpr char kTempPcmFile[] = "~audio.tmp";

inline std::string MakeDestPath(const JobInputs& inputs, const char* name) {
    return JoinPath(inputs.outputDirectory, name);
}

// What the user is told when a file of the job could not be created or put in its place: a full
// disk, which ends the batch, only when there was no room for it; otherwise a file that cannot be
// created.
inline ResultCode CreateFailure(ConversionFlags& flags, int error,
                                ResultCode cannotCreate = kMsgCannotCreate,
                                ResultCode diskFull = kMsgDiskFull) {
    if (!IsOutOfRoom(error)) return cannotCreate;
    flags.bWriteFailed = true;
    return diskFull;
}

inline ResultCode CreateFailure(ConversionFlags& flags, const PendingOutput& output,
                                ResultCode cannotCreate = kMsgCannotCreate,
                                ResultCode diskFull = kMsgDiskFull) {
    return CreateFailure(flags, output.Error(), cannotCreate, diskFull);
}
