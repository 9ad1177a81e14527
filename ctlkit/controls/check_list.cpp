// The check-list box: a dialog's owner-drawn list box, replaced at dialog start by a
// "SuperListbox" whose items carry a check box and can be reordered by dragging.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/paint3d.h"
#include "ctlkit/controls/shared.h"
#include "platform/system/text.h"
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"

namespace {

// Marked list boxes are taken over in two stages. QV3DCHKLSTSUBCLASSPROC records them in the slots
// of `lists` while the dialog measures and starts, and Replace then swaps each for a window run by
// QV3DNEWLISTPROC. That procedure handles checks, keys and drags, and leaves the rest to the
// system's list procedure. Check bytes lie parallel to the item indexes, so items must be added
// and removed through QV3DNEWLISTPROC. Drag runs its own message loop and publishes its marker in
// `lists`, where DrawItem finds it.
constexpr uint32_t kMarkerBits = kCheckOnRelease | kCheckOnPress | kDragOnly;
// Shared by all dialogs: a ninth list at the same time gets no slot and stays an ordinary list
// box.
constexpr size_t kSlots = 8;
// Check bytes grow by this many at a time, so most additions need no allocation.
constexpr size_t kBlockStep = 256;
constexpr WPARAM kScrollTimer = 100;
constexpr int kScrollPeriod = 100;
// Used as they stand when drawing, whereas stops set with LB_SETTABSTOPS are first converted from
// dialog units.
constexpr int kDefaultStops[] = {150, 300, 450, 600};

// The error box's texts, and the module, function and site numbers that tell its reports apart.
constexpr int kTextNoMemory = 4;
constexpr int kTextTooManyLists = 5;
constexpr int kErrorModule = 1000;
constexpr int kFunctionMeasure = 2;
constexpr int kFunctionCheckBlock = 3;
constexpr int kFunctionCollect = 12;
// Tells a failed LB_ADDSTRING from a failed LB_INSERTSTRING in the error report.
constexpr int kSiteAdd = 2;
constexpr int kSiteInsert = 4;

// A slot is free when its list is null. While check boxes are in use, capacity equals the size of
// checks.
struct CheckListSlot {
    HWND list = nullptr;
    size_t capacity = 0;
    std::vector<uint8_t> checks;  // one byte per item; none for a list without check boxes
    uint32_t style = 0;
    std::vector<int> tabStops;
    // Keeps a later WM_INITDIALOG from replacing the same list again.
    bool replaced = false;

    bool HasChecks() const { return !(style & kDragOnly); }
};

// The drag in progress, for the items' painting.
struct DragState {
    HWND list = nullptr;
    int marker = -1;  // the visible row boundary, or -1
    int rows = 0;     // the visible rows
};

// Every check list of every dialog, and what they share.
struct CheckLists {
    std::array<CheckListSlot, kSlots> slots;
    // Looked up by CallSystem at its first use.
    WNDPROC systemList = nullptr;
    bool classRegistered = false;
    // Lists that measuring found no slot for, and has reported already.
    std::vector<HWND> refused;
    Font boldFont;
    // Cleared when the last slot is freed, so the next replacement reads the font strings afresh.
    bool boldFontMade = false;
    DragState dragging;
} lists;

CheckListSlot* SlotOf(HWND list) {
    for (CheckListSlot& slot : lists.slots) {
        // The null test keeps a null handle from matching a free slot.
        if (slot.list && slot.list == list) return &slot;
    }
    return nullptr;
}

bool AnySlotInUse() {
    return std::ranges::any_of(lists.slots, [](const CheckListSlot& slot) { return slot.list; });
}

// Records a list in the first slot that is free or already holds it.
CheckListSlot* Record(HWND list) {
    // A list already recorded gets its own slot back, emptied, rather than a second one.
    CheckListSlot* slot = SlotOf(list);
    if (!slot) {
        const auto free =
            std::ranges::find_if(lists.slots, [](const CheckListSlot& s) { return !s.list; });
        if (free == lists.slots.end()) return nullptr;
        slot = &*free;
    }
    *slot = {};
    slot->list = list;
    // Later decisions read this copy, and the replacement window is created from it.
    slot->style = GetWindowStyle(list);
    if (slot->style & LBS_USETABSTOPS)
        slot->tabStops.assign(std::begin(kDefaultStops), std::end(kDefaultStops));
    return slot;
}

int CharacterHeight() {
    // The sample has a tall letter and a descender. The default font is measured, not the bold one
    // that the items are drawn in.
    return GetTextExtent(Font{}, "Xg", DT_SINGLELINE).cy;
}

Cursor DragCursor() {
    static constexpr std::string_view kArt[] = {
        "##         ", "#o#        ", "#oo#       ", "#ooo#      ", "#oooo#     ",
        "#ooooo#    ", "#oooooo#   ", "#ooo####   ", "#o#o#      ", "## #o#     ",
        "   #o#     ", "########## ", "#oooooooo# ", "#oooooooo# ", "########## ",
    };
    static const Bitmap picture = Bitmap::FromArt(kArt);
    return {Cursor::Shape::kPicture, picture, {0, 0}};
}

// Calls the system's list procedure directly, past QV3DNEWLISTPROC, so nothing here adjusts the
// check bytes. Use it for queries and for changes that do not move items. It answers 0 when the
// class cannot be found.
LRESULT CallSystem(HWND list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    if (!lists.systemList) {
        if (const auto info = GetClassInfo(kListBoxClass)) lists.systemList = info->procedure;
    }
    return lists.systemList ? lists.systemList(list, message, wParam, lParam) : 0;
}

int Count(HWND list) {
    return static_cast<int>(CallSystem(list, LB_GETCOUNT));
}

int ItemHeight(HWND list) {
    RECT rect;
    // Takes the first item's height for all rows. An empty list falls back to the character
    // height, and the result is at least 1 because Drag divides by it.
    if (Count(list) > 0 && CallSystem(list, LB_GETITEMRECT, 0, ParamOf(&rect)) == 0) {
        return std::max(1, rect.Height());
    }
    return std::max(1, CharacterHeight());
}

int TopIndex(HWND list) {
    return static_cast<int>(CallSystem(list, LB_GETTOPINDEX));
}

// Only the height of the point counts, not its x. With top item 5 at y 0 and rows of 16, y 40
// gives 5 + 2 = 7. An empty list, or a point above the rows or below the last item, gives -1.
int ItemAt(HWND list, POINT point) {
    RECT first;
    if (Count(list) == 0 || CallSystem(list, LB_GETITEMRECT, 0, ParamOf(&first)) != 0) return -1;
    const int top = TopIndex(list);
    RECT topRect;
    CallSystem(list, LB_GETITEMRECT, static_cast<WPARAM>(top), ParamOf(&topRect));
    // Needed because integer division rounds toward zero: a point 3 pixels above the rows would
    // otherwise count as the top item.
    if (point.y < topRect.top) return -1;
    const int index = top + (point.y - topRect.top) / std::max(1, first.Height());
    return index < Count(list) ? index : -1;
}

// The item's text: its own string, or what its item data points to.
std::string ItemText(HWND list, const CheckListSlot& slot, int index, LPARAM data) {
    if (slot.style & LBS_HASSTRINGS) {
        std::string text;
        CallSystem(list, LB_GETTEXT, static_cast<WPARAM>(index), ParamOf(&text));
        return text;
    }
    return data ? reinterpret_cast<const char*>(data) : "";
}

// Room for one more item; false, after the error box, when there is none.
bool MakeRoom(CheckListSlot& slot, HWND list, int site) {
    // A drag-only list keeps no check bytes, so it has no limit here.
    if (!slot.HasChecks()) return true;
    const size_t count = static_cast<size_t>(Count(list));
    // An empty list starts a fresh block; a full one grows by a step.
    if (count != 0 && count < slot.capacity) return true;
    // A list with 256 items and 256 bytes grows to 512. Since the count stays below the capacity,
    // there is a spare byte for the shift that follows an insertion.
    const size_t capacity = count == 0 ? kBlockStep : slot.capacity + kBlockStep;
    try {
        // An empty list drops whatever marks it had, while a growing one keeps its marks and gets
        // zeros behind them.
        if (count == 0) {
            slot.checks.assign(capacity, 0);
        } else {
            slot.checks.resize(capacity, 0);
        }
    } catch (const std::bad_alloc&) {
        controls::ReportCtlError(kTextNoMemory, kErrorModule, kFunctionCheckBlock, site);
        return false;
    }
    // Set only after the allocation, so a failed one cannot leave capacity larger than the vector.
    slot.capacity = capacity;
    return true;
}

// Paints at once instead of waiting for the message queue, so a check or marker shows immediately.
void Repaint(HWND list) {
    InvalidateWindow(list);
    UpdateWindow(list);
}

void Toggle(CheckListSlot& slot, HWND list, int index) {
    // The index is tested against the item count, not against checks, which is longer than the
    // list.
    if (!slot.HasChecks() || index < 0 || index >= Count(list)) return;
    uint8_t& check = slot.checks[static_cast<size_t>(index)];
    // Any nonzero byte counts as checked, because kSetCheck can store values up to 255.
    check = check ? 0 : 1;
    Repaint(list);
}

// The frame around a replaced list, drawn on its dialog: sunken, outside the list.
void DrawListFrame(HWND list) {
    const HWND dialog = GetParent(list);
    const RECT r = GetWindowPlacement(list);
    // The lines lie outside the list's own area, so they need the dialog's drawing context.
    WindowDc dc(dialog);
    Polyline(dc, kGray,
             {{r.left - 2, r.bottom}, {r.left - 2, r.top - 2}, {r.right + 1, r.top - 2}});
    Polyline(dc, kGray, {{r.left - 1, r.bottom}, {r.left - 1, r.top - 1}, {r.right, r.top - 1}});
    Polyline(dc, kWhite, {{r.left - 2, r.bottom}, {r.right, r.bottom}, {r.right, r.top - 3}});
}

// target is a boundary counted before the removal: the item is to land in front of the item that
// has this index now.
void MoveItem(HWND list, CheckListSlot& slot, int source, int target) {
    const int top = TopIndex(list);
    const LPARAM data = CallSystem(list, LB_GETITEMDATA, static_cast<WPARAM>(source));
    // Text and check byte are saved first, because the deletion discards both.
    const std::string text = ItemText(list, slot, source, data);
    const uint8_t check = slot.HasChecks() ? slot.checks[static_cast<size_t>(source)] : 0;
    // Deletion and insertion go through QV3DNEWLISTPROC so that the check bytes of the other items
    // move along with them.
    QV3DNEWLISTPROC(list, LB_DELETESTRING, static_cast<WPARAM>(source), 0);
    // Removing the source shifts later items down by one: moving item 2 to boundary 5 inserts it
    // at 4, behind the former items 3 and 4.
    if (target > source) --target;
    const LPARAM item = (slot.style & LBS_HASSTRINGS) ? ParamOf(text.c_str()) : data;
    const int at =
        static_cast<int>(QV3DNEWLISTPROC(list, LB_INSERTSTRING, static_cast<WPARAM>(target), item));
    // -1 is also the list's error answer, so it is not written back as data.
    if (data != -1) CallSystem(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
    // The insertion has just cleared this byte, so the saved mark can be restored only now.
    if (slot.HasChecks()) slot.checks[static_cast<size_t>(at)] = check;
    CallSystem(list, LB_SETCURSEL, static_cast<WPARAM>(at));
    CallSystem(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::min(top, Count(list) - 1)));
    Repaint(list);
    // The dialog learns of the move through its queue: the old index in the low word and the final
    // one in the high word, 2 and 4 in the example above.
    PostMessage(GetParent(list), kItemMoved, static_cast<WPARAM>(GetDlgCtrlID(list)),
                MAKELONG(source, at));
}

// Runs the drag of the selected item until the button is released.
void Drag(HWND list, CheckListSlot& slot, int source, POINT press) {
    // Row height and position are measured once and hold for the whole drag.
    const int itemHeight = ItemHeight(list);
    const RECT client = GetClientRect(list);
    const int rows = std::max(1, client.Height() / itemHeight);
    RECT topRect;
    CallSystem(list, LB_GETITEMRECT, static_cast<WPARAM>(TopIndex(list)), ParamOf(&topRect));
    const int rowsTop = topRect.top;
    // The timer keeps the list scrolling while the pointer rests outside it and sends no moves.
    SetTimer(list, kScrollTimer, kScrollPeriod);
    // Capture brings in mouse messages from outside the list; losing it ends the loop.
    SetCapture(list);
    SetCursor(DragCursor());
    // Until this is set, the gesture still counts as a click.
    bool dragProper = false;
    bool released = false;
    POINT pointer = press;
    lists.dragging = {list, -1, rows};
    const auto setMarker = [&](int boundary) {
        // Repaints only when the boundary changes, not on each mouse move.
        if (boundary == lists.dragging.marker) return;
        lists.dragging.marker = boundary;
        Repaint(list);
    };
    while (!released && GetCapture() == list && IsWindow(list)) {
        MSG message;
        if (!PeekMessage(message, PeekMode::kRemove)) {
            WaitMessage(kScrollPeriod);
            continue;
        }
        const bool ours = message.hwnd == list;
        // Keys are dropped for all windows, so the keyboard cannot change the list during a drag.
        if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) continue;
        if (ours && message.message == WM_MOUSEMOVE) {
            pointer = PointOf(message.lParam);
            // With rows of 16 pixels, the pointer must move at least 9 up or down before a drag
            // begins.
            if (!dragProper && std::abs(pointer.y - press.y) > itemHeight / 2) dragProper = true;
            if (dragProper && client.Contains(pointer)) {
                const int row = (pointer.y - rowsTop) / itemHeight;
                // Only the upper half of a row moves the marker, to that row's top edge. With rows
                // of 16 starting at 0, y 36 lies 4 pixels into row 2 and sets boundary 2, while y
                // 44 leaves the marker alone.
                const bool upperHalf = (pointer.y - rowsTop) % itemHeight < itemHeight / 2;
                // The row may equal the number of items from the top one on, which is the boundary
                // behind the last item.
                if (upperHalf && row <= Count(list) - TopIndex(list)) setMarker(row);
            }
        } else if (ours && message.message == WM_TIMER && message.wParam == kScrollTimer) {
            if (!dragProper) continue;
            const int top = TopIndex(list);
            // Above the list, each tick scrolls one row back and holds the marker at the top edge.
            if (pointer.y < 0) {
                if (top > 0) CallSystem(list, LB_SETTOPINDEX, static_cast<WPARAM>(top - 1));
                setMarker(0);
            } else if (pointer.y >= client.bottom) {
                if (top + rows < Count(list)) {
                    CallSystem(list, LB_SETTOPINDEX, static_cast<WPARAM>(top + 1));
                }
                // A list too short to fill the window puts the marker behind its last item instead
                // of at the window's bottom.
                setMarker(std::min(rows, Count(list) - TopIndex(list)));
            }
        } else if (ours && message.message == WM_LBUTTONUP) {
            released = true;
        } else if (message.message < WM_MOUSEFIRST || message.message > WM_MOUSELAST) {
            DispatchMessage(message);
        }
    }
    KillTimer(list, kScrollTimer);
    // Capture may have gone to another window by now, which must keep it.
    if (GetCapture() == list) ReleaseCapture();
    SetCursor({Cursor::Shape::kArrow});
    // Saved before the reset. The reset must come before the repaints below, or they would draw
    // the marker again.
    const int marker = lists.dragging.marker;
    lists.dragging = {};
    if (!dragProper) {
        // The press did not become a drag, so it acts as a click on the item.
        if (slot.style & kCheckOnRelease) Toggle(slot, list, source);
        return;
    }
    // The marker counts visible rows, so the current top index turns it into an item index. If no
    // marker was ever set, the target is the source and nothing moves.
    const int target = marker < 0 ? source : marker + TopIndex(list);
    // The boundaries on either side of an item leave it in place: for item 3 these are 3 and 4.
    // The repaint wipes the marker.
    if (target == source || target == source + 1) {
        Repaint(list);
        return;
    }
    MoveItem(list, slot, source, target);
}

// The insertion marker of a drag at a row boundary: a bar across the row, three pixels inside
// its ends, with a tick at each end. At the top boundary the ticks hang down from it; at the
// bottom of the list only the ticks show, a quarter row high.
std::vector<RECT> MarkerParts(const RECT& row, int boundary, int marker, int rows) {
    constexpr int kInside = 3;
    constexpr int kBar = 3;
    constexpr int kTickWidth = 3;
    const int left = row.left + kInside;
    const int right = row.right - kInside;
    const auto ticks = [&](int from, int to) {
        return std::vector<RECT>{{left, from, left + kTickWidth, to},
                                 {right - kTickWidth, from, right, to}};
    };
    // For a row of 16 pixels the tick is 8 + 3 = 11 high. Between rows it runs from 5 above the
    // boundary to 6 below, and the bar from 1 above to 2 below.
    const int tick = row.Height() / 2 + kBar;
    if (marker == 0) {
        std::vector<RECT> parts = ticks(boundary, boundary + tick);
        parts.push_back({left, boundary, right, boundary + kBar});
        return parts;
    }
    // The space below the last visible row cannot be drawn on, so the ticks end at the boundary.
    if (marker >= rows) return ticks(boundary - row.Height() / 4, boundary);
    std::vector<RECT> parts = ticks(boundary - tick / 2, boundary - tick / 2 + tick);
    parts.push_back({left, boundary - kBar / 2, right, boundary - kBar / 2 + kBar});
    return parts;
}

void DrawItem(const DRAWITEMSTRUCT& item) {
    const CheckListSlot* slot = SlotOf(item.hwndItem);
    if (!slot) return;
    const HDC dc = item.hDC;
    const RECT r = item.rcItem;
    const int height = CharacterHeight();
    RECT text = r;
    if (slot->HasChecks()) {
        // Up to a character height of 13 the box reaches the row's bottom edge. Above that it
        // stays one pixel clear: height 16 in a row of 16 gives 14 by 14.
        const RECT box = height <= 13
                             ? RECT{r.left + 1, r.top + 1, r.left + height, r.bottom}
                             : RECT{r.left + 1, r.top + 1, r.left + height - 1, r.bottom - 1};
        // The shorter side sets the size, so a tall row still gets a square box.
        const RECT square{box.left, box.top, box.left + std::min(box.Width(), box.Height()),
                          box.top + std::min(box.Width(), box.Height())};
        FillRect(dc, square, kWindowColor);
        FrameRect(dc, square, kBlack);
        const size_t index = static_cast<size_t>(item.itemID);
        // The size test covers a list whose check bytes have not been allocated yet.
        if (index < slot->checks.size() && slot->checks[index]) {
            Polyline(dc, kBlack, {{square.left, square.top}, {square.right, square.bottom}});
            Polyline(dc, kBlack,
                     {{square.right - 1, square.top}, {square.left - 1, square.bottom}});
        }
        // The highlight and focus frame below start here too, so the check box keeps its plain
        // background.
        text.left += height + 2;
    }
    const bool selected = item.itemState & ODS_SELECTED;
    FillRect(dc, text, selected ? kHighlight : kWindowColor);
    SetTextColor(dc, selected ? kHighlightText : kWindowText);
    if (item.itemState & ODS_FOCUS) FrameRect(dc, text, kGray);
    SelectFont(dc, lists.boldFontMade ? lists.boldFont : Font{});
    const std::string label = ItemText(item.hwndItem, *slot, item.itemID, item.itemData);
    if (slot->style & LBS_USETABSTOPS) {
        TabbedTextOut(dc, label, text.Moved(2, 0), slot->tabStops);
    } else {
        DrawText(dc, label, text.Moved(2, 0), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (lists.dragging.list == item.hwndItem && lists.dragging.marker >= 0) {
        // Each item works out the same boundary from its own position. With top item 5, marker 2
        // and rows of 16, item 6 at y 16 gets 16 + (7 - 6) * 16 = 32, which is where item 7
        // begins.
        const int boundaryItem = TopIndex(item.hwndItem) + lists.dragging.marker;
        const int boundary = r.top + (boundaryItem - static_cast<int>(item.itemID)) * r.Height();
        for (const RECT& part :
             MarkerParts(r, boundary, lists.dragging.marker, lists.dragging.rows)) {
            // The marker spans two rows, and each item draws only its own share, so painting one
            // row does not spill over its neighbour.
            const RECT inside{std::max(part.left, r.left), std::max(part.top, r.top),
                              std::min(part.right, r.right), std::min(part.bottom, r.bottom)};
            if (inside.left < inside.right && inside.top < inside.bottom) {
                FillRect(dc, inside, kBlack);
            }
        }
    }
}

bool IsCheckListCandidate(HWND window) {
    // Only the system's own list class qualifies, and only with at least one of the marker styles.
    return EqualsNoCase(GetClassName(window), kListBoxClass) &&
           (GetWindowStyle(window) & kMarkerBits);
}

void Replace(HWND dialog, CheckListSlot& slot) {
    const HWND old = slot.list;
    // Creating the window makes the dialog measure it while the slot still names the old list.
    // Items are not copied, so a dialog has to fill the new list afterwards. On failure the old
    // list remains.
    const HWND replacement =
        CreateWindow(kCheckListClass, "", slot.style | WS_VSCROLL, GetWindowPlacement(old), dialog,
                     GetDlgCtrlID(old), GetWindowInstance(dialog));
    if (!replacement) return;
    // Done while the old list still exists, so the replacement inherits its place in the tab
    // order.
    PlaceWindowAfter(replacement, old);
    // The new list measured itself into the slot of the old one, which now goes.
    slot.list = replacement;
    slot.replaced = true;
    DestroyWindow(old);
    if (!lists.boldFontMade) {
        // The face name is cut to 31 characters. The "0" in front of the point size makes an empty
        // string read as 0 instead of making stoi throw, and leaves "12" at 12.
        lists.boldFont = {controls::ControlString(10).substr(0, 31),
                          FontHeightOfPoints(std::stoi("0" + controls::ControlString(11))),
                          FW_BOLD};
        lists.boldFontMade = true;
    }
    SendMessage(replacement, WM_SETFONT, 0, ParamOf(&lists.boldFont));
}

}  // namespace

MOXAN_EXPORT int ENUMCALLBACK(HWND child, LPARAM /*lParam*/) {
    // Window handles can be reused, so those of destroyed lists are forgotten before the test
    // below.
    std::erase_if(lists.refused, [](HWND list) { return !IsWindow(list); });
    if (!IsCheckListCandidate(child) || SlotOf(child) || std::ranges::count(lists.refused, child)) {
        return 1;
    }
    // The return value is 1 in any case, so one list without a slot does not end the enumeration.
    if (!Record(child)) {
        controls::ReportCtlError(kTextTooManyLists, kErrorModule, kFunctionCollect, 1);
    }
    return 1;
}

MOXAN_EXPORT LRESULT QV3DCHKLSTSUBCLASSPROC(HWND dialog, UINT message, WPARAM /*wParam*/,
                                            LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto& measure = RecordOf<MEASUREITEMSTRUCT>(lParam);
            HWND list = GetDlgItem(dialog, measure.CtlID);
            // A replacement measures itself while the list it replaces still has the id.
            for (const CheckListSlot& slot : lists.slots) {
                // Control ids repeat between dialogs, so the parent must match as well.
                if (slot.list && GetParent(slot.list) == dialog &&
                    GetDlgCtrlID(slot.list) == measure.CtlID) {
                    list = slot.list;
                }
            }
            if (!list || !(GetWindowStyle(list) & kMarkerBits)) return 0;
            // Set before a slot is sought, so a refused list still gets a proper row height.
            measure.itemHeight = CharacterHeight();
            if (SlotOf(list)) return 1;
            if (!Record(list)) {
                // Remembered so that WM_INITDIALOG does not report the same list a second time.
                lists.refused.push_back(list);
                controls::ReportCtlError(kTextTooManyLists, kErrorModule, kFunctionMeasure, 1);
                return 0;
            }
            return 1;
        }
        case WM_INITDIALOG: {
            // Picks up marked lists that were not measured beforehand.
            for (const HWND child : GetChildWindows(dialog)) ENUMCALLBACK(child, 0);
            if (!AnySlotInUse()) return 0;
            if (!lists.classRegistered) {
                lists.classRegistered = RegisterClass(
                    {.name = kCheckListClass, .procedure = QV3DNEWLISTPROC, .doubleClicks = true});
                // Without the class the original lists stay in use, and the next dialog tries to
                // register it again.
                if (!lists.classRegistered) return 0;
            }
            for (CheckListSlot& slot : lists.slots) {
                // Slots of other open dialogs, and lists already replaced, are passed over.
                if (slot.list && !slot.replaced && GetParent(slot.list) == dialog)
                    Replace(dialog, slot);
            }
            return 0;
        }
        case WM_DRAWITEM: {
            const auto& item = RecordOf<const DRAWITEMSTRUCT>(lParam);
            // An empty list reports a negative item, for which there is nothing to draw.
            if (item.itemID < 0) return 0;
            if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return 1;
            DrawItem(item);
            return 1;
        }
        default: return 0;
    }
}

MOXAN_EXPORT LRESULT QV3DNEWLISTPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    CheckListSlot* slot = SlotOf(list);
    // The list has no slot while it is being created and after WM_DESTROY; the system procedure
    // then serves it alone.
    if (!slot) {
        if (message == kGetCheck || message == kSetCheck) return 0;
        return CallSystem(list, message, wParam, lParam);
    }
    // Goes through a signed type so that an index of -1 stays -1.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            // Room comes first: once the system list has the item, its check byte must have a
            // place.
            if (!MakeRoom(*slot, list, message == LB_ADDSTRING ? kSiteAdd : kSiteInsert)) return 0;
            const int at = static_cast<int>(CallSystem(list, message, wParam, lParam));
            if (at >= 0 && slot->HasChecks()) {
                // The new item's byte goes where the list put it, sorted or not.
                auto& checks = slot->checks;
                // Marks from the new index on move up by one. The byte that falls off the end is
                // the spare one that MakeRoom provides.
                std::copy_backward(checks.begin() + at, checks.end() - 1, checks.end());
                checks[static_cast<size_t>(at)] = 0;
            }
            return at;
        }
        case LB_DELETESTRING: {
            // Counted before the deletion, since the index refers to the list as it was.
            const int count = Count(list);
            const LRESULT result = CallSystem(list, message, wParam, lParam);
            if (result != LB_ERR && slot->HasChecks() && index >= 0 && index < count) {
                auto& checks = slot->checks;
                // Later marks move down over the deleted one, and the last byte is cleared to
                // serve as a spare.
                std::copy(checks.begin() + index + 1, checks.end(), checks.begin() + index);
                checks.back() = 0;
            }
            return result;
        }
        case LB_RESETCONTENT:
            std::ranges::fill(slot->checks, 0);
            return CallSystem(list, message, wParam, lParam);
        case LB_SETTABSTOPS: {
            // Here wParam is the number of stops, of which at most 7 are accepted.
            if ((slot->style & LBS_USETABSTOPS) && index < 8 && lParam) {
                const auto* stops = reinterpret_cast<const int*>(lParam);
                slot->tabStops.clear();
                for (int i = 0; i < index; ++i) {
                    slot->tabStops.push_back(MapDialogRect({stops[i], 0, 0, 0}).left);
                }
            }
            // The system's list gets no stops of its own, since DrawItem uses those in the slot.
            return CallSystem(list, message, 0, 0);
        }
        case LB_SELECTSTRING: {
            // Without stored strings the text sits behind the item data, where the system's search
            // would not look, so the loop below does the search.
            if (slot->style & LBS_HASSTRINGS) return CallSystem(list, message, wParam, lParam);
            const int count = Count(list);
            if (count == 0) return LB_ERR;
            const std::string_view wanted = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // The search includes the start row and wraps around: 5 items from 3 are tried as 3,
            // 4, 0, 1, 2. A negative index starts at 0.
            const int start = index < 0 ? 0 : std::min(index, count);
            for (int step = 0; step < count; ++step) {
                const int row = (start + step) % count;
                const LPARAM data = CallSystem(list, LB_GETITEMDATA, static_cast<WPARAM>(row));
                const std::string_view text = data ? reinterpret_cast<const char*>(data) : "";
                // A prefix is enough, in either case, so an empty search text matches the first
                // row tried.
                if (text.size() >= wanted.size() &&
                    EqualsNoCase(text.substr(0, wanted.size()), wanted)) {
                    CallSystem(list, LB_SETCURSEL, static_cast<WPARAM>(row));
                    return row;
                }
            }
            return CallSystem(list, message, wParam, lParam);
        }
        case WM_KEYDOWN:
            // The list's widget takes its text with the key itself, so no WM_CHAR follows.
            if (wParam != VK_SPACE) return CallSystem(list, message, wParam, lParam);
            [[fallthrough]];
        case WM_CHAR:
            // VK_SPACE and the space character share one value, so this test serves both messages.
            // Other characters are swallowed.
            if (wParam == ' ') {
                const int current = static_cast<int>(CallSystem(list, LB_GETCURSEL));
                if (current >= 0) Toggle(*slot, list, current);
            }
            return 0;
        case WM_MOUSEMOVE:
            // The drag cursor shows only over the selected item. Lists that check on press cannot
            // be dragged and keep their cursor.
            if (!(slot->style & kCheckOnPress)) {
                const int current = static_cast<int>(CallSystem(list, LB_GETCURSEL));
                const bool over = current >= 0 && ItemAt(list, PointOf(lParam)) == current;
                SetCursor(over ? DragCursor() : Cursor{Cursor::Shape::kArrow});
            }
            return 0;
        case WM_LBUTTONDOWN: {
            CallSystem(list, WM_LBUTTONDOWN, wParam, lParam);
            // An early release lets the system's list select the item and end its own mouse
            // tracking before Drag takes the capture.
            CallSystem(list, WM_LBUTTONUP, wParam & ~MK_LBUTTON, lParam);
            const int current = static_cast<int>(CallSystem(list, LB_GETCURSEL));
            if (Count(list) == 0 || current < 0) return 0;
            if (slot->style & kCheckOnPress) {
                Toggle(*slot, list, current);
            } else if (ItemAt(list, PointOf(lParam)) == current) {
                Drag(list, *slot, current, PointOf(lParam));
            }
            return 0;
        }
        case WM_PAINT: {
            const LRESULT result = CallSystem(list, message, wParam, lParam);
            DrawListFrame(list);
            return result;
        }
        case WM_CANCELMODE:
            // Giving up the capture is also what makes a running Drag leave its loop.
            if (GetCapture() == list) ReleaseCapture();
            SetCursor({Cursor::Shape::kArrow});
            return 0;
        case WM_DESTROY:
            *slot = {};
            // The slot is already cleared at this point, so the test sees only the other lists.
            if (!AnySlotInUse()) lists.boldFontMade = false;
            return CallSystem(list, message, wParam, lParam);
        case kGetCheck:
        case kSetCheck: {
            // -1 marks a bad index or a list without check boxes, as distinct from 0 for an
            // unchecked item.
            if (!slot->HasChecks() || index < 0 || index >= Count(list)) return -1;
            uint8_t& check = slot->checks[static_cast<size_t>(index)];
            if (message == kSetCheck) {
                // Only the low byte is kept, so 256 stores 0. The answer to kSetCheck is the value
                // stored.
                check = static_cast<uint8_t>(lParam & 0xFF);
                Repaint(list);
            }
            return check;
        }
        default: return CallSystem(list, message, wParam, lParam);
    }
}
