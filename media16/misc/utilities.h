// File name and memory services that the library exports beside its dispatch entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/result_code.h"
#include "platform/system/types.h"

// The free name under which an output is written while its target exists. False, and an empty
// name, when it does not fit.
MOXAN_EXPORT bool GETBACKUPFILENAME(char* name, size_t size, const char* target);
// Takes the place of a file of the new name in one step.
MOXAN_EXPORT ResultCode VIO_RENAME(const char* oldName, const char* newName);

// The library's services need Video for Windows 1.10 or later.
bool IsVideoForWindowsTooOld();

// A zeroed block, or null.
MOXAN_EXPORT void* GLOBALALLOCPTR(size_t size);
// False when the pointer belongs to no block.
MOXAN_EXPORT bool GLOBALFREEPTR(const void* pointer);
