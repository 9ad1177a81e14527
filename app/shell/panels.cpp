// The status panels along the bottom of the frame window, one of which becomes a progress bar,
// and the preview of the Converting page.
#include <algorithm>
#include <cstdlib>

#include "app/dialogs/status_panel.h"
#include "app/progress_callback.h"
#include "app/shell/shell.h"
#include "bridge32/clipio32.h"
#include "platform/window/shell.h"

namespace {

// RegisterPanelClasses registers this name and CreateViewFrame creates the window by it, so the
// registration has to come first.
constexpr char kViewFrameClass[] = "ViewFrame";
constexpr int kMostPaletteBits = 8;

// Draws the kept copy through a record that only points into it, so preview must not change during
// the call. Both painting and DrawOwedFrame come here. The debt is cleared first, even when there
// is no picture to draw.
void DrawHeldFrame(HWND window) {
    Shell::PreviewFrame& preview = TheShell().preview;
    preview.owed = false;
    if (preview.pixels.empty()) return;
    ProgressRecord record;
    record.frameHeader = &preview.header;
    record.framePixels = preview.pixels.data();
    WindowDc dc(window);
    DrawFrameFitted(dc, window, record);
}

LRESULT ViewFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        DrawHeldFrame(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A job's frame is valid only during its callback, so the preview keeps a copy of the latest.
void HoldFrame(const ProgressRecord& record) {
    Shell::PreviewFrame& preview = TheShell().preview;
    const BITMAPINFOHEADER& header = *record.frameHeader;
    // As much as the drawing reads.
    const auto bytes = std::max<size_t>(
        header.biSizeImage, static_cast<size_t>(DibStride(header.biWidth, header.biBitCount) *
                                                std::abs(header.biHeight)));
    preview.header = header;
    preview.pixels.assign(record.framePixels, record.framePixels + bytes);
    preview.owed = true;
}

// What the preview still owes the screen is drawn before the job pauses or ends.
void DrawOwedFrame() {
    const Shell& shell = TheShell();
    // A hidden preview isn't drawn and stays owed.
    if (shell.preview.owed && IsWindowVisible(shell.viewFrame)) DrawHeldFrame(shell.viewFrame);
}

// The panel is made with an empty rectangle; LayoutStatusPanels gives it its place and size.
HWND MakePanel(HWND frame, int id, const char* text, bool visible) {
    return CreateWindow(kStatusPanelClass, text, WS_CHILD | (visible ? uint32_t{WS_VISIBLE} : 0u),
                        {}, frame, id, TheShell().instance);
}

}  // namespace

void RegisterPanelClasses() {
    EnsureStatusPanelClass();
    SetStatusPanelInfoClick([] {
        const HWND dialog = TheShell().dialog;
        // A click on the panel acts as the Info button, so it must do nothing while that button is
        // disabled. The message is sent, not posted, and the command has run when the click
        // handler returns.
        if (IsWindowEnabled(GetDlgItem(dialog, kIdInfo)))
            SendMessage(dialog, WM_COMMAND, kIdInfo, 0);
    });
    RegisterClass({.name = kViewFrameClass, .procedure = ViewFrameProc, .background = kButtonFace});
}

void CreateStatusPanels(HWND frame) {
    Shell& shell = TheShell();
    shell.messagePanel = MakePanel(frame, kPanelMessage, "Time", false);
    // The panel shows itself when it is made; this one waits for the media library.
    ShowWindow(shell.messagePanel, false);
    shell.timePanel = MakePanel(frame, kPanelTime, "Time", true);
    shell.trackPanel = MakePanel(frame, kPanelTrack, "Track", true);
    shell.barPanel = MakePanel(frame, kPanelBar, "Bar", true);
    shell.ratePanel = MakePanel(frame, kPanelFrameRate, "Frm Rate", true);
    shell.sizePanel = MakePanel(frame, kPanelFrameSize, "Frm Size", true);
    LayoutStatusPanels(frame);
}

// Places the panels along the bottom edge, with the bar taking the width the others leave. In a
// client area 640 wide the bar runs from 176 to 482, the frame size from there to 562 and the
// frame rate to 640. The message panel covers the same 176 as the time and track panels, so it is
// shown in their place.
void LayoutStatusPanels(HWND frame) {
    const Shell& shell = TheShell();
    const RECT client = GetClientRect(frame);
    const int w = client.Width();
    const int y = client.Height() - kStatusPanelHeight;
    const struct {
        HWND panel;
        int x, width;
    } places[] = {
        {shell.timePanel, 0, 86},       {shell.trackPanel, 86, 90},
        {shell.messagePanel, 0, 176},   {shell.barPanel, 176, w - 334},
        {shell.sizePanel, w - 158, 80}, {shell.ratePanel, w - 78, 78},
    };
    for (const auto& place : places) {
        // Panels not yet made are passed over, so the layout may run before all of them exist.
        if (place.panel)
            MoveWindow(place.panel, RECT::At(place.x, y, place.width, kStatusPanelHeight));
    }
}

// With repaint the new text is drawn before the call returns, which matters while a job keeps the
// message loop waiting. Without it the panel is only marked and is drawn with the next paint
// message.
void SetPanel(HWND panel, std::string_view text, bool repaint) {
    if (!panel) return;
    SetWindowText(panel, text);
    if (repaint) {
        RedrawWindow(panel);
    } else {
        InvalidateWindow(panel);
    }
}

// Hides the message panel again, since it shares its place with the time and track panels, and
// empties the other five.
void ClearStatusPanels() {
    const Shell& shell = TheShell();
    ShowWindow(shell.timePanel, true);
    ShowWindow(shell.trackPanel, true);
    ShowWindow(shell.messagePanel, false);
    for (const HWND panel :
         {shell.timePanel, shell.trackPanel, shell.barPanel, shell.sizePanel, shell.ratePanel}) {
        SetPanel(panel, "", true);
    }
}

void CreateViewFrame(HWND dialog) {
    const HWND host = GetDlgItem(dialog, kIdPreviewHost);
    // One pixel is taken off each side, so that the preview lies within the host's edge. It starts
    // hidden, and DrawFrame takes no pictures until it is shown.
    const RECT rect = GetWindowPlacement(host).Inflated(-1, -1);
    Shell& shell = TheShell();
    shell.viewFrame = CreateWindow(kViewFrameClass, "", WS_CHILD | WS_VISIBLE, rect, dialog,
                                   kIdViewFrame, shell.instance);
    ShowWindow(shell.viewFrame, false);
}

void DrawFrameFitted(HDC dc, HWND window, const ProgressRecord& record) {
    if (!dc || !record.frameHeader) return;
    const RECT client = GetClientRect(window);
    const BITMAPINFOHEADER& header = *record.frameHeader;
    const FittedFrame fit =
        FitFrame(header.biWidth, std::abs(header.biHeight), client.Width(), client.Height());
    myDrawDibDraw(dc, fit.x, fit.y, fit.width, fit.height, &header, record.framePixels, 0, 0,
                  header.biWidth, std::abs(header.biHeight), 0);
}

// --- The program's view ------------------------------------------------------------------------

namespace {

// Holds no data of its own: everything it changes lives in TheShell(), which the window procedures
// and page functions share.
class ShellView : public AppView {
  public:
    void AddStatusLine(std::string_view line) override {
        const ItemList list(GetDlgItem(TheShell().dialog, kIdStatusList));
        const int index = list.Add(std::string(line));
        Shell& shell = TheShell();
        // The list box scrolls sideways only as far as it is told, so the widest line so far is
        // kept, with 8 pixels to spare. After lines of 200 and 150 the extent stays at 208.
        // ShowConvertingPage sets it back to 0 when the list is emptied.
        shell.statusWidth = std::max(shell.statusWidth, GetTextExtent(Font{}, line).cx + 8);
        SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(shell.statusWidth));
        list.SetCurrent(index);
        UpdateWindow(list);
    }
    void ShowMessage(std::string_view text, MessageIcon icon) override {
        const uint32_t type = icon == MessageIcon::kInformation ? MB_ICONINFORMATION
                              : icon == MessageIcon::kStop      ? MB_ICONSTOP
                                                                : MB_ICONEXCLAMATION;
        MessageBox(Owner(), text, Title(), MB_OK | type);
    }
    bool AskYesNo(std::string_view text) override {
        // The job stands still while the question is open, so the latest frame is drawn before the
        // box appears.
        DrawOwedFrame();
        return MessageBox(Owner(), text, Title(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    void Beep(BeepSound) override { MessageBeep(); }
    void SetCaption(std::string_view caption) override { SetWindowText(TheShell().frame, caption); }
    void ClearStatusPanels() override {
        DrawOwedFrame();
        ::ClearStatusPanels();
    }
    void SetPanelText(StatusPanel panel, std::string_view text) override {
        SetPanel(PanelOf(panel), text, true);
    }
    void SetProgress(int permille) override {
        if (TheShell().progressWatcher) TheShell().progressWatcher(permille);
        const HWND bar = TheShell().barPanel;
        // The text is set only when it differs, which spares the bar a change on every progress
        // report.
        if (GetWindowText(bar) != kBarText) SetWindowText(bar, kBarText);
        SendMessage(bar, WM_USER, static_cast<WPARAM>(permille));
        const int lastDrawn = LastDrawnProgress();
        // The position has already been sent, so this decides only whether to draw it now. A
        // negative last position also forces a drawing.
        if (ProgressBarNeedsRepaint(permille, lastDrawn) || lastDrawn < 0) RedrawWindow(bar);
    }
    // The picture is drawn when the preview is next painted, at most at the screen's rate; a
    // hidden preview takes none.
    void DrawFrame(const ProgressRecord& record) override {
        const HWND view = TheShell().viewFrame;
        if (!IsWindowVisible(view)) return;
        // The copy holds no colour table; the jobs hand over 24-bit frames.
        if (record.frameHeader->biBitCount <= kMostPaletteBits) {
            WindowDc dc(view);
            DrawFrameFitted(dc, view, record);
            return;
        }
        HoldFrame(record);
        InvalidateWindow(view, false);
        // Sends the paint message at once if the view has an area to update, so ViewFrameProc
        // draws the copy that HoldFrame has just made.
        UpdateWindow(view);
    }
    void RefreshViewFrame() override {
        // The held picture is dropped before the redraw; otherwise painting would bring the old
        // frame back.
        TheShell().preview = {};
        RedrawWindow(TheShell().viewFrame, true);
    }
    bool PumpMessages() override { return PumpMessagesUntilEscape(); }
    void ShowConvertingPage(bool converting) override;
    void ShowConvertingItem(int index) override {
        const ItemList list(GetDlgItem(TheShell().dialog, kIdFileList));
        // An index of -1 stands for all items, so the earlier selection is cleared first. A
        // negative index given by the caller then leaves nothing selected.
        list.Select(-1, false);
        if (index >= 0) list.Select(index, true);
        UpdateWindow(list);
    }
    void EnableMainDialog(bool enable) override {
        const HWND dialog = TheShell().dialog;
        EnableWindow(dialog, enable);
        // The tool buttons are redrawn so that they show the new state; their ids must run without
        // a gap from kToolConvert to kToolExit.
        for (int id = kToolConvert; id <= kToolExit; ++id) RedrawWindow(GetDlgItem(dialog, id));
    }
    void FocusDestination() override { GotoDlgCtrl(GetDlgItem(TheShell().dialog, kIdDirectory)); }
    void ShowTextFile(const std::string& path) override { OpenTextFile(path); }

  private:
    static std::string_view Title() { return "Moxan Streamwright"; }
    static HWND Owner() {
        // The active window owns the message box, so a box raised over another dialog stays in
        // front of it; the frame serves when no window of this thread is active.
        const HWND active = GetActiveWindow();
        return active ? active : TheShell().frame;
    }
    static HWND PanelOf(StatusPanel panel) {
        const Shell& shell = TheShell();
        switch (panel) {
            case StatusPanel::kTime: return shell.timePanel;
            case StatusPanel::kTrack: return shell.trackPanel;
            case StatusPanel::kProgressBar: return shell.barPanel;
            case StatusPanel::kFrameRate: return shell.ratePanel;
            case StatusPanel::kFrameSize: break;
        }
        return shell.sizePanel;
    }
};

// Each call with true has to be matched by one with false, which closes the drawing context, drops
// the held frame, empties the status list and builds the normal pages again.
void ShellView::ShowConvertingPage(bool converting) {
    Shell& shell = TheShell();
    if (converting) {
        // The preview draws through the media library's drawing context while a batch runs.
        myDrawDibOpen();
        // The order must match pages.selection, as one index serves both. Only the tabs of pages
        // with selected files are removed.
        const int tabs[] = {kTabAvi, kTabWav, kTabMpeg, kTabMp2};
        for (size_t t = 0; t < 4; ++t) {
            if (!shell.pages.selection[t].empty()) MainTabRemove(tabs[t]);
        }
        MainTabInsert(kTabConverting, 0);
        MainTabFocus(0);
        RedrawWindow(shell.dialog);
        return;
    }
    myDrawDibClose();
    shell.preview = {};
    ItemList(GetDlgItem(shell.dialog, kIdStatusList)).Clear();
    shell.statusWidth = 0;
    MainTabRemove(kTabConverting);
    ShowFileList();
    RefreshConversionPages();
}

}  // namespace

AppView& WindowView() {
    // Made at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static ShellView view;
    return view;
}
