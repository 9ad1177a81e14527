// Inside the browse library: its texts, and the one browse that may run at a time.
#pragma once

#include <string>

#include "filepick/file_table.h"
#include "filepick/text_formats.h"
#include "platform/window/file_dialog.h"
#include "prodcfg/prodcfg.h"

enum BrowseText : int {
    kMsgNoMemory = 1000,
    kMsgBadPattern = 1005,
    kMsgCannotRename = 1007,
    kMsgAskDeleteGoOn = 1009,
    kMsgAskDelete = 1010,
    kMsgCannotDelete = 1011,
    kMsgBusy = 1013,
    kMsgNoDirectory = 1014,
    kTextFilesFound = 2000,
    kTextSortByName = 2001,  // to 2004, as the sort keys
    kTextPressEsc = 2012,
    kTextDirName = 2014,
};

// Where the last-error record says an error arose.
enum BrowseFunction : uint16_t { kInCall = 1, kInHook = 2, kInTable = 3, kInResult = 10 };

struct BrowseState {
    HINSTANCE caller = nullptr;  // set while a browse runs
    bool multiple = false;
    bool directoryMode = false;
    int productId = 0;
    std::string caption;
    LanguageCode language = kReleaseLanguage;
    IntlSettings intl;
    SortKey sortKey = kSortByName;  // the key and order last chosen stay for the next browse
    SortOrder sortOrder = kAscending;
    bool deleted = false;
    bool renamed = false;
    int lastDrive = -1;
    bool rebuildAfterRefill = true;
    OPENFILENAME* request = nullptr;
    WNDPROC fileListProcedure = nullptr;
    FileTable table;
    BrowseFileRecord* renaming = nullptr;
};

BrowseState& Browse();
// The library's own instance, which holds its texts and dialogs.
HINSTANCE BrowseInstance();
DialogTemplate BrowseTemplate();
MOXAN_EXPORT LRESULT FINDFILEHOOKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Enters the failure into the last-error record, with the message as its code and text.
void RecordBrowseError(uint16_t function, uint16_t step, int id);
// The current directory as the disk helpers give it.
std::string CurrentPath();
// The first name of a text of names, up to a ';'; a text that is one path whole is that name.
std::string FirstToken(std::string_view text);
std::string Text(int id);
// A message box of the dialog, with the product's caption.
int Message(HWND owner, const std::string& text, uint32_t type);
DialogTemplate RenameTemplate();
// The path, shortened to fit the label: its start, "...", and its last two names.
void SetFittedPathText(HWND label, const std::string& path);
