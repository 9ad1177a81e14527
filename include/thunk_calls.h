// What the bridge and the media library agree on: the function numbers, and how a large buffer
// crosses the thunk.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ThunkFunctionId : uint32_t {
    kAviOpen = 0,
    kAviGetFrame = 1,
    kAviClose = 2,
    kAviAudioOpen = 3,
    kAviAudioRead = 4,
    kAviAudioClose = 5,
    kAviCreate = 6,
    kAviAddFrame = 7,
    kAviAudioWrite = 8,
    kAviCloseWriter = 9,
    kAviGetInfo = 10,
    kAviNextKeyFrame = 11,
    kAviPreviousKeyFrame = 12,
    kChopFile = 13,

    kControlsRegister = 100,
    kControlsUnregister = 101,
    kSetSpinButton = 102,

    kLookAutoSubclass = 201,
    kLookSubclassDialog = 202,
    kLookRegister = 203,
    kLookUnregister = 204,
    kLookColorChange = 205,

    kConfigureInstalled = 302,

    kPreviewStart = 401,
    kPreviewStop = 402,
    kPreviewPause = 403,
    kPreviewSetPosition = 404,
    kPreviewGetPosition = 405,

    kMciCreate = 500,
    kMciDestroy = 501,
    kMciPlay = 502,
    kMciSeek = 503,
    kMciPause = 504,
    kMciResume = 505,
    kMciGetPosition = 506,
    kMciSendString = 507,
    kMciGetEnd = 508,
    kMciGetMode = 509,
    kMciIsLoaded = 510,

    kBrowse = 601,
    kDisplayLogo = 602,
    kChooseAudioFormat = 603,
    kSendWindowHandles = 604,
    kConvertToNonPcm = 605,
    kConvertToPcm = 606,

    kCodecConfigure = 728,
    kCodecAbout = 729,

    kCountAudioCodecs = 765,
    kListAudioTags = 766,
    kGetAudioCaps = 767,
    kListCodecs = 768,
    kListOutputFormats = 769,
    kTranslateOutputFormat = 770,
    kGetCodecDefaults = 771,
    kGetCodecId = 772,
    kWavOutputBegin = 773,
    kWavOutput = 774,
    kWavOutputEnd = 775,
    kSaveBegin = 776,
    kSaveFrame = 777,
    kSaveEnd = 778,
    kRegisterAcmMessage = 779,
    kGetAudioTagName = 780,

    kDrawDibOpen = 801,
    kDrawDibClose = 802,
    kDrawDibDraw = 803,

    kWaveOpen = 820,
    kWaveRead = 821,
    kWaveClose = 822,
};

// A large buffer crosses as a run of slots, each with the address of one piece. The last piece
// holds the rest.
constexpr size_t kPieceSize = 32764;

constexpr size_t PieceCount(size_t bytes) {
    return (bytes + kPieceSize - 1) / kPieceSize;
}

// The pieces of a saved frame begin here, after unused slots.
constexpr size_t kSaveFramePieceSlot = 10;
// Those of a drawn frame, after its twelve arguments.
constexpr size_t kDrawPieceSlot = 12;

// The array of audio format tags has a word for each codec, and these.
constexpr size_t kSpareTagWords = 5;
