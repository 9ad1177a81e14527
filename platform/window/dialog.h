// Dialogs from templates, their keyboard handling, and the message box.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/controls.h"

enum : int { IDOK = 1, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO };
constexpr int kNoId = 0xFFFF;

// A dialog unit is a quarter of the width and an eighth of the height: two pixels each way.
constexpr SIZE kDialogBaseUnits = {8, 16};

struct DialogUnits {
    int x, y, width, height;
};

constexpr RECT MapDialogRect(const DialogUnits& units) {
    constexpr int kAcross = kDialogBaseUnits.cx / 4;
    constexpr int kDown = kDialogBaseUnits.cy / 8;
    return RECT::At(units.x * kAcross, units.y * kDown, units.width * kAcross,
                    units.height * kDown);
}

struct DialogItem {
    const char* className;
    int id;
    const char* text;
    DialogUnits place;
    uint32_t style;

    constexpr DialogItem With(uint32_t bits) const {
        return {className, id, text, place, style | bits};
    }
    constexpr DialogItem Without(uint32_t bits) const {
        return {className, id, text, place, style & ~bits};
    }
};

// The words that templates are written in. Buttons look right 13 units high, edits and drop-down
// lists 11, check boxes and radio buttons 9 to 11; a label shares the row of what it names.
// Arrow keys and radio buttons keep to a group, which every item but a radio button begins.
namespace item {

constexpr DialogItem Control(const char* className, int id, const char* text, DialogUnits place,
                             uint32_t style = 0) {
    return {className, id, text, place, WS_CHILD | WS_VISIBLE | WS_GROUP | style};
}
constexpr DialogItem Label(int id, const char* text, DialogUnits place, uint32_t style = SS_LEFT) {
    return Control(kStaticClass, id, text, place, style);
}
constexpr DialogItem Group(int id, const char* text, DialogUnits place) {
    return Control(kButtonClass, id, text, place, BS_GROUPBOX);
}
constexpr DialogItem Button(int id, const char* text, DialogUnits place,
                            uint32_t style = BS_PUSHBUTTON) {
    return Control(kButtonClass, id, text, place, WS_TABSTOP | style);
}
constexpr DialogItem Check(int id, const char* text, DialogUnits place) {
    return Button(id, text, place, BS_AUTOCHECKBOX);
}
constexpr DialogItem FirstRadio(int id, const char* text, DialogUnits place) {
    return Button(id, text, place, BS_AUTORADIOBUTTON);
}
constexpr DialogItem Radio(int id, const char* text, DialogUnits place) {
    return FirstRadio(id, text, place).Without(WS_GROUP);
}
constexpr DialogItem Edit(int id, DialogUnits place, uint32_t style = 0) {
    return Control(kEditClass, id, "", place, WS_TABSTOP | style);
}
constexpr DialogItem List(int id, DialogUnits place, uint32_t style = 0) {
    return Control(kListBoxClass, id, "", place, WS_TABSTOP | style);
}
constexpr DialogItem Combo(int id, DialogUnits place) {
    return Control(kComboBoxClass, id, "", place, WS_TABSTOP);
}

}  // namespace item

struct DialogTemplate {
    const char* caption;
    int width, height;                  // of the client area
    std::span<const DialogItem> items;  // in tab order
    uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
};

constexpr char kDialogClass[] = "Dialog";

// Non-zero when it has handled the message.
using DLGPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Modeless; visible when its style says so. Null when the class of an item is unknown.
HWND CreateDialog(const DialogTemplate& layout, HWND parent, DLGPROC procedure,
                  LPARAM parameter = 0, HINSTANCE instance = nullptr);
// Modal, and at first centred over its owner. Gives what EndDialog was given, or -1 on failure.
int DialogBox(const DialogTemplate& layout, HWND owner, DLGPROC procedure, LPARAM parameter = 0,
              HINSTANCE instance = nullptr);
// The dialog stays until its procedure has returned.
bool EndDialog(HWND dialog, int result);
// Handles and dispatches a message for the dialog or one of its controls. False for any other.
bool IsDialogMessage(HWND dialog, const MSG& message);

HWND GetDlgItem(HWND dialog, int id);
// The controls from the group's first one on.
std::vector<HWND> GetDlgGroup(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::string GetDlgItemText(HWND dialog, int id);
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
// Nothing unless the text is one number, with blanks around it at most.
std::optional<int> GetDlgItemInt(HWND dialog, int id, bool isSigned);
bool SetDlgItemInt(HWND dialog, int id, int value);
bool EnableDlgItem(HWND dialog, int id, bool enabled);
bool IsDlgButtonChecked(HWND dialog, int id);
void CheckDlgButton(HWND dialog, int id, bool checked);
// Unchecks the others from first to last.
void CheckRadioButton(HWND dialog, int first, int last, int id);
// As the Tab key does: an edit also selects its text.
void GotoDlgCtrl(HWND control);

enum : uint32_t {
    MB_OK = 0,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0x0F,
    MB_ICONMASK = 0xF0,
};

// The id of the label that holds a message box's text.
constexpr int kIdMessageText = 0xFFFE;

// Gives the button's id. Without an owner the active window owns it.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, uint32_t type);
// The 32 x 32 picture of an MB_ICON value; empty for any other.
Bitmap LoadMessageIcon(uint32_t icon);
