// Dialogs: built from templates, run modal or modeless, with the keyboard handling of the dialog
// manager.
#include "platform/window/dialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/system/text.h"
#include "platform/window/drawing.h"
#include "platform/window/host.h"
#include "platform/window/shell.h"

namespace {

// A message that asks for nothing by itself: EndDialog posts it so that GetMessage returns and the
// loop in DialogBox tests `ended` again.
constexpr UINT kWakeMessage = 0;

// Kept with the dialog's window as its extra data. CreateDialogWindow fills in the procedure,
// DialogBox sets `modal`, and EndDialog sets `ended` and `result`. The -1 stands as DialogBox's
// answer when its loop stops without EndDialog, as on a quit message.
struct DialogState {
    DLGPROC procedure;
    bool modal = false;
    bool ended = false;
    int result = -1;
};

// By the control's own style: a dialog is set up before it is shown.
bool CanTakeFocus(HWND control) {
    return (GetWindowStyle(control) & WS_VISIBLE) && IsWindowEnabled(control);
}

// Narrower than CanTakeFocus: the arrow keys may reach a control without WS_TABSTOP, but Tab
// passes it by.
bool IsTabStop(HWND control) {
    return (GetWindowStyle(control) & WS_TABSTOP) && CanTakeFocus(control);
}

// The dialog's own child that holds the window.
HWND DirectChild(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog) window = GetParent(window);
    // Null when the window is the dialog itself or lies outside it. The climb matters when the
    // focus is in a window nested inside a control, since the lists searched with the result hold
    // direct children.
    return window;
}

// Goes round the children in creation order, or in reverse, from the one that holds `from`. The
// last step comes back to the start, so a sole tab stop is its own successor. Null when the dialog
// has no tab stop.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> controls = GetChildWindows(dialog);
    if (backwards) std::ranges::reverse(controls);
    const auto start = std::ranges::find(controls, DirectChild(dialog, from));
    const size_t count = controls.size();
    // An unknown or null `from` counts as the last place, so the search begins at the first: with
    // four controls, (3 + 1) % 4 = 0. For a reversed list that is the dialog's last control. With
    // no controls the subtraction wraps, but the loop doesn't run and the value goes unused.
    const size_t first = start == controls.end() ? count - 1 : start - controls.begin();
    for (size_t step = 1; step <= count; ++step) {
        const HWND control = controls[(first + step) % count];
        if (IsTabStop(control)) return control;
    }
    return nullptr;
}

// Goes round the group as NextTabStop goes round the dialog, but stops short of the control
// itself, so a control with no other to move to gives null.
HWND NextInGroup(HWND control, bool backwards) {
    std::vector<HWND> group = GetDlgGroup(control);
    if (backwards) std::ranges::reverse(group);
    const auto start = std::ranges::find(group, control);
    if (start == group.end()) return nullptr;
    const size_t first = start - group.begin();
    for (size_t step = 1; step < group.size(); ++step) {
        const HWND other = group[(first + step) % group.size()];
        if (CanTakeFocus(other)) return other;
    }
    return nullptr;
}

// A dialog keeps no focus for itself: it hands it on to the control that last had it, or else to
// its first tab stop, so that Tab, the arrows and Enter work from the start.
void HandOnFocus(HWND dialog) {
    const auto record = FindWindowRecord(dialog);
    const HWND last = record ? record->focusBelow : nullptr;
    // The remembered window may since have been destroyed, hidden or disabled, so it is tested
    // again. It gets the focus by SetFocus, which leaves out the select-all that GotoDlgCtrl does
    // for an edit.
    if (IsWindow(last) && IsChild(dialog, last) && CanTakeFocus(last)) {
        SetFocus(last);
    } else if (const HWND first = NextTabStop(dialog, nullptr, false)) {
        GotoDlgCtrl(first);
    }
}

// The dialog's procedure sees each message first, and a non-zero answer ends the matter. The
// defaults below serve what it declines, and whatever comes before CreateDialogWindow has stored a
// procedure.
LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = WindowExtra<DialogState>(dialog);
    if (state->procedure) {
        // A copy, since the procedure may end and destroy the dialog.
        const DLGPROC procedure = state->procedure;
        if (const LRESULT handled = procedure(dialog, message, wParam, lParam)) return handled;
    }
    switch (message) {
        case WM_SETFOCUS:
            // The focus may have moved on by the time this runs; then it is left where it is.
            if (GetFocus() == dialog) HandOnFocus(dialog);
            return 0;
        case WM_CLOSE:
            // Closing becomes the command of the Cancel button, so the procedure needs one path
            // for both. Nothing is destroyed here: a dialog whose procedure ignores IDCANCEL stays
            // open.
            SendCommand(dialog, {IDCANCEL, GetDlgItem(dialog, IDCANCEL), BN_CLICKED});
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) {
                // Sent as a message of its own, so that the procedure can answer WM_CLOSE before
                // the default above applies.
                SendMessage(dialog, WM_CLOSE);
                return 0;
            }
            return DefWindowProc(dialog, message, wParam, lParam);
        default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// The type bits reach 15 at most, so ~0u equals no button type. Zero couldn't mean "not a button",
// as it is BS_PUSHBUTTON.
uint32_t ButtonKind(HWND control) {
    if (!EqualsNoCase(GetClassName(control), kButtonClass)) return ~0u;
    return GetWindowStyle(control) & BS_TYPEMASK;
}

bool IsPushButton(HWND control) {
    const uint32_t kind = ButtonKind(control);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// A focused push button wins over the default one; otherwise the first BS_DEFPUSHBUTTON that can
// take the focus is pressed. With neither, the procedure gets IDOK and a null control.
void PressDefault(HWND dialog, HWND focus) {
    HWND button = IsPushButton(focus) ? focus : nullptr;
    for (const HWND control : GetChildWindows(dialog)) {
        if (button) break;
        if (ButtonKind(control) == BS_DEFPUSHBUTTON && CanTakeFocus(control)) button = control;
    }
    // Only a focused button can be disabled at this point, as the search passes over disabled
    // ones. Enter then does nothing.
    if (button && !IsWindowEnabled(button)) return;
    SendCommand(dialog, {button ? GetDlgCtrlID(button) : IDOK, button, BN_CLICKED});
}

// The first control whose text marks the key takes it. `key` must be an upper-case letter or a
// digit, as HandleKey ensures: MnemonicOf gives upper case, and 0 for a text without a mark, which
// so matches no key.
bool PressMnemonic(HWND dialog, char32_t key) {
    for (const HWND control : GetChildWindows(dialog)) {
        if (!CanTakeFocus(control)) continue;
        const std::string className = GetClassName(control);
        const bool isStatic = EqualsNoCase(className, kStaticClass);
        const bool isButton = EqualsNoCase(className, kButtonClass);
        if (!isStatic && !isButton) continue;
        // Such a label shows its '&' as plain text, so it marks no key.
        if (isStatic && (GetWindowStyle(control) & SS_NOPREFIX)) continue;
        if (MnemonicOf(GetWindowText(control)) != key) continue;
        const uint32_t kind = ButtonKind(control);
        if (isStatic || kind == BS_GROUPBOX) {
            // A label or group box stands for what follows it: the mnemonic of a label placed just
            // before an edit leads to that edit. The order of the template's items decides this.
            if (const HWND next = NextTabStop(dialog, control, false)) GotoDlgCtrl(next);
        } else {
            // A check box or radio button takes the focus along with the click; a push button is
            // clicked and the focus stays where it was.
            if (!IsPushButton(control)) SetFocus(control);
            SendMessage(control, BM_CLICK);
        }
        return true;
    }
    return false;
}

// The key codes of letters and digits equal their upper-case ASCII codes, so they can be compared
// with a mnemonic directly.
bool IsLetterOrDigit(WPARAM key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// True means the key is used up. On false IsDialogMessage translates and dispatches it to the
// control as usual.
bool HandleKey(HWND dialog, const MSG& message) {
    const HWND focus = message.hwnd;
    // The control is given the key and the whole message, so its answer may depend on which key it
    // is.
    const LRESULT code =
        SendMessage(focus, WM_GETDLGCODE, message.wParam, ParamOf(const_cast<MSG*>(&message)));
    // Comes before the test of DLGC_WANTALLKEYS, so Alt with a mnemonic works even from a control
    // that wants all keys for itself.
    if (message.message == WM_SYSKEYDOWN) {
        return IsLetterOrDigit(message.wParam) && PressMnemonic(dialog, message.wParam);
    }
    if (message.message != WM_KEYDOWN || (code & DLGC_WANTALLKEYS)) return false;
    // The modifiers are read as MK_ flags from the low word of lParam.
    const bool shift = LOWORD(message.lParam) & MK_SHIFT;
    const bool control = LOWORD(message.lParam) & MK_CONTROL;
    switch (message.wParam) {
        case VK_TAB:
            if (const HWND next = NextTabStop(dialog, focus, shift)) GotoDlgCtrl(next);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            const bool backwards = message.wParam == VK_LEFT || message.wParam == VK_UP;
            const HWND next = NextInGroup(DirectChild(dialog, focus), backwards);
            // The arrow is used up even when there is nowhere to go, so the control doesn't see
            // it.
            if (!next) return true;
            SetFocus(next);
            // In a group of radio buttons the choice follows the focus.
            if (ButtonKind(next) == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK);
            return true;
        }
        case VK_RETURN: PressDefault(dialog, focus); return true;
        case VK_ESCAPE: {
            const HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // A disabled Cancel button blocks Escape. A dialog without one still gets IDCANCEL,
            // with a null control.
            if (!cancel || IsWindowEnabled(cancel)) {
                SendCommand(dialog, {IDCANCEL, cancel, BN_CLICKED});
            }
            return true;
        }
        default:
            // A bare letter or digit acts as a mnemonic only where the focused control doesn't
            // take characters; in one that does, it must stay typing.
            if (control || (code & DLGC_WANTCHARS) || !IsLetterOrDigit(message.wParam)) {
                return false;
            }
            return PressMnemonic(dialog, message.wParam);
    }
}

// Builds the dialog hidden and leaves placing and showing to the caller. Null when a window can't
// be created or the procedure destroys the dialog during WM_INITDIALOG.
HWND CreateDialogWindow(const DialogTemplate& layout, HWND parent, DLGPROC procedure,
                        LPARAM parameter, HINSTANCE instance) {
    RegisterStandardClasses();
    // The template measures the client area in dialog units: 100 x 50 units make 200 x 100 pixels.
    // AdjustWindowSize then turns that into the size of the whole window for this style.
    const SIZE client = MapDialogRect({0, 0, layout.width, layout.height}).Size();
    const SIZE size = AdjustWindowSize(client, layout.style);
    const HWND dialog =
        CreateWindow(kDialogClass, layout.caption ? layout.caption : "", layout.style & ~WS_VISIBLE,
                     RECT::At({0, 0}, size), parent, 0, instance);
    if (!dialog) return nullptr;
    // Stored before the controls are made, so that the procedure gets what they send while they
    // are being created. It must cope with controls that don't exist yet.
    WindowExtra<DialogState>(dialog)->procedure = std::move(procedure);
    for (const DialogItem& item : layout.items) {
        const HWND control =
            CreateWindow(item.className, item.text ? item.text : "", item.style | WS_CHILD,
                         MapDialogRect(item.place), dialog, item.id, instance);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    // The control that is to get the focus is handed to the procedure in wParam. A zero answer to
    // WM_INITDIALOG means that the procedure has seen to the focus itself; without a procedure it
    // is set here.
    HWND first = NextTabStop(dialog, nullptr, false);
    const auto state = WindowExtra<DialogState>(dialog);
    const LRESULT takeFocus =
        state->procedure
            ? state->procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), parameter)
            : 1;
    if (!IsWindow(dialog)) return nullptr;
    // The procedure may have replaced that control by another in its place.
    if (takeFocus && !IsWindow(first)) first = NextTabStop(dialog, nullptr, false);
    if (takeFocus && IsWindow(first)) GotoDlgCtrl(first);
    return dialog;
}

}  // namespace

// "&&" is a literal ampersand and is skipped as a pair: "Save && E&xit" gives 'X', "R&&D" gives 0.
// A lone '&' at the end marks nothing.
char32_t MnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // toupper is undefined for negative values, which a plain char may hold for bytes above
        // 127.
        return static_cast<char32_t>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

void RegisterDialogClass() {
    RegisterClass({.name = kDialogClass, .procedure = DialogClassProc, .background = kButtonFace});
}

HWND CreateDialog(const DialogTemplate& layout, HWND parent, DLGPROC procedure, LPARAM parameter,
                  HINSTANCE instance) {
    const HWND dialog =
        CreateDialogWindow(layout, parent, std::move(procedure), parameter, instance);
    if (!dialog) return nullptr;
    // A child dialog isn't centred: it stays at the parent's origin, where it was created, until
    // the caller moves it.
    if (parent && (layout.style & WS_CHILD) == 0) CenterWindowOver(dialog, parent);
    if (layout.style & WS_VISIBLE) ShowWindow(dialog, true);
    return dialog;
}

int DialogBox(const DialogTemplate& layout, HWND owner, DLGPROC procedure, LPARAM parameter,
              HINSTANCE instance) {
    // The owner may be given as any window inside a top-level one; it is the whole top-level
    // window that must be disabled.
    const HWND top = owner ? GetTopLevelWindow(owner) : nullptr;
    // Before the dialog takes the focus.
    const HWND formerFocus = GetFocus();
    DialogTemplate popup = layout;
    // A modal dialog is a window of its own whatever the template says, and is shown only once it
    // has been centred.
    popup.style &= ~(WS_CHILD | WS_VISIBLE);
    const HWND dialog = CreateDialogWindow(popup, top, std::move(procedure), parameter, instance);
    if (!dialog) return -1;
    const auto state = WindowExtra<DialogState>(dialog);
    // Set after WM_INITDIALOG has run, so an EndDialog from there still treats the dialog as
    // modeless. That merely hides a window that isn't shown yet.
    state->modal = true;
    CenterWindowOver(dialog, top);
    CancelCapture();
    // An owner that was disabled already, as by an outer modal dialog, must not be enabled when
    // this one closes.
    const bool ownerWasEnabled = top && IsWindowEnabled(top);
    if (ownerWasEnabled) EnableWindow(top, false);
    // The procedure may have called EndDialog during WM_INITDIALOG. Then the dialog isn't shown,
    // the loop below doesn't run, and the result is returned at once.
    if (!state->ended) ShowWindow(dialog, true);
    if (const HWND first = NextTabStop(dialog, nullptr, false);
        first && !IsChild(dialog, GetFocus())) {
        SetFocus(first);
    }
    MSG message;
    while (IsWindow(dialog) && !state->ended) {
        if (!GetMessage(message)) {
            // The quit message is posted again with its exit code, so that the loop outside this
            // one ends too. The dialog gives -1 unless EndDialog has set a result.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Messages for other windows go on being dispatched, so the rest of the program still
        // paints and runs its timers.
        if (!IsDialogMessage(dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
    // Must come before the focus is given back, as the tests below pass over a disabled window.
    if (ownerWasEnabled) EnableWindow(top, true);
    DestroyWindow(dialog);
    // The owner gets back the control that had the focus, or else hands it on as it does when it
    // is activated.
    if (IsWindow(formerFocus) && IsWindowEnabled(formerFocus)) {
        SetFocus(formerFocus);
    } else if (top && IsWindowEnabled(top)) {
        SetFocus(top);
    }
    if (top) SetForegroundWindow(top);
    return state->result;
}

// Only records the end; DialogBox destroys a modal dialog once its loop sees the flag. A later
// call before that replaces the result.
bool EndDialog(HWND dialog, int result) {
    // The class is tested because another window's extra data would not be a DialogState.
    if (!IsWindow(dialog) || !EqualsNoCase(GetClassName(dialog), kDialogClass)) return false;
    const auto state = WindowExtra<DialogState>(dialog);
    state->ended = true;
    state->result = result;
    // A modeless dialog has no loop of its own to remove it: it is hidden here and still has to be
    // destroyed by its creator.
    if (!state->modal) ShowWindow(dialog, false);
    // Wakes the dialog's loop, which may be waiting for input.
    PostMessage(dialog, kWakeMessage);
    return true;
}

// A true answer means that the message is dealt with, so the caller must not dispatch it again.
bool IsDialogMessage(HWND dialog, const MSG& message) {
    if (!IsWindow(dialog) || !message.hwnd) return false;
    if (message.hwnd != dialog && !IsChild(dialog, message.hwnd)) return false;
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST &&
        HandleKey(dialog, message)) {
        return true;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

// Looks at direct children only. When several share an id, as labels with kNoId do, the first
// created is found.
HWND GetDlgItem(HWND dialog, int id) {
    for (const HWND control : GetChildWindows(dialog)) {
        if (GetDlgCtrlID(control) == id) return control;
    }
    return nullptr;
}

// Goes back to the nearest control with WS_GROUP, or to the first child, then on to just before
// the next such control. Of a label, radios A, B and C, and a button, where the label, A and the
// button begin groups, C gives {A, B, C}.
std::vector<HWND> GetDlgGroup(HWND control) {
    const std::vector<HWND> siblings = GetChildWindows(GetParent(control));
    const auto at = std::ranges::find(siblings, control);
    if (at == siblings.end()) return {};
    auto first = at;
    while (first != siblings.begin() && (GetWindowStyle(*first) & WS_GROUP) == 0) --first;
    // Starts one past the first, whose own WS_GROUP would otherwise end the group at once.
    auto last = first + 1;
    while (last != siblings.end() && (GetWindowStyle(*last) & WS_GROUP) == 0) ++last;
    return {first, last};
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

std::string GetDlgItemText(HWND dialog, int id) {
    return GetWindowText(GetDlgItem(dialog, id));
}

bool SetDlgItemText(HWND dialog, int id, std::string_view text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

// " +12 " gives 12 when signed and nothing when unsigned. Even unsigned, the value must fit an
// int, so 2147483647 is the largest.
std::optional<int> GetDlgItemInt(HWND dialog, int id, bool isSigned) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return std::nullopt;
    const std::string text = GetWindowText(control);
    std::string_view number = TrimBlanks(text);
    if (number.empty()) return std::nullopt;
    if (!isSigned && (number[0] == '-' || number[0] == '+')) return std::nullopt;
    // from_chars takes a leading minus but no plus.
    if (number[0] == '+') number.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Refuses what is out of range, and anything left over after the digits, as in "12px".
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

bool SetDlgItemInt(HWND dialog, int id, int value) {
    return SetDlgItemText(dialog, id, std::to_string(value));
}

bool EnableDlgItem(HWND dialog, int id, bool enabled) {
    return EnableWindow(GetDlgItem(dialog, id), enabled);
}

bool IsDlgButtonChecked(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, BM_GETCHECK) != 0;
}

void CheckDlgButton(HWND dialog, int id, bool checked) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, checked);
}

// For 10 to 12 with id 11 the buttons are sent 0, 1, 0. Ids without a control are skipped, and an
// id outside the range leaves the whole range unchecked.
void CheckRadioButton(HWND dialog, int first, int last, int id) {
    for (int other = first; other <= last; ++other) {
        if (const HWND button = GetDlgItem(dialog, other)) {
            SendMessage(button, BM_SETCHECK, other == id);
        }
    }
}

void GotoDlgCtrl(HWND control) {
    if (!IsWindow(control)) return;
    SetFocus(control);
    // With everything selected, typing replaces the old text.
    if (EqualsNoCase(GetClassName(control), kEditClass)) SendMessage(control, EM_SETSEL, 0, -1);
}
