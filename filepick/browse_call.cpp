// The browse call: from the caller's pattern to the chosen paths, with the product's caption and
// language from the product library when there is one.
#include <cstring>
#include <new>
#include <optional>

#include "filepick/browse_state.h"
#include "include/file_pick.h"
#include "platform/system/file.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "utilbox/utilbox.h"

namespace {

constexpr size_t kLongestName = 255;
constexpr size_t kLongestPattern = 4095;
constexpr size_t kShortPathSize = 128;

void LoadProductStrings(int productId) {
    BrowseState& state = Browse();
    const HINSTANCE library = LoadLibrary(kProductLibrary);
    if (!library) {
        state.caption.clear();
        return;
    }
    const auto getString =
        reinterpret_cast<decltype(&QVCGETSTRING)>(GetProcAddress(library, "qvcGetString"));
    const auto getVersion =
        reinterpret_cast<decltype(&QVCGETVERSION)>(GetProcAddress(library, "qvcGetVersion"));
    state.caption.clear();
    if (getString && getVersion) {
        char caption[128] = {};
        if (getString(productId, kFullTitle, caption, sizeof caption) > 0) state.caption = caption;
        int16_t language = state.language;
        getVersion(productId, nullptr, nullptr, nullptr, &language, nullptr);
        if (language != kUnavailable) state.language = language;
    }
    FreeLibrary(library);
}

struct Pattern {
    std::string directory;
    std::string filter;
};

// Nothing when the pattern cannot be searched for.
std::optional<Pattern> ParsePattern(const char* text) {
    std::string token = FirstToken(text ? std::string_view(text).substr(0, kLongestPattern) : "");
    if (token.empty()) token = "*.*";
    const std::string full = GetFullPathName(token);
    if (IsDirectory(full)) return Pattern{full, "*.*"};
    const std::string name = FileNameOf(full);
    if (name.size() > kLongestName) {
        RecordBrowseError(kInCall, 5, kMsgBadPattern);
        return std::nullopt;
    }
    const std::string directory = IsDirectory(DirectoryOf(full)) ? DirectoryOf(full) : "";
    const std::string extension = ExtensionOf(name);
    return Pattern{directory, name.empty() ? "*" : extension.empty() ? "*.*" : "*" + extension};
}

// The chosen path, or for several files their full paths, as one text.
HGLOBAL BuildResultBlock(const OPENFILENAME& request) {
    BrowseState& state = Browse();
    std::string text = request.file;
    if (state.multiple && request.fileTitle.empty()) {
        std::vector<std::string> names = SplitNames(request.file);
        std::vector<std::string> paths;
        for (size_t i = 1; i < names.size(); ++i) paths.push_back(JoinPath(names[0], names[i]));
        text = JoinNames(paths);
    }
    const HGLOBAL block = GlobalAlloc(text.size() + 1);
    if (!block) {
        RecordBrowseError(kInResult, state.multiple ? 2 : 1, kMsgNoMemory);
        return nullptr;
    }
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    return block;
}

int RunBrowse(HINSTANCE caller, HWND owner, const char* pattern, int productId, HGLOBAL* result,
              bool multiple, bool directoryMode) {
    BrowseState& state = Browse();
    if (directoryMode) multiple = false;
    if (state.caller) {
        RecordBrowseError(kInCall, 0, kMsgBusy);
        return kBrowseCancelled;
    }
    LoadProductStrings(productId);
    const HWND ownerDrives = GetDlgItem(owner, cmb2);
    const int ownerDrive =
        ownerDrives ? static_cast<int>(SendMessage(ownerDrives, CB_GETCURSEL)) : LB_ERR;
    const std::optional<Pattern> parsed = ParsePattern(pattern);
    if (!parsed) return kBrowseCancelled;

    state.caller = caller ? caller : BrowseInstance();
    state.multiple = multiple;
    state.directoryMode = directoryMode;
    state.productId = productId;
    state.deleted = state.renamed = false;
    state.rebuildAfterRefill = true;
    const std::string saved = CurrentPath();

    OPENFILENAME request;
    request.hwndOwner = owner;
    request.hInstance = BrowseInstance();
    request.filters = {{" ", parsed->filter}};
    request.initialDir = parsed->directory;
    request.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_SHOWHELP | OFN_HIDEREADONLY;
    if (multiple) request.Flags |= OFN_ALLOWMULTISELECT;
    if (!directoryMode) request.Flags |= OFN_FILEMUSTEXIST;
    request.lpfnHook = FINDFILEHOOKDLGPROC;
    const DialogTemplate layout = BrowseTemplate();
    request.lpTemplate = &layout;

    int answer = kBrowseFailed;
    try {
        answer = GetOpenFileName(request);
        if (answer == kBrowseChosen) {
            *result = BuildResultBlock(request);
            if (!*result) answer = kBrowseFailed;
        }
    } catch (const std::bad_alloc&) {
        RecordBrowseError(kInHook, 0, kMsgNoMemory);
        answer = kBrowseFailed;
    }
    state.table = {};
    state.request = nullptr;
    state.fileListProcedure = nullptr;
    QKMISCDOSCHANGEDRVDIR(0, saved.c_str());
    state.caller = nullptr;
    state.directoryMode = false;
    if (ownerDrives) {
        SendMessage(ownerDrives, CB_SETCURSEL, ownerDrive);
        if (state.deleted || state.renamed) {
            SendCommand(owner, {cmb2, ownerDrives, CBN_SELCHANGE});
        }
    }
    return answer;
}

}  // namespace

int QBFINDFILE(HINSTANCE caller, HWND owner, const char* pattern, int productId, HGLOBAL* result,
               bool multipleSelection, bool directoryMode) {
    if (!result) return kBrowseFailed;
    *result = nullptr;
    try {
        return RunBrowse(caller, owner, pattern, productId, result, multipleSelection,
                         directoryMode);
    } catch (const std::bad_alloc&) {
        RecordBrowseError(kInCall, 3, kMsgNoMemory);
        return kBrowseFailed;
    }
}

// The buffer holds a path of up to 127 bytes; a longer choice is an error, never cut.
MOXAN_EXPORT int QFDFINDFILE(HINSTANCE caller, HWND owner, char* buffer, int productId) {
    HGLOBAL block = nullptr;
    int answer = QBFINDFILE(caller, owner, buffer, productId, &block, false, false);
    if (answer != kBrowseChosen) return answer;
    const char* path = static_cast<const char*>(GlobalLock(block));
    if (std::strlen(path) < kShortPathSize) {
        std::strcpy(buffer, path);
    } else {
        answer = kBrowseFailed;
    }
    GlobalFree(block);
    return answer;
}

MOXAN_EXPORT int WEP(int /*exitCode*/) {
    return 1;
}
