// The file browse dialog of the main program's Browse buttons, from the browse library.
#pragma once

#include "include/result_code.h"
#include "platform/system/types.h"

// One file, chosen in the browse dialog with the filter's first pattern. kOk puts its path into
// `result` (kBrowseResultSize bytes); kStopped and kMsgCannotLoadLibrary leave it empty.
MOXAN_EXPORT ResultCode BROWSEWINDOW(HINSTANCE instance, HWND owner, const char* filter,
                                     char* result);
