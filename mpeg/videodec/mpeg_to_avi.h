// The one entry into MPEG-1 decoding: converts a file to AVI, or hands its frames to the callback
// for a probe, a preview or the Scratch Pad.
#pragma once

#include <cstdint>
#include <string>

#include "include/job.h"
#include "include/result_code.h"
#include "mpeg/videodec/gop_index.h"

struct DecodeRequest {
    std::string source;
    std::string destination;  // empty: the frames are only shown
    DecodeOutputOptions output = kJobDecodeOptions;
    AudioDecodeFormat audio = kFullRatePcm16;
    int32_t first = 0;
    int32_t last = kToLastFrame;

    // For a quick look: pictures come in the order of the file, and the audio is not examined.
    bool preview = false;
    // The end of the file gives kOk and leaves it open.
    bool scratchPadOpen = false;
    // The callback is not called until there is a frame to show.
    bool withhold = false;
    // Of the source, for jumps; without it `first` is reached by decoding all that lies before it.
    // Not used any more once the callback has been called.
    const GopIndex* index = nullptr;
};

// Gives kOk, kStopped, kFinished (only without a destination), kMsgDataRateExceeded (the file is
// complete) or a failure. A call that opens the source describes it in job.inputs.mpegInfo, apart
// from its path and size, and, unless it previews, a system stream's sound in job.progress.audio
// as well.
//
// With a destination it reads outputDirectory (where the sound waits in a working file of
// kTempPcmFile; the destination's own directory when empty), mpegOptions and sectionStart of
// job.inputs. The frames to expect are counted in the file itself. A failure, or a stop where the
// destination existed, leaves the destination as it was; a stop where there was none leaves the
// frames before it.
//
// Without one the source stays open, so that the next call for the same file, unchanged, can go
// on from there. The callback may call this function again, or CloseMPEGDecode: the run in
// progress keeps its decoder until it returns.
[[nodiscard]] ResultCode ConvertMPEGtoAVI(Job& job, const DecodeRequest& request,
                                          const ProgressCallback& callback);

// Closes the source that was left open and forgets the length learned of it.
void CloseMPEGDecode();
