// The library's messages and its dialog font.
#include <charconv>
#include <cstring>

#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "prodcfg/product_table.h"

std::string ConfigText(int id) {
    std::string text = LoadString(ProductLibrary(), id);
    if (text.size() > 127) text.resize(127);
    return text;
}

int ShowConfigMessage(int id, bool fatal) {
    std::string text = ConfigText(id);
    if (fatal) {
        const std::string tail = ConfigText(kMsgFatalTail);
        text += tail.substr(0, 127 - std::min<size_t>(127, text.size()));
    }
    MessageBox(GetActiveWindow(), text, ConfigText(kMsgCaption),
               MB_OK | (fatal ? MB_ICONSTOP : MB_ICONEXCLAMATION));
    return 0;
}

Font CreateConfigFont(HDC /*dc*/, int pointSize, bool bold, const char* face) {
    char settingsFace[32] = {};
    QVCGETFONTINFO(0, settingsFace, nullptr, nullptr, nullptr);
    // The screen's logical inch is the same for every device context here.
    return Font{face ? face : settingsFace, -(pointSize * kPixelsPerInch) / 72,
                bold ? FW_BOLD : FW_NORMAL};
}

int ExecErrorToMessage(int code) {
    switch (code) {
        case 0:
        case 8: return kMsgStartErrors;
        case 2:
        case 3: return kMsgStartErrors + 1;
        case 11:
        case 14: return kMsgStartErrors + 2;
        case 10:
        case 12:
        case 13: return kMsgStartErrors + 3;
        case 19: return kMsgStartErrors + 4;
        case 15: return kMsgStartErrors + 5;
        case 21: return kMsgStartErrors + 6;
        case 20: return kMsgStartErrors + 7;
        case 16: return kMsgStartErrors + 12;
        default: return kMsgStartErrors + 8;
    }
}
