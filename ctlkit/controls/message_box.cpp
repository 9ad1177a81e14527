// The library's message box: an icon, a message and an optional detail text, and one to three
// buttons of the standard sets, in a dialog that sizes itself to its texts.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/shared.h"
#include "platform/system/module.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/resources.h"

namespace {

enum : int {
    kIdFrame = 9991,
    kIdIconPlace = 101,
    kIdTextPlace = 102,
    kIdFirstButton = 105,
};
// The first of seven consecutive string ids, in the order of the results in InitMessageBox.
constexpr int kButtonTextIds = 7001;
constexpr size_t kMaxBoxes = 20;
constexpr int kTextGap = 12;
constexpr int kIconRoom = 48;
constexpr int kIconTextHeight = 36;
constexpr int kButtonRowIndent = 36;  // the button row starts this far right of the icon

constexpr DialogItem kItems[] = {
    item::Control(kGroupFrameClass, kIdFrame, "", {6, 6, 228, 157}),
    item::Label(kIdIconPlace, "", {12, 12, 34, 34}),
    item::Label(kIdTextPlace, "", {55, 12, 170, 34}),
    item::Button(kIdFirstButton, "", {12, 138, 40, 14}),
    item::Button(kIdFirstButton + 1, "", {62, 138, 40, 14}),
    item::Button(kIdFirstButton + 2, "", {112, 138, 40, 14}),
};
constexpr DialogTemplate kLayout{"", 240, 169, kItems};

// Button texts by their result codes 1 to 7.
std::array<std::string, 8> buttonTexts;

// What one open box needs from its start to its end. QV_SHOWMESSAGE fills in the parameters,
// Layout adds the measured places and the result of each button, and Paint and the dialog
// procedure read them. The parameters are a copy, so texts loaded into them leave the caller's
// structure unchanged.
struct MessageBlock {
    HWND dialog = nullptr;
    int16_t value = 0;
    int results[3] = {};
    Bitmap icon;
    POINT iconAt;
    RECT text;
    RECT detail;
    bool textOneLine = false;
    bool detailOneLine = false;
    bool painted = false;
    MessageBoxParams params;
};

// An empty pointer marks a free slot. Several boxes can be open at once, because a modal dialog
// handles messages while it waits and one of them may open another box.
std::array<std::unique_ptr<MessageBlock>, kMaxBoxes> blocks;

// Finds nothing until Layout has stored the dialog's handle; the dialog procedure then leaves
// painting and commands unhandled.
MessageBlock* BlockOf(HWND dialog) {
    for (const auto& block : blocks) {
        if (block && block->dialog == dialog) return block.get();
    }
    return nullptr;
}

// Only the low four bits choose the set, and unknown values fall back to a single OK. The order is
// the order of the buttons from left to right.
std::vector<int> ButtonSet(int set) {
    switch (set & 15) {
        case 1: return {IDOK, IDCANCEL};
        case 2: return {IDABORT, IDRETRY, IDIGNORE};
        case 3: return {IDYES, IDNO, IDCANCEL};
        case 4: return {IDYES, IDNO};
        case 5: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

uint32_t IconType(int icon) {
    switch (icon) {
        case 16: return MB_ICONSTOP;
        case 32: return MB_ICONQUESTION;
        case 48: return MB_ICONEXCLAMATION;
        case 64: return MB_ICONINFORMATION;
        default: return 0;
    }
}

// Loads a text by its id into its buffer; false when it cannot be loaded.
bool LoadInto(HINSTANCE module, int id, char (&buffer)[256]) {
    // Id 0 means that the caller has already put the text into the buffer.
    if (id == 0) return true;
    const std::string text = LoadString(module, id);
    if (text.empty()) return false;
    // Longer texts are cut to 255 characters, which leaves room for the closing zero.
    const size_t length = std::min(text.size(), sizeof buffer - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    return true;
}

// Stops at the end of the buffer, so a caller's text that fills it without a closing zero can
// still be read. The view points into the buffer and is valid only as long as the block.
std::string_view TextOf(const char (&buffer)[256]) {
    return {buffer, strnlen(buffer, sizeof buffer)};
}

// Used for measuring in Layout and for drawing in Paint. Both must use the same font, or the texts
// would not fit their places.
Font ButtonFont() {
    return Font{};
}

// Measures the template's controls, then sizes everything from the top down: message, detail,
// buttons, frame, window. On false a text could not be loaded, and the caller ends the dialog.
bool Layout(HWND dialog, MessageBlock& block) {
    block.dialog = dialog;
    MessageBoxParams& params = block.params;
    params.caption[sizeof params.caption - 1] = 0;
    SetWindowText(dialog, params.caption);

    const std::vector<int> results = ButtonSet(params.buttons);
    // Size and gap must be read before the loop below, which destroys the second button when the
    // set has only one.
    const RECT first = GetWindowPlacement(GetDlgItem(dialog, kIdFirstButton));
    const int gap = GetWindowPlacement(GetDlgItem(dialog, kIdFirstButton + 1)).left - first.right;
    for (size_t i = 0; i < 3; ++i) {
        const HWND button = GetDlgItem(dialog, kIdFirstButton + static_cast<int>(i));
        if (i < results.size()) {
            block.results[i] = results[i];
            SetWindowText(button, buttonTexts[static_cast<size_t>(results[i])]);
        } else {
            DestroyWindow(button);
        }
    }

    block.icon = LoadMessageIcon(IconType(params.icon));
    const RECT iconPlace = GetWindowPlacement(GetDlgItem(dialog, kIdIconPlace));
    const RECT textPlace = GetWindowPlacement(GetDlgItem(dialog, kIdTextPlace));
    block.iconAt = iconPlace.Origin();
    // Without an icon the text starts where the icon would have been and gains its room.
    const int textLeft = iconPlace.left + (block.icon ? kIconRoom : 0);
    const int width = textPlace.right - textLeft;

    if (!LoadInto(params.textModule, params.textId, params.text)) return false;
    const Font font = ButtonFont();
    const std::string_view text = TextOf(params.text);
    const int wrapped =
        GetTextExtent(font, text, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS, width).cy;
    const int oneLine = GetTextExtent(font, text, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS).cy;
    // If the text wrapped to the available width is no higher than one line, Paint may centre it
    // on a single line.
    block.textOneLine = oneLine >= wrapped;
    int bottom = textPlace.top + wrapped;
    // Keeps the detail and the buttons clear of the icon: beside an icon, a text 16 pixels high
    // still gets 36.
    if (block.icon) bottom = std::max(bottom, textPlace.top + kIconTextHeight);
    block.text = {textLeft, textPlace.top, textPlace.right, bottom};

    int last = block.text.bottom;
    block.detail = {};
    // Here -1 means no detail at all, while 0 means a detail text that the caller supplied in the
    // buffer.
    if (params.detailId != -1) {
        if (!LoadInto(params.detailModule, params.detailId, params.detail)) return false;
        const std::string_view detail = TextOf(params.detail);
        const int detailWidth = textPlace.right - iconPlace.left;
        const int detailHeight =
            GetTextExtent(font, detail, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS, detailWidth).cy;
        // The line height of the message serves here too, as both texts use one font.
        block.detailOneLine = oneLine >= detailHeight;
        const int top = block.text.bottom + kTextGap;
        block.detail = {iconPlace.left, top, textPlace.right, top + detailHeight};
        last = block.detail.bottom;
    }

    // The buttons, centred in a row below the texts.
    const int buttonsTop = last + kTextGap;
    const int count = static_cast<int>(results.size());
    // Three buttons of 60 pixels with gaps of 15 take 3 * 60 + 2 * 15 = 210. In a row from 48 to
    // 348, the first then starts at 48 + (300 - 210) / 2 = 93.
    const int rowWidth = count * first.Width() + (count - 1) * gap;
    const int rowLeft = iconPlace.left + kButtonRowIndent;
    const int left = rowLeft + (textPlace.right - rowLeft - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        MoveWindow(GetDlgItem(dialog, kIdFirstButton + i),
                   RECT::At({left + i * (first.Width() + gap), buttonsTop}, first.Size()));
    }

    // The frame keeps as much room below the buttons as above the text.
    const HWND frame = GetDlgItem(dialog, kIdFrame);
    RECT frameRect = GetWindowPlacement(frame);
    const int margin = textPlace.top - frameRect.top;
    const int frameBottom = buttonsTop + first.Height() + margin;
    // The room below the frame must be measured before the frame's bottom is replaced by its new
    // value.
    const int below = GetClientRect(dialog).bottom - frameRect.bottom;
    frameRect.bottom = frameBottom;
    MoveWindow(frame, frameRect);
    const SIZE client{GetClientRect(dialog).Width(), frameBottom + below};
    const RECT placement = GetWindowPlacement(dialog);
    MoveWindow(dialog, RECT::At(placement.Origin(), AdjustWindowSize(client, kLayout.style)));

    // These two controls only marked places. They go once everything is measured, because Paint
    // draws the icon and the text there itself.
    DestroyWindow(GetDlgItem(dialog, kIdIconPlace));
    DestroyWindow(GetDlgItem(dialog, kIdTextPlace));
    return true;
}

void Paint(HWND dialog, const MessageBlock& block) {
    WindowDc dc(dialog);
    SelectFont(dc, ButtonFont());
    SetTextColor(dc, kBlack);
    if (block.icon) DrawBitmap(dc, block.iconAt, block.icon);
    // Layout measured with these same flags; a change here needs the same change there.
    const uint32_t common = DT_NOPREFIX | DT_EXPANDTABS;
    DrawText(dc, TextOf(block.params.text), block.text,
             common | (block.textOneLine ? DT_SINGLELINE | DT_CENTER | DT_VCENTER : DT_WORDBREAK));
    if (block.params.detailId != -1) {
        DrawText(dc, TextOf(block.params.detail), block.detail,
                 common | (block.detailOneLine ? DT_SINGLELINE | DT_CENTER : DT_WORDBREAK));
    }
}

}  // namespace

// Must succeed before the first box is shown, or buttons would lack their texts. It also empties
// the slots, so it must not run while a box is open, as the dialog still uses its block.
bool InitMessageBox() {
    for (auto& block : blocks) block.reset();
    // The order of the string ids, which differs from that of the codes: 7001 goes to IDABORT,
    // code 3, and 7004 to IDOK, code 1.
    static constexpr int kResults[] = {IDABORT, IDRETRY, IDIGNORE, IDOK, IDCANCEL, IDYES, IDNO};
    for (int i = 0; i < 7; ++i) {
        std::string text = controls::ControlString(kButtonTextIds + i);
        if (text.empty()) return false;
        if (text.size() > 15) text.resize(15);
        buttonTexts[static_cast<size_t>(kResults[i])] = std::move(text);
    }
    return true;
}

MOXAN_EXPORT LRESULT ERRMSGDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto* block = reinterpret_cast<MessageBlock*>(lParam);
            // Ending with 0 makes QV_SHOWMESSAGE return 0, which no button can give.
            if (!Layout(dialog, *block)) EndDialog(dialog, 0);
            return 1;
        }
        case WM_PAINT: {
            MessageBlock* block = BlockOf(dialog);
            if (!block) return 0;
            Paint(dialog, *block);
            if (!block->painted) {
                block->painted = true;
                if (block->params.notify) block->params.notify(1);
            }
            return 1;
        }
        case WM_COMMAND: {
            const Command command = CommandOf(wParam, lParam);
            MessageBlock* block = BlockOf(dialog);
            if (!block) return 0;
            // The button's place in the row selects its result: in a Yes and No box, id 106 gives
            // results[1], which is IDNO.
            if (command.id >= kIdFirstButton && command.id < kIdFirstButton + 3) {
                EndDialog(dialog, block->results[command.id - kIdFirstButton]);
                return 1;
            }
            // Windows sends this for the Escape key, so IDCANCEL can come back from a box without
            // a Cancel button too.
            if (command.id == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return 1;
            }
            return 0;
        }
        default: return 0;
    }
}

// Returns the code of the chosen button, or 0 when there are no parameters, when all 20 slots are
// in use or when the dialog fails. The callback gets 0 before the dialog opens, 1 after its first
// painting and 1 again once it has closed, so it must accept a repeated 1.
MOXAN_EXPORT int16_t QV_SHOWMESSAGE(int16_t value, HWND owner, MessageBoxParams* params) {
    if (!params) return 0;
    const auto free = std::ranges::find_if(blocks, [](const auto& entry) { return !entry; });
    if (free == blocks.end()) return 0;
    *free = std::make_unique<MessageBlock>();
    MessageBlock* block = free->get();
    block->params = *params;
    block->value = value;
    if (params->notify) params->notify(0);
    RegisterGroupFrameClass();
    DialogTemplate layout = kLayout;
    // Returns only when the box has closed. The block must live until then, so its slot is freed
    // afterwards.
    const int result =
        DialogBox(layout, owner ? owner : GetActiveWindow(), ERRMSGDLGPROC, ParamOf(block));
    if (params->notify) params->notify(1);
    free->reset();
    return static_cast<int16_t>(result < 0 ? 0 : result);
}
