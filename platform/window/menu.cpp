// Menus, and the slim menu bar that shows a window's system menu items.
#include "platform/window/menu.h"

#include <QMenu>

#include "platform/system/handle_table.h"
#include "platform/window/host.h"

namespace {

struct MenuRecord {
    std::vector<MenuItem> items;
    HWND owner = nullptr;
};

HandleTable<HMENU, MenuRecord>& Menus() {
    static auto& menus = *new HandleTable<HMENU, MenuRecord>;
    return menus;
}

constexpr char kSystemMenuTitle[] = "Menu";
constexpr char kCloseText[] = "Close\tAlt+F4";

void SetOwner(HMENU menu, HWND owner) {
    const auto record = Menus().Find(menu);
    if (!record) return;
    record->owner = owner;
    for (const MenuItem& item : record->items) SetOwner(item.popup, owner);
}

void FillMenu(QMenu* menu, HWND window, HMENU source, UINT message) {
    for (const MenuItem& item : GetMenuItems(source)) {
        if (item.popup) {
            FillMenu(menu->addMenu(ToQString(item.text)), window, item.popup, message);
        } else if (item.text.empty()) {
            menu->addSeparator();
        } else {
            const int id = item.id;
            QObject::connect(menu->addAction(ToQString(item.text)), &QAction::triggered,
                             [window, message, id] { PostMessage(window, message, id); });
        }
    }
}

}  // namespace

HMENU CreateMenu() {
    return Menus().Add(std::make_shared<MenuRecord>());
}

bool DestroyMenu(HMENU menu) {
    const auto record = Menus().Find(menu);
    if (!record) return false;
    Menus().Remove(menu);
    for (const MenuItem& item : record->items) DestroyMenu(item.popup);
    return true;
}

bool AppendMenu(HMENU menu, const MenuItem& item) {
    const auto record = Menus().Find(menu);
    if (!record) return false;
    record->items.push_back(item);
    SetOwner(item.popup, record->owner);
    if (record->owner) RebuildMenuBar(record->owner);
    return true;
}

std::vector<MenuItem> GetMenuItems(HMENU menu) {
    const auto record = Menus().Find(menu);
    return record ? record->items : std::vector<MenuItem>{};
}

std::string GetMenuString(HMENU menu, int id) {
    for (const MenuItem& item : GetMenuItems(menu)) {
        if (item.popup) {
            if (std::string text = GetMenuString(item.popup, id); !text.empty()) return text;
        } else if (item.id == id && !item.text.empty()) {
            return item.text;
        }
    }
    return {};
}

HMENU GetSystemMenu(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->IsTopLevel()) return nullptr;
    if (!Menus().Find(record->systemMenu)) {
        record->systemMenu = CreateMenu();
        SetOwner(record->systemMenu, window);
    }
    return record->systemMenu;
}

HWND MenuOwner(HMENU menu) {
    const auto record = Menus().Find(menu);
    return record ? record->owner : nullptr;
}

void FillMenuBar(QMenuBar* bar, HWND window, HMENU systemMenu) {
    QMenu* system = bar->addMenu(kSystemMenuTitle);
    FillMenu(system, window, systemMenu, WM_SYSCOMMAND);
    system->addSeparator();
    QObject::connect(system->addAction(kCloseText), &QAction::triggered,
                     [window] { PostMessage(window, WM_SYSCOMMAND, SC_CLOSE); });
}

bool OpenMenuBar(HWND window, char32_t mnemonic) {
    const auto record = FindWindowRecord(window);
    if (!record || !record->menuBar) return false;
    QMenuBar* bar = record->menuBar;
    const QList<QAction*> actions = bar->actions();
    for (QAction* action : actions) {
        if (mnemonic == 0 || MnemonicOf(FromQString(action->text())) == mnemonic) {
            bar->setActiveAction(action);
            return true;
        }
    }
    return false;
}
