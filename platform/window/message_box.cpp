// The message box: a dialog built for its text, with an icon drawn here and a row of buttons.
#include <algorithm>

#include "platform/window/dialog.h"
#include "platform/window/drawing.h"

namespace {

struct BoxButton {
    int id;
    const char* text;
};

std::vector<BoxButton> ButtonsOf(uint32_t type) {
    switch (type & MB_TYPEMASK) {
        case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        default: return {{IDOK, "OK"}};
    }
}

void DrawSymbol(HDC dc, const char* symbol, COLORREF color, const RECT& rect) {
    SelectFont(dc, {.face = "Liberation Serif", .height = -22, .weight = FW_BOLD});
    SetTextColor(dc, color);
    DrawText(dc, symbol, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

Bitmap LoadMessageIcon(uint32_t icon) {
    constexpr SIZE kSize{32, 32};
    const RECT whole = RECT::At({0, 0}, kSize);
    const uint32_t kind = icon & MB_ICONMASK;
    if (kind != MB_ICONSTOP && kind != MB_ICONQUESTION && kind != MB_ICONEXCLAMATION &&
        kind != MB_ICONINFORMATION) {
        return {};
    }
    Bitmap bitmap = Bitmap::Create(kSize);
    MemoryDc dc(bitmap);
    switch (kind) {
        case MB_ICONSTOP:
            Ellipse(dc, whole.Inflated(-1, -1), kBlack, RGB(200, 0, 0));
            DrawSymbol(dc, "X", kWhite, whole);
            break;
        case MB_ICONQUESTION:
            Ellipse(dc, whole.Inflated(-1, -1), kBlack, kWhite);
            DrawSymbol(dc, "?", RGB(0, 0, 160), whole);
            break;
        case MB_ICONEXCLAMATION: {
            const POINT corners[] = {{16, 1}, {31, 30}, {1, 30}};
            Polygon(dc, corners, kBlack, RGB(255, 220, 0));
            DrawSymbol(dc, "!", kBlack, whole.Moved(0, 3));
            break;
        }
        default:
            Ellipse(dc, whole.Inflated(-1, -1), kBlack, kWhite);
            DrawSymbol(dc, "i", RGB(0, 0, 160), whole);
            break;
    }
    return bitmap;
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, uint32_t type) {
    constexpr int kMargin = 12;
    constexpr int kIconSize = 32;
    constexpr int kMaxTextWidth = 420;
    constexpr SIZE kButton{80, 26};
    constexpr int kGap = 8;
    const auto units = [](int pixels) { return (pixels + 1) / 2; };

    const Bitmap icon = LoadMessageIcon(type);
    const std::string body(text);
    const SIZE extent = GetTextExtent(Font{}, body, DT_WORDBREAK | DT_NOPREFIX, kMaxTextWidth);
    const int textLeft = icon ? kMargin * 2 + kIconSize : kMargin * 2;
    const int textTop =
        icon && extent.cy < kIconSize ? kMargin + (kIconSize - extent.cy) / 2 : kMargin;
    const int contentBottom = std::max(textTop + extent.cy, icon ? kMargin + kIconSize : 0);
    const std::vector<BoxButton> buttons = ButtonsOf(type);
    const int rowWidth = static_cast<int>(buttons.size()) * (kButton.cx + kGap) - kGap;
    const int width = std::max(textLeft + extent.cx + kMargin * 2, rowWidth + kMargin * 4);
    const int buttonTop = contentBottom + kMargin + 4;
    const int height = buttonTop + kButton.cy + kMargin;

    std::vector<DialogItem> items;
    int x = (width - rowWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i, x += kButton.cx + kGap) {
        const DialogUnits place{units(x), units(buttonTop), units(kButton.cx), units(kButton.cy)};
        items.push_back(item::Button(buttons[i].id, buttons[i].text, place,
                                     i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    }
    if (icon) {
        items.push_back(item::Label(kNoId, "", {units(kMargin), units(kMargin), 16, 16}, SS_ICON));
    }
    items.push_back(
        item::Label(kIdMessageText, body.c_str(),
                    {units(textLeft), units(textTop), units(extent.cx) + 2, units(extent.cy) + 1},
                    SS_LEFT | SS_NOPREFIX));
    const std::string title(caption);
    const DialogTemplate layout{title.c_str(), units(width), units(height), items};
    const bool hasCancel = std::ranges::any_of(buttons, [](auto& b) { return b.id == IDCANCEL; });
    const bool onlyOk = buttons.size() == 1;
    const auto procedure = [&](HWND box, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_INITDIALOG) {
            if (icon) SendDlgItemMessage(box, kNoId, STM_SETICON, 0, ParamOf(&icon));
            return 1;
        }
        if (message != WM_COMMAND) return 0;
        const Command command = CommandOf(wParam, lParam);
        if (command.id == IDCANCEL && !hasCancel) {
            if (onlyOk) EndDialog(box, IDOK);
            return 1;
        }
        if (command.id == IDOK || command.id == IDCANCEL || command.id == IDYES ||
            command.id == IDNO) {
            EndDialog(box, command.id);
        }
        return 1;
    };
    return DialogBox(layout, owner ? owner : GetActiveWindow(), procedure);
}
