// The rows of the product list and the library's string table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/system/module.h"
#include "prodcfg/prodcfg.h"

struct ProductRow {
    ProductId id;
    int16_t major;
    int16_t minor;  // hundredths
    char suffix;    // after the version; a blank for none
    int16_t firstYear;
    int16_t lastYear;  // 0: only the first
};

std::optional<ProductRow> FindProduct(ProductId id);

// The values that this release is configured with: the language code is the second.
constexpr int16_t kReleaseValues[] = {1, kReleaseLanguage, 0};

// String ids.
constexpr int kTitleFormatBase = 9000;
constexpr int kShortNameBase = 9100;
constexpr int kVersionNameBase = 9200;
constexpr int kDocumentTypeBase = 9400;
constexpr int kFontFace = 10300;
constexpr int kFontPointSize = 10301;
constexpr int kFontPitchAndFamily = 10302;
constexpr int kFontCharacterSet = 10303;
constexpr int kMsgFatalTail = 19002;
constexpr int kMsgNoResources = 19004;
constexpr int kMsgCaption = 19005;
constexpr int kMsgAboutShowing = 19006;
constexpr int kMsgBadIni = 19007;
constexpr int kMsgNoProgramFile = 19008;
constexpr int kFamilyName = 21018;

constexpr int kSwitchTitle = 10600;
constexpr int kProgramManagerText = 10601;
constexpr int kMateHint = 21000;
constexpr int kProgramManagerHint = 21014;
constexpr int kSwitchHint = 21017;
constexpr int kMsgStartErrors = 19200;
constexpr int kLogoFirstLine = 10902;
constexpr int kLogoSecondLine = 10903;

constexpr char kIniFile[] = "moxan.ini";

// The library's own instance, which holds its string table.
HINSTANCE ProductLibrary();
// The most characters that the library handles in one text.
constexpr size_t kMaxTextLength = 127;
// The text of that id, cut to kMaxTextLength.
std::string ConfigText(int id);

struct Font;
using HDC = struct DeviceContextHandle*;
// Shows the message as a warning, or in its fatal form with " unable to continue execution.";
// gives 0.
int ShowConfigMessage(int id, bool fatal);
// A font in the library's dialog font; the face of the settings unless one is given.
Font CreateConfigFont(HDC dc, int pointSize, bool bold, const char* face);
// The system's error codes for a program start that failed.
enum ExecError : int {
    kExecOutOfMemory = 0,
    kExecFileNotFound = 2,
    kExecPathNotFound = 3,
    kExecNoMemory = 8,
    kExecWrongWindows = 10,
    kExecInvalidExe = 11,
    kExecOs2Program = 12,
    kExecDos4Program = 13,
    kExecUnknownType = 14,
    kExecRealMode = 15,
    kExecSecondInstance = 16,
    kExecCompressed = 19,
    kExecInvalidDll = 20,
    kExecNeeds32Bit = 21,
};
// The message of a program start's error code.
int ExecErrorToMessage(int code);
