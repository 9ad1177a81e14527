// The standard controls other than the list box. Most are Qt's widgets, whose class procedures
// turn messages into calls and signals into notifications; labels and owner-drawn buttons paint
// pictures of their own.
#include "platform/window/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/system/text.h"
#include "platform/window/control_base.h"
#include "platform/window/dialog.h"

namespace {

// Without a limit, an edit holds as much as Qt's line edit does at most.
constexpr int kLongestLine = 32767;
// An open drop-down list shows this many lines before it scrolls.
constexpr int kDropDownLines = 12;

// Alt with an arrow opens a drop-down list; Alt with anything else is for menus and mnemonics.
bool IsInput(UINT message, WPARAM wParam) {
    // Other Alt keys do not count as input, so ControlDefault passes them to DefWindowProc instead
    // of the widget.
    if (message == WM_SYSKEYDOWN) return wParam == VK_UP || wParam == VK_DOWN;
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN ||
           message == WM_KEYUP || message == WM_CHAR;
}

}  // namespace

LRESULT ControlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool takesFocus) {
    if (IsInput(message, wParam)) {
        // A disabled control swallows its input: neither the widget nor DefWindowProc sees it.
        if (!IsWindowEnabled(window)) return 0;
        // The focus moves before the press is delivered, so the widget handles the press as the
        // focused one. Group boxes pass false and leave the focus where it is.
        if (takesFocus && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
            SetFocus(window);
        }
        DeliverInput(window, message, wParam, lParam);
        return 0;
    }
    if (message == WM_SETFONT && lParam) {
        if (const auto record = FindWindowRecord(window); record && record->widget) {
            record->widget->setFont(ToQFont(RecordOf<const Font>(lParam)));
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

namespace {

void StoreText(HWND window, const QString& text) {
    // Writes straight into the record rather than sending WM_SETTEXT, which would hand the text
    // back to the widget that has just reported it.
    if (const auto record = FindWindowRecord(window)) record->text = FromQString(text);
}

// --- Buttons -----------------------------------------------------------------------------------

uint32_t ButtonType(HWND window) {
    return GetWindowStyle(window) & BS_TYPEMASK;
}

void OnButtonClicked(HWND window) {
    // Qt's own exclusion is switched off in BuildButton, so the group is settled here. The clicked
    // button is set as well, because without exclusion Qt unchecks a checked button when it is
    // clicked. Setting a check does not raise the clicked signal, so this does not call itself
    // again.
    if (ButtonType(window) == BS_AUTORADIOBUTTON) {
        for (const HWND other : GetDlgGroup(window)) {
            if (ButtonType(other) == BS_AUTORADIOBUTTON) {
                SendMessage(other, BM_SETCHECK, other == window);
            }
        }
    }
    // Sent after the group is settled, so a parent that asks for the checks gets the new ones.
    NotifyParent(window, BN_CLICKED);
}

struct OwnerButton {
    // Whether the button is shown pressed; SetOwnerPressed changes it and redraws.
    bool pressed = false;
    // Set when the space bar went down here. Without it, releasing a space that was pressed in
    // another control would click this button.
    bool spacePressed = false;
};

// Has the parent draw the button at once, also outside WM_PAINT. The action tells the parent why:
// the whole button, a change of focus or a change of the pressed state.
void DrawOwnerButton(HWND window, uint32_t action) {
    const auto state = WindowExtra<OwnerButton>(window);
    const HWND parent = GetParent(window);
    if (!parent) return;
    WindowDc dc(window);
    // The flags add up: a focused button held down carries ODS_SELECTED and ODS_FOCUS together.
    uint32_t itemState = 0;
    if (state->pressed) itemState |= ODS_SELECTED;
    if (GetFocus() == window) itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(window)) itemState |= ODS_DISABLED;
    const int id = GetDlgCtrlID(window);
    // The item lives on this stack frame. That is enough because SendMessage returns after the
    // parent has handled it, but the parent must not keep the pointer.
    DRAWITEMSTRUCT item{id, 0, action, itemState, window, dc, GetClientRect(window), 0};
    SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(id), ParamOf(&item));
}

void SetOwnerPressed(HWND window, bool pressed) {
    const auto state = WindowExtra<OwnerButton>(window);
    // Mouse moves and repeated key presses come here with an unchanged state, and each would
    // otherwise cause a redraw.
    if (state->pressed == pressed) return;
    state->pressed = pressed;
    DrawOwnerButton(window, ODA_SELECT);
}

LRESULT OwnerButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto state = WindowExtra<OwnerButton>(window);
    switch (message) {
        case WM_PAINT: DrawOwnerButton(window, ODA_DRAWENTIRE); return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: DrawOwnerButton(window, ODA_FOCUS); return 0;
        case WM_ENABLE:
        case WM_SETTEXT:
            InvalidateWindow(window);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!IsWindowEnabled(window)) return 0;
            SetFocus(window);
            // With the capture the button still hears of moves and of the release when the pointer
            // has left it.
            SetCapture(window);
            SetOwnerPressed(window, true);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == window) {
                // The look follows the pointer during a press: leaving the button raises it,
                // returning presses it again.
                SetOwnerPressed(window, GetClientRect(window).Contains(PointOf(lParam)));
            }
            return 0;
        case WM_LBUTTONUP: {
            if (GetCapture() != window) return 0;
            // Read before the button is raised, which clears it. It is false if the pointer was
            // outside at the last move, so dragging off the button and letting go there does not
            // click.
            const bool click = state->pressed;
            ReleaseCapture();
            SetOwnerPressed(window, false);
            // The notice comes last, when the capture is gone and the button is raised again. The
            // parent may do anything in reply, since the state is not touched afterwards.
            if (click) NotifyParent(window, BN_CLICKED);
            return 0;
        }
        // Raises the button without a notice, so a release that follows directly does not click.
        case WM_CANCELMODE: SetOwnerPressed(window, false); return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                state->spacePressed = true;
                SetOwnerPressed(window, true);
            }
            return 0;
        case WM_KEYUP:
            // The flag is cleared as it is read, so one press of the space bar gives one click at
            // most.
            if (wParam == VK_SPACE && std::exchange(state->spacePressed, false)) {
                SetOwnerPressed(window, false);
                NotifyParent(window, BN_CLICKED);
            }
            return 0;
        case BM_CLICK:
            // Reports the click without showing the button pressed.
            if (IsWindowEnabled(window)) NotifyParent(window, BN_CLICKED);
            return 0;
        case BM_GETSTATE: return state->pressed;
        // Changes the look alone; the parent gets a request to draw but no click.
        case BM_SETSTATE: SetOwnerPressed(window, wParam != 0); return 0;
        case WM_GETDLGCODE: return DLGC_BUTTON;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// The whole control answers the mouse, not only its box and label.
template <typename Button>
class WholeButton : public Button {
  public:
    using Button::Button;

  protected:
    bool hitButton(const QPoint& point) const override { return this->rect().contains(point); }
};

// Runs during WM_NCCREATE. Owner-drawn buttons do not come here, because ButtonProc sends them
// elsewhere first.
void BuildButton(HWND window) {
    const uint32_t type = ButtonType(window);
    const QString text = ToQString(GetWindowText(window));
    QWidget* parent = ParentWidget(window);
    QAbstractButton* button = nullptr;
    // A group box is no QAbstractButton in Qt and has no click to report, so it leaves before the
    // connection below.
    if (type == BS_GROUPBOX) {
        AdoptWidget(window, new QGroupBox(text, parent));
        return;
    }
    if (type == BS_AUTOCHECKBOX) {
        button = new WholeButton<QCheckBox>(text, parent);
    } else if (type == BS_AUTORADIOBUTTON) {
        button = new WholeButton<QRadioButton>(text, parent);
        // Qt would treat all radio buttons under one parent as a single group. OnButtonClicked
        // uses the dialog's groups instead, of which a parent can hold several.
        button->setAutoExclusive(false);
    } else {
        auto* push = new QPushButton(text, parent);
        // Otherwise Qt could make a push button the default by itself when it gets the focus. Here
        // the style decides.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
    }
    // The clicked signal comes from the user and from click(), but not from setChecked() or
    // setDown(). BM_SETCHECK and BM_SETSTATE therefore send the parent no BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, [window] { OnButtonClicked(window); });
    AdoptWidget(window, button);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const uint32_t type = ButtonType(window);
    // Must come before WM_NCCREATE is handled, since an owner-drawn button gets no Qt widget and
    // keeps its state in an OwnerButton.
    if (type == BS_OWNERDRAW) return OwnerButtonProc(window, message, wParam, lParam);
    if (message == WM_NCCREATE) {
        BuildButton(window);
        return 1;
    }
    // Null for a group box, and also when the widget is gone, hence the checks below.
    auto* button = WidgetOf<QAbstractButton>(window);
    switch (message) {
        case WM_SETTEXT:
            // At most one of the two lookups finds a widget, as a group box shows its text as a
            // title.
            if (button) button->setText(ToQString(RecordOf<const std::string>(lParam)));
            if (auto* group = WidgetOf<QGroupBox>(window)) {
                group->setTitle(ToQString(RecordOf<const std::string>(lParam)));
            }
            return DefWindowProc(window, message, wParam, lParam);
        case BM_GETCHECK: return button && button->isChecked();
        case BM_SETCHECK:
            // Push buttons are not checkable and ignore the message.
            if (button && button->isCheckable()) button->setChecked(wParam != 0);
            return 0;
        case BM_GETSTATE: return button && button->isDown();
        case BM_SETSTATE:
            if (button) button->setDown(wParam != 0);
            return 0;
        case BM_CLICK:
            // Takes the same way as a mouse click, through the clicked signal to OnButtonClicked,
            // so radio groups are settled too.
            if (button && IsWindowEnabled(window)) button->click();
            return 0;
        case WM_GETDLGCODE:
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            if (type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_AUTOCHECKBOX) return DLGC_BUTTON;
            return DLGC_BUTTON | DLGC_PUSHBUTTON;
        default: return ControlDefault(window, message, wParam, lParam, type != BS_GROUPBOX);
    }
}

// --- Labels ------------------------------------------------------------------------------------

struct Label {
    // Drawn for the SS_ICON type alone. While it is empty such a label paints nothing.
    Bitmap icon;
    Font font;
};

void PaintLabel(HWND window) {
    const auto state = WindowExtra<Label>(window);
    const uint32_t style = GetWindowStyle(window);
    const RECT rect = GetClientRect(window);
    WindowDc dc(window);
    // The type bits hold one kind at a time, not separate flags. Icons and frames are finished
    // here; the text kinds go on below.
    switch (style & SS_TYPEMASK) {
        case SS_ICON:
            if (state->icon) DrawBitmap(dc, {0, 0}, state->icon);
            return;
        case SS_SUNKENFRAME: DrawBevel(dc, rect, kButtonShadow, kButtonHighlight); return;
        case SS_ETCHEDFRAME:
            // Two bevels with their colours swapped, the second one pixel further in, make the
            // line look like a groove.
            DrawBevel(dc, rect, kButtonShadow, kButtonHighlight);
            DrawBevel(dc, rect.Inflated(-1, -1), kButtonHighlight, kButtonShadow);
            return;
        default: break;
    }
    uint32_t format = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                      : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                          : DT_LEFT;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // The height of one line in the label's font decides between wrapping and a single line. If it
    // is 16, a label 32 high wraps its text, while one 31 high shows a single line centred
    // vertically. Path labels stay on one line whatever their height.
    const int line = GetTextExtent(state->font, "X").cy;
    if (style & SS_PATHELLIPSIS) {
        format |= DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS;
    } else {
        format |=
            rect.Height() >= 2 * line ? DT_WORDBREAK | DT_EXPANDTABS : DT_SINGLELINE | DT_VCENTER;
    }
    SelectFont(dc, state->font);
    // A disabled label is written in the shadow colour. WM_ENABLE invalidates the window so that
    // the change shows.
    SetTextColor(dc, IsWindowEnabled(window) ? kWindowText : kButtonShadow);
    DrawText(dc, GetWindowText(window), rect, format);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintLabel(window); return 0;
        case WM_SETTEXT:
        case WM_ENABLE:
            InvalidateWindow(window);
            return DefWindowProc(window, message, wParam, lParam);
        case STM_SETICON:
            // The label's copy shares the pixels and keeps them alive when the sender drops its
            // own bitmap. A null parameter takes the icon away.
            WindowExtra<Label>(window)->icon = lParam ? RecordOf<const Bitmap>(lParam) : Bitmap();
            InvalidateWindow(window);
            return 0;
        case WM_SETFONT:
            // Without a font in the message the label keeps the one it has.
            if (lParam) WindowExtra<Label>(window)->font = RecordOf<const Font>(lParam);
            InvalidateWindow(window);
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// --- Edits -------------------------------------------------------------------------------------

void BuildEdit(HWND window) {
    const uint32_t style = GetWindowStyle(window);
    const QString text = ToQString(GetWindowText(window));
    QWidget* parent = ParentWidget(window);
    if (style & ES_MULTILINE) {
        // The starting text is given before the signal is connected, so creating an edit sends no
        // EN_CHANGE. The single-line edit below keeps the same order.
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(style & ES_READONLY);
        QObject::connect(edit, &QPlainTextEdit::textChanged, [window, edit] {
            // The text is stored before the parent is told, so a handler of EN_CHANGE that asks
            // for the text gets the new one.
            StoreText(window, edit->toPlainText());
            NotifyParent(window, EN_CHANGE);
        });
        AdoptWidget(window, edit);
        return;
    }
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(style & ES_READONLY);
    QObject::connect(edit, &QLineEdit::textChanged, [window](const QString& now) {
        StoreText(window, now);
        NotifyParent(window, EN_CHANGE);
    });
    AdoptWidget(window, edit);
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // At most one of these is set, depending on ES_MULTILINE. Both are null during WM_NCCREATE,
    // before BuildEdit has run.
    auto* line = WidgetOf<QLineEdit>(window);
    auto* page = WidgetOf<QPlainTextEdit>(window);
    switch (message) {
        case WM_NCCREATE: BuildEdit(window); return 1;
        case WM_SETTEXT: {
            const QString text = ToQString(RecordOf<const std::string>(lParam));
            DefWindowProc(window, message, wParam, lParam);
            // Text that the widget already shows is not set again, which would move the cursor
            // and, in a multi-line edit, could report a change that did not happen. A different
            // text does raise the signal, so the parent gets EN_CHANGE for it.
            if (line && line->text() != text) line->setText(text);
            if (page && page->toPlainText() != text) page->setPlainText(text);
            return 1;
        }
        case EM_SETSEL:
            // The parameters are not read: whatever range is asked for, the whole text is
            // selected.
            if (line) line->selectAll();
            if (page) page->selectAll();
            return 0;
        case EM_LIMITTEXT:
            // Zero lifts the limit. Multi-line edits take no limit.
            if (line) line->setMaxLength(wParam ? static_cast<int>(wParam) : kLongestLine);
            return 0;
        case WM_GETDLGCODE: {
            const LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // A multi-line edit claims all keys, so that Enter and Tab go to the text and not to
            // the dialog.
            return page ? code | DLGC_WANTALLKEYS : code;
        }
        default: return ControlDefault(window, message, wParam, lParam);
    }
}

// --- Combo boxes -------------------------------------------------------------------------------

// A template gives a drop-down list the height that it has when open; closed it is one line.
class DropDownList : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        const int closed = sizeHint().height();
        // The resize in here brings a second event, whose height fits and which goes on to Qt.
        // With a closed height of 22, a template height of 100 is first brought down to 22.
        // Without the comparison the events would not end.
        if (height() != closed) {
            resize(width(), closed);
            return;
        }
        QComboBox::resizeEvent(event);
    }
};

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* combo = new DropDownList(ParentWidget(window));
        combo->setMaxVisibleItems(kDropDownLines);
        // Qt emits this when the user picks an item, even the current one again, but not when the
        // program sets the index. CB_SETCURSEL therefore sends no CBN_SELCHANGE.
        QObject::connect(combo, &QComboBox::activated,
                         [window] { NotifyParent(window, CBN_SELCHANGE); });
        AdoptWidget(window, combo);
        return 1;
    }
    auto* combo = WidgetOf<QComboBox>(window);
    // Holds for messages that arrive before WM_NCCREATE has built the widget or after it is gone.
    if (!combo) return DefWindowProc(window, message, wParam, lParam);
    // The parameter is unsigned; going through a signed type of the same width turns a passed -1
    // back into -1, which then counts as not valid.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    const bool valid = index >= 0 && index < combo->count();
    switch (message) {
        case CB_ADDSTRING: combo->addItem(ToQString(TextParam(lParam))); return combo->count() - 1;
        case CB_RESETCONTENT: combo->clear(); return 0;
        case CB_GETCOUNT: return combo->count();
        case CB_GETLBTEXT:
            if (!valid) return LB_ERR;
            // The caller passes its own string in the message, and the answer is written into it.
            // On a bad index it stays as it was.
            RecordOf<std::string>(lParam) = FromQString(combo->itemText(index));
            // The length is in UTF-8 bytes, not in characters: "é" counts as 2.
            return static_cast<LRESULT>(RecordOf<std::string>(lParam).size());
        case CB_GETCURSEL: return combo->currentIndex();
        case CB_SETCURSEL:
            // Any index outside the list clears the selection and returns LB_ERR. That includes
            // -1, the usual way to clear it, so there the error is no failure.
            combo->setCurrentIndex(valid ? index : -1);
            return valid ? index : LB_ERR;
        case WM_GETTEXT:
            // Answered from the widget, because a change of selection does not update the text in
            // the window's record.
            RecordOf<std::string>(lParam) = FromQString(combo->currentText());
            return 1;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        default: return ControlDefault(window, message, wParam, lParam);
    }
}

// --- Scroll bars -------------------------------------------------------------------------------

void ReportScroll(HWND window, QScrollBar* bar, int action) {
    WPARAM code = SB_THUMBTRACK;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        // Actions without a scroll code are not reported.
        default: return;
    }
    const HWND parent = GetParent(window);
    // Qt raises the action after it has moved the slider position but before it updates the value,
    // so value() would still give the old place. The low word carries the position and the high
    // word the bar's handle, by which a parent with several bars tells them apart.
    SendMessage(parent, WM_HSCROLL, code, MAKELONG(bar->sliderPosition(), WordFromHandle(window)));
}

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* bar = new QScrollBar(Qt::Horizontal, ParentWidget(window));
        QObject::connect(bar, &QAbstractSlider::actionTriggered,
                         [window, bar](int action) { ReportScroll(window, bar, action); });
        // Dragging reports SB_THUMBTRACK at each move. The release adds a closing
        // SB_THUMBPOSITION, so a parent can wait for it before doing costly work.
        QObject::connect(bar, &QAbstractSlider::sliderReleased, [window, bar] {
            SendMessage(GetParent(window), WM_HSCROLL, SB_THUMBPOSITION,
                        MAKELONG(bar->sliderPosition(), WordFromHandle(window)));
        });
        AdoptWidget(window, bar);
        return 1;
    }
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
    return ControlDefault(window, message, wParam, lParam);
}

}  // namespace

void RegisterStandardClasses() {
    static bool registered = false;
    // The flag is set as it is tested, so later calls do nothing and each class is registered
    // once.
    if (std::exchange(registered, true)) return;
    RegisterClass({.name = kButtonClass, .procedure = ButtonProc});
    RegisterClass({.name = kStaticClass, .procedure = StaticProc, .background = kButtonFace});
    RegisterClass({.name = kEditClass, .procedure = EditProc});
    RegisterClass({.name = kListBoxClass, .procedure = ListBoxProc, .doubleClicks = true});
    RegisterClass({.name = kComboBoxClass, .procedure = ComboBoxProc});
    RegisterClass({.name = kScrollBarClass, .procedure = ScrollBarProc});
    RegisterDialogClass();
}

void SetScrollRange(HWND scrollBar, int minimum, int maximum) {
    if (auto* bar = WidgetOf<QScrollBar>(scrollBar)) {
        // Qt pulls the value into the new range if it lies outside. With the signals blocked, this
        // stays unheard by anything connected to the bar.
        const QSignalBlocker quietly(bar);
        bar->setRange(minimum, maximum);
    }
}

void SetScrollPos(HWND scrollBar, int position) {
    if (auto* bar = WidgetOf<QScrollBar>(scrollBar)) {
        const QSignalBlocker quietly(bar);
        // Qt clamps the position to the current range, so the range has to be set first: on a bar
        // from 0 to 10, position 50 ends up as 10.
        bar->setValue(position);
    }
}

std::string ItemList::Text(int index) const {
    std::string text;
    // The message fills the string in place. If nothing is written, for instance for a bad index,
    // the result is empty.
    Send(LB_GETTEXT, index, ParamOf(&text));
    return text;
}

std::vector<int> ItemList::Selection() const {
    std::vector<int> rows;
    // A list whose window is gone has an empty selection.
    if (IsWindow(window_)) Send(LB_GETSELITEMS, 0, ParamOf(&rows));
    return rows;
}
