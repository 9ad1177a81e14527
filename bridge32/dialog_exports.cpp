// The exports that open dialogs of the media library.
#include "bridge32/clipio32.h"
#include "bridge32/thunk_call.h"

ResultCode BrowseWindow(HINSTANCE instance, HWND owner, const char* filter, char* result) {
    return Forward(ThunkFunctionId::kBrowse, instance, owner, filter, result);
}
