// The outcome of every job and of every call into the media library.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

// From 3 up, a code is the number of a message in the program's string table.
enum ResultCode : uint32_t {
    kOk = 0,
    kStopped = 1,   // by the user
    kFinished = 2,  // the decoder met the end of the sequence

    kMsgNoMemory = 100,
    kMsgCannotOpen = 101,
    kMsgCannotCreate = 102,
    kMsgBadStructure = 103,
    kMsgOldVideoForWindows = 104,
    kMsgNoVideo = 105,
    kMsgAviDecodeFailed = 106,
    kMsgNoAudio = 107,
    kMsgCannotReadAudioFormat = 108,
    kMsgCannotCreateVideo = 109,
    kMsgCannotCompress = 110,
    kMsgCannotWriteAvi = 111,
    kMsgCannotCreateAudio = 112,
    kMsgBadFrameRate = 113,
    kMsgNotMpeg = 114,
    kMsgNotWav = 115,
    kMsgWavCorrupted = 116,
    kMsgWavNotPcm = 117,
    kMsgBadSampleSize = 118,
    kMsgBadSamplingRate = 119,
    kMsgBadChannelCount = 120,
    kMsgBadAudioData = 121,
    kMsgLayer3 = 122,
    kMsgCannotCreateTemp = 123,
    kMsgCannotWriteWav = 124,
    kMsgNotMpegVideo = 125,
    kMsgBadVideoData = 126,
    kMsgCannotRead = 127,
    kMsgEmptySource = 128,
    kMsgInternalError = 130,
    kMsgMciPlayFailed = 131,
    kMsgDoesNotExist = 132,
    kMsgMpegCorrupted = 133,
    kMsgSelectFileFirst = 134,
    kMsgCannotCreateMci = 135,
    kMsgCannotPlayMci = 136,
    kMsgCannotLoadLibrary = 138,
    kMsgListCorrupted = 139,
    kMsgCannotReadVideoFormat = 140,
    kMsgNoCompressionScheme = 141,
    kMsgNotSupported = 142,
    kMsgNoDestination = 145,
    kMsgNeedsWin32s = 146,
    kMsgDiskFull = 147,
    kMsgTooManySelected = 148,
    kMsgAviTooLong = 149,  // for the indexes that an AVI file can hold

    kMsgCannotConvertToPcm = 500,
    kMsgCannotConvertToNonPcm = 501,
    kMsgNothingToConvert = 502,

    kMsgBadTargetFormat = 600,
    kMsgNoAudioConverter = 602,
    kMsgResampleFailed = 603,
    kMsgAudioConversionFailed = 605,
    kMsgCompressorMissing = 606,
    kMsgDataRateExceeded = 607,
    kMsgUnsupportedAudioType = 608,

    // Calls that do not fit the media library's state.
    kMsgBusyForVideo = 1000,
    kMsgVideoNotOpen = 1001,
    kMsgBusyForAudio = 1002,
    kMsgAudioNotOpen = 1003,
    kMsgWriterNotOpen = 1004,
    kMsgBusyForWriting = 1005,
    kMsgWriterHasNoAudio = 1006,
    kMsgNoFunction = 1007,

    kMsgBuffersFull = 1008,
};

constexpr bool IsFailure(ResultCode code) {
    return code > kFinished;
}

// Runs a job or an export, at whose boundary a failed allocation becomes a result.
template <typename Work>
[[nodiscard]] ResultCode CatchNoMemory(Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        return kMsgNoMemory;
    }
}
