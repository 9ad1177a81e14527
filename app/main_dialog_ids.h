// The control ids of the main dialog: its list, destination and tabs, and the controls of the four
// conversion pages, whose rules and windows both name them. The numbers are kept as they are:
// scripts that drive the program and the help's context numbers follow them.
#pragma once

// Outside the pages.
enum MainControl : int {
    kIdSourceGroup = 1214,
    kIdFileList = 1208,
    kIdInfo = 1202,
    kIdScratch = 1203,
    kIdLoad = 1209,
    kIdSave = 1210,
    kIdSelect = 1211,
    kIdRemove = 1212,
    kIdRemoveAll = 1213,
    kIdDestinationGroup = 1257,
    kIdSameDirectory = 1255,
    kIdAnotherDirectory = 1256,
    kIdDirectory = 1254,
    kIdBrowse = 1253,
};

// The toolbar above the destination.
enum ToolbarId : int { kToolConvert = 1000, kToolHelp = 1001, kToolExit = 1002, kToolLogo = 1003 };

// The tab buttons; the pages' own controls follow.
enum TabButton : int {
    kTabAvi = 9900,
    kTabWav = 9901,
    kTabMpeg = 9902,
    kTabMp2 = 9903,
    kTabNothing = 9904,
    kTabConverting = 9905,
};

// AVI --> MPEG.
enum AviPageControl : int {
    kIdAviVideoGroup = 101,
    kIdAviFrameRateLabel = 102,
    kIdAviFrameRate = 103,
    kIdAviKeepAspect = 104,
    kIdAviWidthLabel = 105,
    kIdAviWidth = 106,
    kIdAviWidthSpin = 107,
    kIdAviHeightLabel = 108,
    kIdAviHeight = 109,
    kIdAviHeightSpin = 110,
    kIdAviPixelsLabel = 111,
    kIdAviDataRateLabel = 112,
    kIdAviDataRate = 113,
    kIdAviDataRateSpin = 114,
    kIdAviDataRateUnit = 115,
    kIdAviAudioGroup = 120,
    kIdAviLayerLabel = 121,
    kIdAviLayer1 = 125,
    kIdAviLayer2 = 126,
    kIdAviModeLabel = 127,
    kIdAviStereo = 128,
    kIdAviJointStereo = 129,
    kIdAviBitRateLabel = 130,
    kIdAviBitRate = 131,
    kIdAviBitRateSpin = 132,
    kIdAviBitRateUnit = 133,
};

// WAV --> MP2.
enum WavPageControl : int {
    kIdWavAudioGroup = 202,
    kIdWavLayerLabel = 203,
    kIdWavLayer1 = 204,
    kIdWavLayer2 = 205,
    kIdWavModeLabel = 206,
    kIdWavStereo = 207,
    kIdWavJointStereo = 208,
    kIdWavBitRate = 209,
    kIdWavBitRateSpin = 210,
    kIdWavBitRateUnit = 211,
    kIdWavBitRateLabel = 250,
};

// MPEG --> AVI.
enum MpegPageControl : int {
    kIdMpegVideoGroup = 301,
    kIdMpegFrameRateLabel = 302,
    kIdMpegFrameRate = 303,
    kIdMpegFrameRateSpin = 304,
    kIdMpegFrameRateUnit = 305,
    kIdMpegKeepAspect = 306,
    kIdMpegWidthLabel = 307,
    kIdMpegWidth = 308,
    kIdMpegWidthSpin = 309,
    kIdMpegHeightLabel = 310,
    kIdMpegHeight = 311,
    kIdMpegHeightSpin = 312,
    kIdMpegInterleave = 313,
    kIdMpegPackEveryLabel = 314,
    kIdMpegPackEvery = 315,
    kIdMpegPackEverySpin = 316,
    kIdMpegPackEveryUnit = 317,
    kIdMpegDriveLabel = 318,
    kIdMpegDrive = 319,
    kIdMpegRateLimit = 320,
    kIdMpegDataRate = 321,
    kIdMpegDataRateSpin = 322,
    kIdMpegDataRateUnit = 323,
    kIdMpegPad = 324,
    kIdMpegAudio = 325,
    kIdMpegVideo = 326,
    kIdMpegOutputGroup = 327,
};

// MP2 --> WAV. The media library enables 405 to 418 by what the chosen format offers.
enum Mp2PageControl : int {
    kIdMp2FormatGroup = 401,
    kIdMp2FormatLabel = 402,
    kIdMp2Format = 403,
    kIdMp2RateGroup = 404,
    kIdMp2Rate11 = 405,
    kIdMp2Rate22 = 406,
    kIdMp2Rate44 = 407,
    kIdMp2RateUser = 408,
    kIdMp2UserRate = 409,
    kIdMp2UserRateUnit = 410,
    kIdMp2ChannelsGroup = 411,
    kIdMp2Mono = 412,
    kIdMp2Stereo = 413,
    kIdMp2SizeGroup = 414,
    kIdMp2Bits8 = 415,
    kIdMp2Bits16 = 416,
    kIdMp2BitsOther = 417,
    kIdMp2OtherBits = 418,
};

// "Nothing Selected" and "Converting".
enum OtherPageControl : int {
    kIdNothingText = 501,
    kIdStatusLabel = 601,
    kIdStatusList = 602,
    kIdPreviewGroup = 604,
    kIdPreviewHost = 605,
    kIdViewFrame = 606,
};
