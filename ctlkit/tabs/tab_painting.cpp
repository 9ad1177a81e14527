// How a tab dialog looks: the panel's frame, the tabs standing on the strip, the scroll buttons
// and the focus, all drawn by the engine as the dialog's owner-drawn buttons.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ctlkit/tabs/tab_engine.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"

namespace {

constexpr int kTabCorner = 4;
constexpr int kMaxDrawnLabel = 79;

// The scroll buttons' arrows, by their icon numbers.
enum : int { kIconLeft = 120, kIconRight = 121, kIconRightOff = 122, kIconLeftOff = 123 };
constexpr std::string_view kArrowLeft[] = {
    "            ", "            ", "            ", "            ", "            ",
    "       #    ", "      ##    ", "     ###    ", "    ####    ", "   #####    ",
    "    ####    ", "     ###    ", "      ##    ", "       #    ",
};
constexpr std::string_view kArrowLeftOff[] = {
    "            ", "            ", "            ", "            ", "            ",
    "       +    ", "      ++o   ", "     +++o   ", "    ++++o   ", "   +++++o   ",
    "    ++++o   ", "     +++o   ", "      ++o   ", "       +o   ",
};

Bitmap Mirrored(std::span<const std::string_view> rows) {
    std::vector<std::string> flipped;
    for (const std::string_view row : rows) flipped.emplace_back(row.rbegin(), row.rend());
    std::vector<std::string_view> views(flipped.begin(), flipped.end());
    return Bitmap::FromArt(views);
}

const Bitmap& ArrowIcon(int id) {
    static const Bitmap icons[] = {Bitmap::FromArt(kArrowLeft), Mirrored(kArrowLeft),
                                   Mirrored(kArrowLeftOff), Bitmap::FromArt(kArrowLeftOff)};
    return icons[std::clamp(id - kIconLeft, 0, kIconLeftOff - kIconLeft)];
}

}  // namespace

void TabEngine::Paint(HWND dialog, TabDialogRecord& record) {
    {
        WindowDc dc(dialog);
        const auto [L, T, R, B] = record.panel;
        Polyline(dc, kBlack, {{L, T}, {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
        Polyline(dc, kWhite, {{L + 1, T}, {L + 1, B - 1}});
        Polyline(dc, kWhite, {{L + 2, T}, {L + 2, B - 2}});
        Polyline(dc, kGray, {{L + 3, B - 3}, {R - 1, B - 3}});
        Polyline(dc, kGray, {{L + 2, B - 2}, {R - 1, B - 2}});
        Polyline(dc, kGray, {{R - 3, T}, {R - 3, B - 3}});
        Polyline(dc, kGray, {{R - 2, T}, {R - 2, B - 3}});
    }
    if (record.visible == 1 && record.active > 0 && record.tabs[0].label[0] == 0) {
        const HWND button = GetDlgItem(dialog, record.tabs[0].buttonId);
        ParkTab(button, false);
        ShowWindow(button, false);
        DrawStripEdge(record);
    }
    painted_ = true;
}

void TabEngine::DrawStripEdge(TabDialogRecord& record) {
    WindowDc dc(record.dialog);
    const RECT strip{record.panel.left, record.panel.top - tabHeight_, record.panel.right,
                     record.panel.top};
    const auto [l, t, r, b] = strip;
    Polyline(dc, kBlack,
             {{l, b - 1}, {l, t + kTabCorner}, {l + 4, t}, {r - 5, t}, {r - 1, t + 4}, {r - 1, b}});
    Polyline(dc, kWhite, {{l + 1, b}, {l + 1, t + 4}, {l + 4, t + 1}, {r - 4, t + 1}});
    Polyline(dc, kWhite, {{l + 2, b}, {l + 2, t + 4}, {l + 4, t + 2}, {r - 5, t + 2}});
    Polyline(dc, kGray, {{r - 4, t + 2}, {r - 2, t + 4}, {r - 2, b}});
    Polyline(dc, kGray, {{r - 5, t + 2}, {r - 3, t + 4}, {r - 3, b}});
}

void TabEngine::DrawTab(const TabDialogRecord& record, int index, HDC dc, const RECT& rect,
                        bool selected, bool disabled) {
    const auto [l, t, r, b] = rect;
    const bool first = index == record.firstVisible;
    const bool last = index == record.firstVisible + record.visible - 1;
    const bool arrows = record.arrowWidth != 0;
    const int c = first && !arrows ? -1 : -3;
    FillRect(dc, rect, kButtonFace);
    if (selected) {
        const bool shortRight = arrows || !last;
        Polyline(dc, kBlack,
                 {{l, b + c},
                  {l, t + 4},
                  {l + 4, t},
                  {r - 5, t},
                  {r - 1, t + 4},
                  {r - 1, shortRight ? b - 2 : b}});
        if (arrows || !first) Polyline(dc, kWhite, {{l, b - 2}, {l, b}});
        Polyline(dc, kWhite, {{l + 1, b - 1}, {l + 1, t + 4}, {l + 4, t + 1}, {r - 4, t + 1}});
        Polyline(dc, kWhite, {{l + 2, b - 1}, {l + 2, t + 4}, {l + 4, t + 2}, {r - 5, t + 2}});
        Polyline(dc, kWhite, {{l + 3, t + 4}, {l + 5, t + 2}});
        if (shortRight) Polyline(dc, kWhite, {{r - 2, b - 1}, {r - 1, b - 1}, {r - 1, b - 3}});
        Polyline(dc, kGray, {{r - 4, t + 2}, {r - 2, t + 4}, {r - 2, shortRight ? b - 1 : b}});
        Polyline(dc, kGray, {{r - 5, t + 2}, {r - 3, t + 4}, {r - 3, b}});
        Polyline(dc, kGray, {{r - 5, t + 3}, {r - 3, t + 5}});
        for (int k = 0; k < 3; ++k) {
            Polyline(dc, kLightGray, {{l + 3, b - 3 + k}, {r - 3, b - 3 + k}});
        }
    } else {
        const bool openRight = last && !arrows;
        Polyline(dc, kWhite, {{l, b - 2}, {r, b - 2}});
        Polyline(dc, kWhite, {{l, b - 1}, {r, b - 1}});
        Polyline(dc, kWhite, {{l + 1, b - 4}, {l + 1, t + 4}, {l + 4, t + 1}, {r - 4, t + 1}});
        Polyline(dc, kBlack,
                 {{l, b + c},
                  {l, t + 4},
                  {l + 4, t},
                  {r - 5, t},
                  {r - 1, t + 4},
                  {r - 1, b - 3},
                  {l, b - 3}});
        if (openRight) Polyline(dc, kBlack, {{r - 1, b - 2}, {r - 1, b}});
        Polyline(dc, kGray, {{r - 4, t + 2}, {r - 2, t + 4}, {r - 2, b - 3}});
        if (openRight) Polyline(dc, kGray, {{r - 2, b - 1}, {r - 2, b}});
        Polyline(dc, kLightGray, {{l + 2, b - 4}, {l + 2, t + 4}, {l + 4, t + 2}, {r - 5, t + 2}});
        Polyline(dc, kLightGray, {{l + 3, t + 4}, {l + 5, t + 2}});
        Polyline(dc, kLightGray, {{r - 5, t + 2}, {r - 3, t + 4}, {r - 3, b - 3}});
        Polyline(dc, kLightGray, {{r - 5, t + 3}, {r - 3, t + 5}});
    }
    const HWND button = GetDlgItem(record.dialog, record.tabs[index].buttonId);
    const std::string label = GetWindowText(button).substr(0, kMaxDrawnLabel);
    SelectFont(dc, selected ? bold_ : normal_);
    SetTextColor(dc, disabled ? kGray : kBlack);
    DrawText(dc, label, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int TabEngine::DrawItem(TabDialogRecord& record, const DRAWITEMSTRUCT& item) {
    if (item.itemID == -1) return 0;
    if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return 0;
    const auto [l, t, r, b] = item.rcItem;
    const HDC dc = item.hDC;
    if (item.CtlID == kTabScrollLeftId || item.CtlID == kTabScrollRightId) {
        FillRect(dc, item.rcItem, kButtonFace);
        const bool left = item.CtlID == kTabScrollLeftId;
        if (left) {
            Polyline(dc, kBlack, {{l, t + 1}, {l, b}});
            Polyline(dc, kBlack, {{l + 1, t}, {r - 1, t}});
            Polyline(dc, kBlack, {{r - 1, t + 1}, {r - 1, b - 3}, {l, b - 3}});
            Polyline(dc, kWhite, {{l + 1, b - 4}, {l + 1, t + 1}, {r - 1, t + 1}});
            Polyline(dc, kWhite, {{l + 1, b - 2}, {r, b - 2}});
            Polyline(dc, kWhite, {{l + 1, b - 1}, {r, b - 1}});
            Polyline(dc, kGray, {{r - 2, t + 2}, {r - 2, b - 3}});
        } else {
            Polyline(dc, kGray, {{r - 2, t + 2}, {r - 2, b}});
            Polyline(dc, kBlack, {{r - 1, t + 1}, {r - 1, b}});
            Polyline(dc, kBlack, {{l + 1, t}, {r - 1, t}});
            Polyline(dc, kBlack, {{l, t + 1}, {l, b - 3}, {r - 1, b - 3}});
            Polyline(dc, kWhite, {{l + 1, b - 4}, {l + 1, t + 1}, {r - 1, t + 1}});
            Polyline(dc, kWhite, {{l, b - 2}, {r - 1, b - 2}});
            Polyline(dc, kWhite, {{l, b - 1}, {r - 2, b - 1}});
        }
        const bool enabled =
            left ? record.firstVisible > 0 : record.firstVisible + record.visible != record.active;
        const int icon =
            left ? (enabled ? kIconLeft : kIconLeftOff) : (enabled ? kIconRight : kIconRightOff);
        DrawBitmap(dc, {(r - l) / 2 - 6, (b - t) / 2 - 10}, ArrowIcon(icon));
        return 1;
    }
    int index = -1;
    for (int i = 0; i < record.active; ++i) {
        if (record.tabs[i].buttonId == item.CtlID) index = i;
    }
    if (index < 0) return 0;
    const bool disabled = flavor_.grayByItemState ? (item.itemState & ODS_DISABLED) != 0
                                                  : !IsWindowEnabled(item.hwndItem);
    if (item.itemAction & ODA_DRAWENTIRE) {
        DrawTab(record, index, dc, item.rcItem, index == record.current, disabled);
        if (index == record.current && (item.itemState & ODS_FOCUS)) {
            const std::string label = GetWindowText(item.hwndItem);
            std::string bare;
            for (const char character : label) {
                if (character != '&') bare += character;
            }
            const SIZE text = GetTextExtent(bold_, bare);
            const int left = (r - l - (text.cx + 2)) / 2;
            const int top = (tabHeight_ - text.cy) / 2 + 1;
            DrawFocusRect(dc, RECT::At(left, top, text.cx + 2, text.cy + 1));
        }
        return 1;
    }
    if (item.itemAction & ODA_SELECT) return 1;
    // Focus moving to a tab switches to its page.
    if (index != record.current) {
        const int former = record.current;
        SendMessage(record.dialog, WM_COMMAND, item.CtlID, 0);
        if (former != kNoTab && former < record.tabCount) {
            const HWND formerButton = GetDlgItem(record.dialog, record.tabs[former].buttonId);
            SetWindowStyle(formerButton, GetWindowStyle(formerButton) & ~WS_TABSTOP);
            if (former >= record.firstVisible && former < record.firstVisible + record.visible) {
                WindowDc formerDc(formerButton);
                DrawTab(record, former, formerDc, GetClientRect(formerButton), false,
                        !IsWindowEnabled(formerButton));
            }
        }
    }
    DRAWITEMSTRUCT entire = item;
    entire.itemAction = ODA_DRAWENTIRE;
    DrawItem(record, entire);
    if (item.itemState & ODS_FOCUS) {
        SetWindowStyle(item.hwndItem, GetWindowStyle(item.hwndItem) | WS_TABSTOP);
    }
    return 1;
}
