// The browse dialog of the file browse library, which is loaded only while it runs.
#pragma once

#include <span>

#include "include/result_code.h"
#include "platform/system/types.h"

// kOk with the chosen path in `result` (kBrowseResultSize bytes), kStopped when cancelled, or
// kMsgCannotLoadLibrary. On every answer but kOk the result is an empty text.
[[nodiscard]] ResultCode BROWSEWINDOW(HINSTANCE instance, HWND owner, const char* filter,
                                      char* result);

// The path in the block that the dialog answered with, whole, or false and an empty text: a path
// cut to fit would name another file.
[[nodiscard]] bool TakeChosenPath(HGLOBAL chosen, std::span<char> result);
