/*
 * Loads the file browse library for one dialog, copies the chosen path into the caller's buffer
 * and unloads the library again.
 */
#include "media16/misc/browse.h"

#include "include/file_pick.h"
#include "include/media_records.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"
#include "platform/system/text.h"

ResultCode BROWSEWINDOW(HINSTANCE instance, HWND owner, const char* filter, char* result) {
    *result = '\0';
    const HINSTANCE library = LoadLibrary(kFilePickLibrary);
    if (!library) return kMsgCannotLoadLibrary;
    const auto findFile =
        reinterpret_cast<decltype(&QBFINDFILE)>(GetProcAddress(library, kFindFileEntry));
    if (!findFile) {
        FreeLibrary(library);
        return kMsgCannotLoadLibrary;
    }
    HGLOBAL chosen = nullptr;
    const int answer = findFile(instance, owner, filter, 0, &chosen, false, false);
    // The block is read only after a choice; otherwise the result stays the empty text set at the
    // start. A path that does not fit also ends in kStopped.
    const bool taken =
        answer == kBrowseChosen && TakeChosenPath(chosen, {result, kBrowseResultSize});
    // Freed whatever the answer was, but only after the path has been copied out.
    if (chosen) GlobalFree(chosen);
    FreeLibrary(library);
    return taken ? kOk : kStopped;
}

bool TakeChosenPath(HGLOBAL chosen, std::span<char> result) {
    const auto* block = static_cast<const char*>(GlobalLock(chosen));
    // The block's own size bounds the text that is read from it.
    if (block && CopyToField(result, FieldText({block, GlobalSize(chosen)}))) return true;
    if (!result.empty()) result[0] = '\0';
    return false;
}
