#include "platform/window/help_key.h"

#include "platform/window/dialog.h"
#include "platform/window/window.h"

namespace {

constexpr char kFormerProcedure[] = "helpKey.formerProcedure";
constexpr char kHelpButton[] = "helpKey.helpButton";

LRESULT HelpKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto former = reinterpret_cast<WNDPROC>(GetProp(control, kFormerProcedure));
    if (message == WM_KEYDOWN && wParam == VK_F1) {
        const HWND dialog = GetParent(control);
        const int help = static_cast<int>(GetProp(control, kHelpButton));
        PostCommand(dialog, {help, GetDlgItem(dialog, help), BN_CLICKED});
        return 0;
    }
    return former ? former(control, message, wParam, lParam) : 0;
}

}  // namespace

void HelpOnF1(HWND dialog, int helpButton) {
    for (const HWND control : GetChildWindows(dialog)) {
        SetProp(control, kHelpButton, helpButton);
        SetProp(control, kFormerProcedure,
                reinterpret_cast<intptr_t>(SubclassWindow(control, HelpKeyProc)));
    }
}
