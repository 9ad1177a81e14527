// The entry of the browse dialog library, which is loaded by name.
#pragma once

#include "platform/system/types.h"

constexpr char kFilePickLibrary[] = "filepick.dll";
constexpr char kFindFileEntry[] = "qbFindFile";

constexpr int kBrowseFailed = -1;
constexpr int kBrowseCancelled = 0;  // or refused
constexpr int kBrowseChosen = 1;

// After a choice, `result` is a block with the chosen path, or the chosen paths joined as JoinNames
// does, as one terminated text. The caller frees it.
MOXAN_EXPORT int QBFINDFILE(HINSTANCE caller, HWND owner, const char* pattern, int productId,
                            HGLOBAL* result, bool multipleSelection, bool directoryMode);
