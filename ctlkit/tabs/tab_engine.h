// The tab-dialog engine: one dialog template holds several pages, each a range of control ids,
// and owner-drawn tab buttons switch between them. Controls are moved, never created, so a page
// switch is one batch of moves. The control library and the main program each run an engine of
// their own, which differ only in the points of a TabFlavor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window/controls.h"
#include "platform/window/drawing.h"

struct TabFlavor {
    // Page 0 moves to its origin at set-up, like any page shown later.
    bool showsFirstPageAtSetUp;
    // Tab buttons are disabled and enabled, and their mnemonics changed, as tabs leave and return.
    bool managesTabButtons;
    // A page control that the program hid stays hidden when its page returns.
    bool keepsHiddenControls;
    // A disabled tab's label is gray by its drawn state; otherwise by its button's window.
    bool grayByItemState;
    int removeBatchSize;
    // Texts 8 to 11: smallest and largest tab height, label face and point size.
    HINSTANCE strings;
    // Shows text `textId` with the site; null: failures are silent.
    void (*reportError)(int textId, int module, int function, int site);
};

// The two builds: the control library's, which reports its failures in a box, and the main
// program's own.
constexpr TabFlavor ControlLibraryFlavor(HINSTANCE strings,
                                         void (*reportError)(int, int, int, int)) {
    return {.showsFirstPageAtSetUp = false,
            .managesTabButtons = true,
            .keepsHiddenControls = true,
            .grayByItemState = true,
            .removeBatchSize = 24,
            .strings = strings,
            .reportError = reportError};
}

constexpr TabFlavor MainProgramFlavor(HINSTANCE strings) {
    return {.showsFirstPageAtSetUp = true,
            .managesTabButtons = false,
            .keepsHiddenControls = false,
            .grayByItemState = false,
            .removeBatchSize = 32,
            .strings = strings,
            .reportError = nullptr};
}

constexpr int kTabButtonFirstId = 9900;
constexpr int kTabPanelId = 9999;
constexpr int kTabScrollLeftId = 9998;
constexpr int kTabScrollRightId = 9997;
constexpr uint16_t kNoTab = 0xFFFF;
constexpr char kHiddenStateProperty[] = "QV_HSState";

struct TabEntry {
    std::array<char, 32> label;
    uint16_t buttonId;
    int16_t x, y;  // the page origin, in pixels
    uint16_t first, last;
};
static_assert(sizeof(TabEntry) == 42);

struct TabDialogRecord {
    HWND dialog = nullptr;
    std::vector<TabEntry> tabs;  // the active ones first, in strip order
    uint16_t active = 0;
    uint16_t visible = 0;
    RECT panel;
    uint16_t current = kNoTab;
    uint16_t firstVisible = 0;
    uint16_t arrowWidth = 0;
    uint16_t tabWidth = 0;
    uint16_t tabCount = 0;
};

class TabEngine {
  public:
    static constexpr int kMaxDialogs = 8;

    explicit TabEngine(const TabFlavor& flavor) : flavor_(flavor) {}

    // The dialog procedure passes its messages on; non-zero when the engine handled one.
    int Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void SetFocus(HWND dialog, int index);
    // -1 without a record or a current tab.
    int GetFocus(HWND dialog) const;
    bool Remove(HWND dialog, int buttonId);
    bool Insert(HWND dialog, int buttonId, int position);
    // The new tab area, in dialog units.
    void ResizePanel(HWND dialog, int x, int y, int width, int height);

    const TabDialogRecord* RecordOf(HWND dialog) const;
    int TabHeight() const { return tabHeight_; }

  private:
    struct Batch;

    TabDialogRecord* Find(HWND dialog);
    bool SetUp(HWND dialog);
    void Paint(HWND dialog, TabDialogRecord& record);
    int DrawItem(TabDialogRecord& record, const DRAWITEMSTRUCT& item);
    int Command(TabDialogRecord& record, int id);
    void CleanUp(TabDialogRecord& record);

    RECT Slot(const TabDialogRecord& record, int slot) const;
    void PlaceTab(const TabDialogRecord& record, int index, bool repaint);
    void ParkTab(HWND button, bool repaint);
    void LayoutTabButtons(TabDialogRecord& record);
    void ScrollLeft(TabDialogRecord& record);
    void ScrollRight(TabDialogRecord& record);
    bool HideTabPage(TabDialogRecord& record, Batch& batch, int index);
    void ShowTabPage(TabDialogRecord& record, Batch& batch, int index);
    void DrawTab(const TabDialogRecord& record, int index, HDC dc, const RECT& rect, bool selected,
                 bool disabled);
    void DrawStripEdge(TabDialogRecord& record);
    void UpdateTabWidth(TabDialogRecord& record);
    int StringNumber(int id, int fallback) const;
    // The error box of the control library's build, with the engine's module number.
    void Report(int textId, int function, int site) const;

    TabFlavor flavor_;
    std::array<TabDialogRecord, kMaxDialogs> records_{};
    int tabHeight_ = 20;
    bool painted_ = false;
    bool fontsMade_ = false;
    Font normal_;
    Font bold_;
};

// The template's texts, read without ever reading past their end.
namespace tab_text {

// A decimal number as the C library reads one: blanks, a sign, digits, and no further.
int Number(std::string_view text);

// "@6@4": the active and the visible count.
void ParsePanel(std::string_view text, int& active, int& visible);
// "@label@first,last@x,y"; absent parts read as 0. The label is cut to 31 bytes between
// characters.
TabEntry ParseTab(std::string_view text, uint16_t buttonId);
// The first single "&" becomes "^"; "&&" stays.
std::string DisableMnemonic(std::string_view text);
std::string EnableMnemonic(std::string_view text);

}  // namespace tab_text
