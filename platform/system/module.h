// Programs and libraries: their instances and string tables, and loading a library by name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/system/types.h"

struct StringResource {
    int id;
    const char* text;
};

// Gives the program or library that holds the table an instance. The table is constant data.
HINSTANCE RegisterModule(std::span<const StringResource> strings);
// Empty when the module has no such text.
std::string LoadString(HINSTANCE instance, int id);

// With a trailing slash.
std::string GetProgramDirectory();

// "FILEPICK.DLL", in any case and with any directory, loads libfilepick.so from the directory of
// our own libraries. Null on failure. Each load is paired with a FreeLibrary.
HINSTANCE LoadLibrary(std::string_view name);
void FreeLibrary(HINSTANCE library);
// The export of that name, or of that name in capitals; null when there is none.
void* GetProcAddress(HINSTANCE library, const char* name);

// The system's version word: major and minor version in the low bytes, and a high bit that is set
// where 32-bit programs reach 16-bit libraries through the thunk.
constexpr uint32_t kVersionHasThunk = 0x8000'0000;
uint32_t GetVersion();
