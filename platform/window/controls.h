// The standard controls: their classes, styles, messages and notifications.
#pragma once

#include <string>
#include <vector>

#include "platform/window/window.h"

constexpr char kButtonClass[] = "Button";
constexpr char kStaticClass[] = "Static";
constexpr char kEditClass[] = "Edit";
constexpr char kListBoxClass[] = "ListBox";
constexpr char kComboBoxClass[] = "ComboBox";    // a drop-down list
constexpr char kScrollBarClass[] = "ScrollBar";  // horizontal

enum : uint32_t {
    BS_PUSHBUTTON = 0,
    BS_DEFPUSHBUTTON = 1,
    BS_AUTOCHECKBOX = 3,
    BS_GROUPBOX = 7,
    BS_AUTORADIOBUTTON = 9,
    BS_OWNERDRAW = 11,
    BS_TYPEMASK = 15,

    // One line is centred between top and bottom; a label with room for two wraps from the top.
    SS_LEFT = 0,
    SS_CENTER = 1,
    SS_RIGHT = 2,
    // These three keep a picture that can be drawn on.
    SS_ICON = 3,
    SS_SUNKENFRAME = 7,
    SS_ETCHEDFRAME = 8,
    SS_TYPEMASK = 15,
    SS_NOPREFIX = 0x80,
    SS_PATHELLIPSIS = 0x8000,  // one line, which loses its middle when it is too long

    ES_MULTILINE = 0x04,
    ES_READONLY = 0x800,

    // A list box always notifies, and keeps a text and a data word for each item.
    LBS_SORT = 0x02,
    LBS_OWNERDRAWFIXED = 0x10,
    LBS_HASSTRINGS = 0x40,  // without it, an owner-drawn list takes lParam as the data word
    LBS_USETABSTOPS = 0x80,
    LBS_EXTENDEDSEL = 0x800,
};

// Texts travel in lParam: `const char*` in, `std::string*` out. An index is wParam.
enum : UINT {
    BM_GETCHECK = WM_USER,
    BM_SETCHECK,
    BM_GETSTATE,  // whether it looks pressed
    BM_SETSTATE,
    BM_CLICK = 0xF5,

    STM_SETICON = 0x170,  // lParam: const Bitmap*

    EM_SETSEL = 0xB1,  // selects all of the text
    EM_LIMITTEXT = 0xC5,

    LB_ADDSTRING = 0x180,
    LB_INSERTSTRING,  // at -1: appends
    LB_DELETESTRING,
    LB_RESETCONTENT,
    LB_GETCOUNT,
    LB_GETTEXT,
    LB_GETITEMDATA,
    LB_SETITEMDATA,
    LB_GETCURSEL,
    LB_SETCURSEL,
    LB_GETSEL,
    LB_SETSEL,        // wParam: whether; lParam: the index, or -1 for all
    LB_GETSELITEMS,   // lParam: std::vector<int>*
    LB_SELECTSTRING,  // the next item after wParam that begins with the text
    LB_GETTOPINDEX,
    LB_SETTOPINDEX,
    LB_GETITEMRECT,  // lParam: RECT*
    LB_SETTABSTOPS,  // wParam: how many; lParam: const int*, in dialog units
    LB_SETHORIZONTALEXTENT,

    // A combo box answers these as a list box does.
    CB_ADDSTRING = LB_ADDSTRING,
    CB_RESETCONTENT = LB_RESETCONTENT,
    CB_GETCOUNT = LB_GETCOUNT,
    CB_GETLBTEXT = LB_GETTEXT,
    CB_GETCURSEL = LB_GETCURSEL,
    CB_SETCURSEL = LB_SETCURSEL,
};

constexpr int LB_ERR = -1;

// Notification codes. An edit notifies of every change, the others only of what the user does.
enum : int {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    CBN_SELCHANGE = 1,
    EN_CHANGE = 0x300
};

enum : WPARAM {
    SB_LINEUP,
    SB_LINEDOWN,
    SB_PAGEUP,
    SB_PAGEDOWN,
    SB_THUMBPOSITION,
    SB_THUMBTRACK,
    SB_TOP,
    SB_BOTTOM,
};

void SetScrollRange(HWND scrollBar, int minimum, int maximum);
void SetScrollPos(HWND scrollBar, int position);

// The answers to WM_GETDLGCODE.
enum : LRESULT {
    DLGC_WANTARROWS = 0x01,
    DLGC_WANTALLKEYS = 0x04,
    DLGC_HASSETSEL = 0x08,
    DLGC_PUSHBUTTON = 0x20,
    DLGC_RADIOBUTTON = 0x40,
    DLGC_WANTCHARS = 0x80,
    DLGC_STATIC = 0x100,
    DLGC_BUTTON = 0x2000,
};

enum : uint32_t { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : uint32_t { ODS_SELECTED = 1, ODS_DISABLED = 4, ODS_FOCUS = 16 };

struct DRAWITEMSTRUCT {
    int CtlID;
    int itemID;
    uint32_t itemAction;
    uint32_t itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    LPARAM itemData;
};

struct MEASUREITEMSTRUCT {
    int CtlID;
    int itemHeight;
};

// The messages of a list box or a combo box as calls.
class ItemList {
  public:
    explicit ItemList(HWND window) : window_(window) {}
    operator HWND() const { return window_; }

    int Add(const std::string& text) const { return Send(LB_ADDSTRING, 0, ParamOf(text.c_str())); }
    void Clear() const { Send(LB_RESETCONTENT); }
    int Count() const { return Send(LB_GETCOUNT); }
    std::string Text(int index) const;
    // -1 is none.
    int Current() const { return IsWindow(window_) ? Send(LB_GETCURSEL) : LB_ERR; }
    void SetCurrent(int index) const { Send(LB_SETCURSEL, index); }

    // Only for a list box.
    void Remove(int index) const { Send(LB_DELETESTRING, index); }
    std::vector<int> Selection() const;
    // -1 is all.
    void Select(int index, bool selected) const { Send(LB_SETSEL, selected, index); }

  private:
    int Send(UINT message, int index = 0, LPARAM lParam = 0) const {
        return static_cast<int>(SendMessage(window_, message, index, lParam));
    }

    HWND window_;
};
