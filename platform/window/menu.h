// Menus. A title bar's own menu cannot be extended here, so a window whose system menu has items
// shows them in a slim menu bar, which is added to its height and opens with F10 too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/types.h"

using HMENU = struct MenuHandle*;

// Without a text it is a separator.
struct MenuItem {
    int id = 0;
    std::string text;
    HMENU popup = nullptr;
};

// A menu bar or a popup.
HMENU CreateMenu();
// With its popups.
bool DestroyMenu(HMENU menu);
bool AppendMenu(HMENU menu, const MenuItem& item);
std::vector<MenuItem> GetMenuItems(HMENU menu);
// Also looks into popups; empty when no item has the id.
std::string GetMenuString(HMENU menu, int id);

// Its items send WM_SYSCOMMAND.
HMENU GetSystemMenu(HWND window);
