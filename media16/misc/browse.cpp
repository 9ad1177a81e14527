// The browse library is loaded for each browse and freed after it, so the program runs without it.
#include "media16/misc/browse.h"

#include <cstring>

#include "include/file_pick.h"
#include "include/media_records.h"
#include "platform/system/global_memory.h"
#include "platform/system/module.h"

namespace {

// The library asks the product library for a caption by this id; 0 is none of the suite.
constexpr int kNoProduct = 0;

}  // namespace

ResultCode BROWSEWINDOW(HINSTANCE instance, HWND owner, const char* filter, char* result) {
    result[0] = '\0';
    const HINSTANCE library = LoadLibrary(kFilePickLibrary);
    if (!library) return kMsgCannotLoadLibrary;
    const auto findFile =
        reinterpret_cast<decltype(&QBFINDFILE)>(GetProcAddress(library, kFindFileEntry));
    if (!findFile) {
        FreeLibrary(library);
        return kMsgCannotLoadLibrary;
    }
    HGLOBAL block = nullptr;
    const int answer = findFile(instance, owner, filter, kNoProduct, &block, false, false);
    ResultCode code = kStopped;
    if (answer == kBrowseChosen && block) {
        const char* path = static_cast<const char*>(GlobalLock(block));
        // A path that does not fit is not chosen: it is never cut.
        if (path && std::strlen(path) < kBrowseResultSize) {
            std::strcpy(result, path);
            code = kOk;
        }
    }
    if (block) GlobalFree(block);
    FreeLibrary(library);
    return code;
}
