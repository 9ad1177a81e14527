// Short hands for the controls of the main dialog, shared by the files of its procedure.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/shell/shell.h"
#include "platform/window/controls.h"

namespace main_dialog {

// InitDialog stores the handle before it does anything else, so these helpers already work while
// CreateDialog is still running. Before that they have no dialog to act on.
inline HWND Dialog() {
    return TheShell().dialog;
}

inline AppState& App() {
    return TheShell().app;
}

inline PageState& Pages() {
    return TheShell().pages;
}

inline void Enable(int id, bool enabled) {
    EnableDlgItem(Dialog(), id, enabled);
}

inline void EnableAll(std::initializer_list<int> ids, bool enabled) {
    for (const int id : ids) Enable(id, enabled);
}

inline void Check(int id, bool checked) {
    CheckDlgButton(Dialog(), id, checked);
}

inline bool Checked(int id) {
    return IsDlgButtonChecked(Dialog(), id);
}

inline void Text(int id, std::string_view text) {
    SetDlgItemText(Dialog(), id, text);
}

inline std::string TextOf(int id) {
    return GetDlgItemText(Dialog(), id);
}

inline ItemList Items(int id) {
    return ItemList(GetDlgItem(Dialog(), id));
}

inline void Select(int id, int position) {
    Items(id).SetCurrent(position);
}

// Enabled and checked are read separately, because a grayed radio button can still be checked. The
// state comes from the control, so it includes clicks not yet committed.
inline RadioState RadioOf(int id) {
    return {.enabled = IsWindowEnabled(GetDlgItem(Dialog(), id)), .checked = Checked(id)};
}

}  // namespace main_dialog
