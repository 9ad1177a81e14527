// The library's messages and its dialog font.
#include <charconv>
#include <cstring>

#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "prodcfg/product_table.h"

// Goes through ProductLibrary, so the string table is registered even if this is the first use of
// the library.
std::string ConfigText(int id) {
    std::string text = LoadString(ProductLibrary(), id);
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    return text;
}

int ShowConfigMessage(int id, bool fatal) {
    std::string text = ConfigText(id);
    if (fatal) {
        const std::string tail = ConfigText(kMsgFatalTail);
        // The tail gets only the room left within kMaxTextLength. kMsgNoResources has 38
        // characters, which leaves 89, so the tail of 30 fits whole. The min keeps the unsigned
        // subtraction from wrapping round.
        text += tail.substr(0, kMaxTextLength - std::min(kMaxTextLength, text.size()));
    }
    MessageBox(GetActiveWindow(), text, ConfigText(kMsgCaption),
               MB_OK | (fatal ? MB_ICONSTOP : MB_ICONEXCLAMATION));
    // QVCMATESEXEC returns this 0 directly as its own result for a program that was not started.
    return 0;
}

Font CreateConfigFont(HDC /*dc*/, int pointSize, bool bold, const char* face) {
    // QVCGETFONTINFO is told no size and writes up to 32 bytes, so this array must not be smaller.
    char settingsFace[32] = {};
    // Only the face is taken from the settings; the size is the caller's. At 96 pixels an inch, 8
    // points would give a height of -10, and a negative height measures the characters without the
    // leading.
    QVCGETFONTINFO(0, settingsFace, nullptr, nullptr, nullptr);
    // The screen's logical inch is the same for every device context here.
    return Font{face ? face : settingsFace, -(pointSize * kPixelsPerInch) / 72,
                bold ? FW_BOLD : FW_NORMAL};
}

int ExecErrorToMessage(int code) {
    switch (code) {
        case kExecOutOfMemory:
        case kExecNoMemory: return kMsgStartErrors;
        case kExecFileNotFound:
        case kExecPathNotFound: return kMsgStartErrors + 1;
        case kExecInvalidExe:
        case kExecUnknownType: return kMsgStartErrors + 2;
        case kExecWrongWindows:
        case kExecOs2Program:
        case kExecDos4Program: return kMsgStartErrors + 3;
        case kExecCompressed: return kMsgStartErrors + 4;
        case kExecRealMode: return kMsgStartErrors + 5;
        case kExecNeeds32Bit: return kMsgStartErrors + 6;
        case kExecInvalidDll: return kMsgStartErrors + 7;
        case kExecSecondInstance: return kMsgStartErrors + 12;
        // Codes without a case of their own get the text about sharing or network protection,
        // 19208.
        default: return kMsgStartErrors + 8;
    }
}
