// The program's string table: every message, caption and format that it shows, by number.
#pragma once

#include <string>
#include <string_view>

#include "include/result_code.h"

// Numbers of the texts that are not result codes.
enum StringId : int {
    kStrConvertingFile = 24,
    kStrPalette666 = 26,
    kStrPalette332 = 27,
    kStrPalette676 = 28,
    kStrFrameClass = 30,
    kStrTitle = 31,
    kStrTrackVideo = 34,
    kStrTrackAudio = 35,
    kStrTrackInterleaving = 36,
    kStrPanelEscPrompt = 40,
    kStrAboutProducts = 43,
    kStrAboutProgram = 44,
    kStrBytesSmall = 45,
    kStrBytesKb = 46,
    kStrKHzOneDecimal = 48,
    kStrBits = 49,
    kStrStereo = 50,
    kStrJointStereo = 51,
    kStrFramesPerSecond = 52,
    kStrFrameCount = 53,
    kStrBitsAndSize = 54,
    kStrAudioAttributes = 56,
    kStrMono = 57,
    kStrWaveFormat = 58,
    kStrKHz = 59,
    kStrBarEscPrompt = 67,
    kStrLoad = 68,
    kStrSave = 69,
    kStrCurrentFrame = 70,
    kStrConvertingSection = 89,
    kStrDriveCount = 90,  // the entries follow it
    kStrPreferencesMenu = 211,
    kStrFrameRateCount = 200,  // the entries follow it
    kStrIniSection = 212,
    kStrKeyBeepDone = 213,
    kStrKeyToolTip = 214,
    kStrKeySaveWhenExit = 215,
    kStrKeyAbortWhenErr = 216,
    kStrKeyLogFile = 217,
    kStrKeyLogFileName = 218,
    kStrConverting = 220,
    kStrConversionFinished = 221,
    kStrRead = 222,
    kStrWrite = 223,
    kStrFailureToWrite = 224,
    kStrEndedByUser = 225,
    kStrErrorOccurred = 226,
    kStrStartingTime = 227,
    kStrFinishingTime = 228,
    kStrVariable = 230,
    kStrKbPerSecond = 231,
    kStrKbitsPerSecond = 232,
    kStrDualChannel = 233,
    kStrConversionComplete = 240,
    kStrAskAbort = 241,
    kStrAskReplaceFile = 242,
    kStrReadOnlyDrive = 243,
    kStrAskReplaceFiles = 244,
    kStrInvalidRange = 245,
    kStrOddSize = 246,
    kStrErrorsOccurred = 247,
    kStrRateWarning = 248,
    kStrBitrateLayer1 = 251,
    kStrBitrateLayer2 = 252,
    kStrLogName = 271,
    kStrHelpName = 272,
    kStrProductsHelp = 273,
    kStrTempVideo = 274,
    kStrTempAudio = 275,
    kStrTempPcm = 276,
    kStrDataDirectory = 279,
    kStrSavedList = 280,
    kStrNoAudio = 281,
    kStrNoCompression = 3000,
    kStrRgbDepth = 3001,
    kStrCompressedRgbDepth = 3002,
    kStrOtherBits = 3003,
    kStrAdpcm = 3004,
    kStrUnknownCompression = 3005,
    kStrPcm = 3006,
};

// Empty for a number without a text.
std::string_view LoadResString(int id);

// The directory, a slash when it has none at its end, and the text.
std::string MakeDestPath(std::string_view directory, int id);
