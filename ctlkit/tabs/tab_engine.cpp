// The tab engine's records, its page moves and set-up, and the calls that switch, add and remove
// tabs.
#include "ctlkit/tabs/tab_engine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "platform/system/module.h"
#include "platform/system/text.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"

namespace {

constexpr int kArrowWidth = 22;
constexpr POINT kParkedTab = {1999, 1999};
constexpr SIZE kParkedTabSize = {50, 50};
constexpr int kPageParkBase = 1000;
constexpr int kPageParkStep = 200;

// The engine's error texts, and the module number that its error sites carry.
constexpr int kTextTooManyDialogs = 6;
constexpr int kTextNoMemory = 7;
constexpr int kErrorModule = 9001;

// Texts of the tab string table, with the values they hold.
constexpr int kStringSmallestHeight = 8;
constexpr int kStringLargestHeight = 9;
constexpr int kStringFace = 10;
constexpr int kStringPoints = 11;

bool IsButtonOrStatic(HWND control) {
    const std::string name = GetClassName(control);
    return EqualsNoCase(name, kButtonClass) || EqualsNoCase(name, kStaticClass);
}

void ChangeMnemonic(HWND control, bool enable) {
    const std::string text = GetWindowText(control);
    if (text.empty()) return;
    const std::string changed =
        enable ? tab_text::EnableMnemonic(text) : tab_text::DisableMnemonic(text);
    if (changed != text) SetWindowText(control, changed);
}

// In dialog client pixels.
RECT ControlRect(HWND control) {
    return GetWindowPlacement(control);
}

}  // namespace

// --- Batches of moves --------------------------------------------------------------------------

// Moves that take effect together, so the dialog repaints once.
struct TabEngine::Batch {
    struct Move {
        HWND window;
        POINT to;
        bool visible;
    };
    std::vector<Move> moves;

    explicit Batch(int size) { moves.reserve(static_cast<size_t>(size)); }

    bool Add(HWND window, int dx, int dy, bool visible) {
        if (!IsWindow(window)) return false;
        const RECT rect = ControlRect(window);
        moves.push_back({window, {rect.left + dx, rect.top + dy}, visible});
        return true;
    }

    void End() {
        for (const Move& move : moves) {
            const RECT rect = ControlRect(move.window);
            MoveWindow(move.window, RECT::At(move.to, rect.Size()));
            ShowWindow(move.window, move.visible);
        }
        moves.clear();
    }
};

// --- Records -----------------------------------------------------------------------------------

TabDialogRecord* TabEngine::Find(HWND dialog) {
    if (!dialog) return nullptr;
    for (TabDialogRecord& record : records_) {
        if (record.dialog == dialog) return &record;
    }
    return nullptr;
}

const TabDialogRecord* TabEngine::RecordOf(HWND dialog) const {
    return const_cast<TabEngine*>(this)->Find(dialog);
}

int TabEngine::StringNumber(int id, int fallback) const {
    const std::string text = LoadString(flavor_.strings, id);
    return text.empty() ? fallback : tab_text::Number(text);
}

void TabEngine::Report(int textId, int function, int site) const {
    if (flavor_.reportError) flavor_.reportError(textId, kErrorModule, function, site);
}

void TabEngine::UpdateTabWidth(TabDialogRecord& record) {
    const int room = record.panel.Width() - 2 * record.arrowWidth;
    record.tabWidth =
        static_cast<uint16_t>(record.visible ? std::max(0, room) / record.visible : 0);
}

// --- Geometry ----------------------------------------------------------------------------------

RECT TabEngine::Slot(const TabDialogRecord& record, int slot) const {
    const int x = record.panel.left + record.arrowWidth + slot * record.tabWidth;
    const int y = record.panel.top - tabHeight_;
    const int width = slot == record.visible - 1 ? record.panel.right - record.arrowWidth - x
                                                 : record.tabWidth + 1;
    return RECT::At(x, y, std::max(1, width), tabHeight_);
}

void TabEngine::PlaceTab(const TabDialogRecord& record, int index, bool repaint) {
    const HWND button = GetDlgItem(record.dialog, record.tabs[index].buttonId);
    MoveWindow(button, Slot(record, index - record.firstVisible));
    if (repaint) InvalidateWindow(button);
}

void TabEngine::ParkTab(HWND button, bool repaint) {
    MoveWindow(button, RECT::At(kParkedTab, kParkedTabSize));
    if (repaint) InvalidateWindow(button);
}

void TabEngine::LayoutTabButtons(TabDialogRecord& record) {
    if (record.visible == 1 && record.active > 0 && record.tabs[0].label[0] == 0) {
        const HWND button = GetDlgItem(record.dialog, record.tabs[0].buttonId);
        ParkTab(button, true);
        ShowWindow(button, false);
        DrawStripEdge(record);
        return;
    }
    // The strip keeps its scrolled place as far as the tabs still fill it.
    const int lastFirst = std::max(0, record.active - record.visible);
    record.firstVisible = static_cast<uint16_t>(std::min<int>(record.firstVisible, lastFirst));
    for (int i = 0; i < record.active; ++i) {
        const HWND button = GetDlgItem(record.dialog, record.tabs[i].buttonId);
        if (i >= record.firstVisible && i < record.firstVisible + record.visible) {
            PlaceTab(record, i, true);
        } else {
            ParkTab(button, true);
        }
        if (!IsWindowVisible(button)) ShowWindow(button, true);
    }
}

void TabEngine::ScrollLeft(TabDialogRecord& record) {
    const int first = record.firstVisible;
    ParkTab(GetDlgItem(record.dialog, record.tabs[first + record.visible - 1].buttonId), false);
    record.firstVisible -= 1;
    for (int i = first - 1; i <= first + record.visible - 2; ++i) PlaceTab(record, i, true);
    InvalidateWindow(GetDlgItem(record.dialog, kTabScrollLeftId));
    InvalidateWindow(GetDlgItem(record.dialog, kTabScrollRightId));
}

void TabEngine::ScrollRight(TabDialogRecord& record) {
    const int first = record.firstVisible;
    ParkTab(GetDlgItem(record.dialog, record.tabs[first].buttonId), false);
    record.firstVisible += 1;
    for (int i = first + 1; i <= first + record.visible; ++i) PlaceTab(record, i, true);
    InvalidateWindow(GetDlgItem(record.dialog, kTabScrollLeftId));
    InvalidateWindow(GetDlgItem(record.dialog, kTabScrollRightId));
}

// --- Pages -------------------------------------------------------------------------------------

bool TabEngine::HideTabPage(TabDialogRecord& record, Batch& batch, int index) {
    const TabEntry& entry = record.tabs[index];
    std::optional<POINT> offset;
    WindowDc dc(record.dialog);
    for (int id = entry.first; id <= entry.last && id > 0; ++id) {
        const HWND control = GetDlgItem(record.dialog, id);
        if (!control) continue;
        if (IsButtonOrStatic(control)) ChangeMnemonic(control, false);
        if (flavor_.keepsHiddenControls && painted_ && !IsWindowVisible(control)) {
            SetProp(control, kHiddenStateProperty, 2);
        }
        const RECT rect = ControlRect(control);
        if (!offset) {
            const int park = kPageParkBase + kPageParkStep * index;
            offset = POINT{park - rect.left, park - rect.top};
        }
        if (!batch.Add(control, offset->x, offset->y, false)) return false;
        FillRect(dc, rect.Inflated(2, 2), kButtonFace);
    }
    return true;
}

void TabEngine::ShowTabPage(TabDialogRecord& record, Batch& batch, int index) {
    const TabEntry& entry = record.tabs[index];
    std::optional<POINT> offset;
    for (int id = entry.first; id <= entry.last && id > 0; ++id) {
        const HWND control = GetDlgItem(record.dialog, id);
        if (!control) continue;
        if (IsButtonOrStatic(control)) ChangeMnemonic(control, true);
        const RECT rect = ControlRect(control);
        if (!offset) offset = POINT{entry.x - rect.left, entry.y - rect.top};
        if (GetProp(control, kHiddenStateProperty) == 2) {
            batch.Add(control, offset->x, offset->y, false);
            SetProp(control, kHiddenStateProperty, 3);
        } else {
            batch.Add(control, offset->x, offset->y, true);
        }
    }
}

// --- Set-up and clean-up -----------------------------------------------------------------------

bool TabEngine::SetUp(HWND dialog) {
    const HWND box = GetDlgItem(dialog, kTabPanelId);
    const std::string text = GetWindowText(box).substr(0, 255);
    if (!box || text.empty() || text[0] != '@' || (GetWindowStyle(box) & 7) == 0 ||
        !EqualsNoCase(GetClassName(box), kButtonClass)) {
        return false;
    }
    TabDialogRecord* free = nullptr;
    for (TabDialogRecord& record : records_) {
        if (!free && !record.dialog) free = &record;
    }
    if (!free) {
        Report(kTextTooManyDialogs, 1, 1);
        return false;
    }
    TabDialogRecord& record = *free;
    record = TabDialogRecord{.dialog = dialog};

    int active = 0, visible = 0;
    tab_text::ParsePanel(text, active, visible);
    int count = 0;
    while (GetDlgItem(dialog, kTabButtonFirstId + count)) ++count;
    // A count beyond the buttons that exist would name tabs that are not there.
    active = std::min(active, count);
    if (visible == 0 && active > 0) visible = 1;
    record.active = static_cast<uint16_t>(active);
    record.visible = static_cast<uint16_t>(visible);
    record.tabCount = static_cast<uint16_t>(count);
    record.panel = ControlRect(box);
    record.arrowWidth = active > visible ? kArrowWidth : 0;
    UpdateTabWidth(record);

    const int smallest = StringNumber(kStringSmallestHeight, 20);
    const int largest = StringNumber(kStringLargestHeight, 28);
    tabHeight_ = GetTextExtent(Font{}, "X").cy + 8;
    if (tabHeight_ < smallest) {
        tabHeight_ = smallest;
    } else if (tabHeight_ > largest) {
        tabHeight_ = largest;
    }
    record.panel.top += tabHeight_;
    UpdateTabWidth(record);
    try {
        record.tabs.assign(static_cast<size_t>(count), TabEntry{});
    } catch (const std::bad_alloc&) {
        // A record without its tabs is no tab dialog: it goes back to the table.
        record = TabDialogRecord{};
        Report(kTextNoMemory, 1, 2);
        return false;
    }
    DestroyWindow(box);

    if (!fontsMade_) {
        std::string face = LoadString(flavor_.strings, kStringFace);
        if (face.empty()) face = "Ms Sans Serif";
        const int points = StringNumber(kStringPoints, 8);
        const int height = -static_cast<int>(std::lround(points * kPixelsPerInch / 72.0));
        normal_ = {.face = face.substr(0, 31), .height = height, .weight = FW_NORMAL};
        bold_ = {.face = normal_.face, .height = height, .weight = FW_BOLD};
        fontsMade_ = true;
    }

    for (int i = 0; i < count; ++i) {
        const HWND button = GetDlgItem(dialog, kTabButtonFirstId + i);
        const std::string buttonText = GetWindowText(button);
        if (buttonText.empty()) break;
        TabEntry& entry = record.tabs[i];
        entry = tab_text::ParseTab(buttonText, static_cast<uint16_t>(kTabButtonFirstId + i));
        SetWindowText(button, FieldText(entry.label));
        // Slots that no active tab fills stay empty.
        if (i < visible && i < active) {
            PlaceTab(record, i, true);
        } else {
            ParkTab(button, false);
            if (i >= active && flavor_.managesTabButtons) ChangeMnemonic(button, false);
        }
        if (i > 0) {
            for (int id = entry.first; id <= entry.last && id > 0; ++id) {
                const HWND control = GetDlgItem(dialog, id);
                if (control && IsButtonOrStatic(control)) ChangeMnemonic(control, false);
            }
        }
    }
    if (record.arrowWidth) {
        const int top = record.panel.top - tabHeight_;
        const uint32_t style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
        const HINSTANCE instance = GetWindowInstance(dialog);
        CreateWindow(kButtonClass, "<", style,
                     RECT::At(record.panel.left, top, record.arrowWidth, tabHeight_), dialog,
                     kTabScrollLeftId, instance);
        CreateWindow(
            kButtonClass, ">", style,
            RECT::At(record.panel.right - record.arrowWidth, top, record.arrowWidth, tabHeight_),
            dialog, kTabScrollRightId, instance);
    }
    record.current = active > 0 ? 0 : kNoTab;
    record.firstVisible = 0;
    if (active > 0) {
        const HWND first = GetDlgItem(dialog, record.tabs[0].buttonId);
        SetWindowStyle(first, GetWindowStyle(first) | WS_TABSTOP);
    }
    for (int i = 1; i < count; ++i) {
        for (int id = record.tabs[i].first; id <= record.tabs[i].last && id > 0; ++id) {
            if (const HWND control = GetDlgItem(dialog, id)) ShowWindow(control, false);
        }
    }
    if (flavor_.showsFirstPageAtSetUp && active > 0) {
        Batch batch(32);
        ShowTabPage(record, batch, 0);
        batch.End();
    }
    painted_ = false;
    return true;
}

void TabEngine::CleanUp(TabDialogRecord& record) {
    for (const TabEntry& entry : record.tabs) {
        for (int id = entry.first; id <= entry.last && id > 0; ++id) {
            if (const HWND control = GetDlgItem(record.dialog, id)) {
                RemoveProp(control, kHiddenStateProperty);
            }
        }
    }
    record = TabDialogRecord{};
    if (std::ranges::none_of(records_, [](auto& other) { return other.dialog != nullptr; })) {
        fontsMade_ = false;
    }
}

// --- Switching ---------------------------------------------------------------------------------

int TabEngine::Command(TabDialogRecord& record, int id) {
    if (id == kTabScrollLeftId) {
        if (record.firstVisible > 0) ScrollLeft(record);
        return 1;
    }
    if (id == kTabScrollRightId) {
        if (record.firstVisible + record.visible != record.active) ScrollRight(record);
        return 1;
    }
    if (record.current == kNoTab) return 0;
    if (id == record.tabs[record.current].buttonId) return 1;
    int index = -1;
    for (int i = 0; i < record.active; ++i) {
        if (record.tabs[i].buttonId == id) index = i;
    }
    if (index < 0) return 0;
    while (index < record.firstVisible) ScrollLeft(record);
    while (index >= record.firstVisible + record.visible) ScrollRight(record);
    Batch batch(32);
    if (!HideTabPage(record, batch, record.current)) return 1;
    record.current = static_cast<uint16_t>(index);
    ShowTabPage(record, batch, index);
    batch.End();
    return 1;
}

int TabEngine::Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetUp(dialog);
        return 0;
    }
    TabDialogRecord* record = Find(dialog);
    if (!record) return 0;
    switch (message) {
        case WM_PAINT: Paint(dialog, *record); return 0;
        case WM_DRAWITEM:
            return lParam ? DrawItem(*record, ::RecordOf<const DRAWITEMSTRUCT>(lParam)) : 0;
        case WM_COMMAND: return Command(*record, LOWORD(wParam));
        case WM_DESTROY: CleanUp(*record); return 0;
        default: return 0;
    }
}

// --- Calls -------------------------------------------------------------------------------------

void TabEngine::SetFocus(HWND dialog, int index) {
    TabDialogRecord* record = Find(dialog);
    if (!record || index < 0 || index >= record->tabCount || index == record->current) return;
    const int former = record->current;
    SendMessage(dialog, WM_COMMAND, record->tabs[index].buttonId, 0);
    if (record->current != index) return;
    if (former != kNoTab) {
        const HWND formerButton = GetDlgItem(dialog, record->tabs[former].buttonId);
        SetWindowStyle(formerButton, GetWindowStyle(formerButton) & ~WS_TABSTOP);
        InvalidateWindow(formerButton, true);
    }
    const HWND button = GetDlgItem(dialog, record->tabs[index].buttonId);
    SetWindowStyle(button, GetWindowStyle(button) | WS_TABSTOP);
    InvalidateWindow(button, true);
}

int TabEngine::GetFocus(HWND dialog) const {
    const TabDialogRecord* record = RecordOf(dialog);
    if (!record || record->current == kNoTab) return -1;
    return record->current;
}

bool TabEngine::Remove(HWND dialog, int buttonId) {
    TabDialogRecord* record = Find(dialog);
    if (!record) return false;
    int index = -1;
    for (int i = 0; i < record->active; ++i) {
        if (record->tabs[i].buttonId == buttonId) index = i;
    }
    if (index < 0) return false;
    const TabEntry& entry = record->tabs[index];
    if (flavor_.keepsHiddenControls) {
        for (int id = entry.first; id <= entry.last && id > 0; ++id) {
            if (const HWND control = GetDlgItem(dialog, id)) {
                RemoveProp(control, kHiddenStateProperty);
            }
        }
    }
    const HWND button = GetDlgItem(dialog, buttonId);
    if (flavor_.managesTabButtons) ChangeMnemonic(button, false);
    ParkTab(button, true);
    ShowWindow(button, false);
    if (flavor_.managesTabButtons) EnableWindow(button, false);

    const bool wasCurrent = index == record->current;
    Batch batch(flavor_.removeBatchSize);
    if (wasCurrent && !HideTabPage(*record, batch, index)) return false;
    if (record->current != kNoTab && index < record->current) {
        record->current -= 1;
        if (record->firstVisible > 0) record->firstVisible -= 1;
    }
    std::rotate(record->tabs.begin() + index, record->tabs.begin() + index + 1,
                record->tabs.begin() + record->active);
    record->active -= 1;
    record->visible = std::min(record->visible, record->active);
    if (record->visible == 0) {
        record->current = kNoTab;
        batch.End();
        return true;
    }
    if (wasCurrent) {
        // The tab that now stands in its place, or the last one when it was the last.
        record->current = std::min<uint16_t>(record->current, record->active - 1);
        ShowTabPage(*record, batch, record->current);
        batch.End();
        const HWND shown = GetDlgItem(dialog, record->tabs[record->current].buttonId);
        SetWindowStyle(shown, GetWindowStyle(shown) | WS_TABSTOP);
    }
    UpdateTabWidth(*record);
    LayoutTabButtons(*record);
    return true;
}

bool TabEngine::Insert(HWND dialog, int buttonId, int position) {
    TabDialogRecord* record = Find(dialog);
    if (!record || position < 0 || position > record->active) return false;
    int found = -1;
    for (int i = 0; i < static_cast<int>(record->tabs.size()); ++i) {
        if (record->tabs[i].buttonId == buttonId) found = i;
    }
    if (found >= 0 && found < record->active) return false;
    const HWND button = GetDlgItem(dialog, buttonId);
    const bool visibleGrows = record->visible == record->active;
    if (found >= 0) {
        std::rotate(record->tabs.begin() + position, record->tabs.begin() + found,
                    record->tabs.begin() + found + 1);
    } else {
        const std::string text = GetWindowText(button);
        if (!button || !text.starts_with('@')) return false;
        try {
            record->tabs.insert(record->tabs.begin() + position,
                                tab_text::ParseTab(text, static_cast<uint16_t>(buttonId)));
        } catch (const std::bad_alloc&) {
            Report(kTextNoMemory, 8, 1);
            return false;
        }
        record->tabCount += 1;
        SetWindowText(button, FieldText(record->tabs[position].label));
        const TabEntry& entry = record->tabs[position];
        for (int id = entry.first; id <= entry.last && id > 0; ++id) {
            if (const HWND control = GetDlgItem(dialog, id)) {
                if (record->current != kNoTab) ShowWindow(control, false);
                if (IsButtonOrStatic(control)) ChangeMnemonic(control, false);
            }
        }
    }
    record->active += 1;
    if (visibleGrows) record->visible += 1;
    if (flavor_.managesTabButtons) {
        ChangeMnemonic(button, true);
        EnableWindow(button, true);
    }
    if (record->current == kNoTab) {
        record->current = 0;
        Batch batch(flavor_.removeBatchSize);
        ShowTabPage(*record, batch, 0);
        batch.End();
    } else if (record->current >= position) {
        record->current += 1;
        if (record->visible != record->active) record->firstVisible += 1;
    }
    UpdateTabWidth(*record);
    LayoutTabButtons(*record);
    return true;
}

void TabEngine::ResizePanel(HWND dialog, int x, int y, int width, int height) {
    TabDialogRecord* record = Find(dialog);
    if (!record) return;
    RECT area = MapDialogRect({x, y, width, height});
    area.top += tabHeight_;
    record->panel = area;
    if (record->visible != 0) UpdateTabWidth(*record);
    LayoutTabButtons(*record);
    InvalidateWindow(dialog, true);
}
