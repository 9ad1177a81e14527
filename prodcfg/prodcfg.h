// The product library that every program of the suite shares: product titles, versions, language
// and dialog font.
#pragma once

#include <cstdint>

#include "platform/system/types.h"

constexpr char kProductLibrary[] = "prodcfg.dll";

// Products of the suite; this program is the last.
using ProductId = int;
constexpr ProductId kFirstProduct = 1000;
constexpr ProductId kStreamwright = 1012;
constexpr ProductId kLastProduct = kStreamwright;

enum ProductStringKind : int {
    kFullTitle = 1100,
    kShortName = 1101,
    kNameWithVersion = 1102,
    kDocumentType = 1103,
};

// The second release value.
using LanguageCode = int16_t;
constexpr LanguageCode kUnavailable = -1;
constexpr LanguageCode kReleaseLanguage = 1200;

// Miscellaneous texts that hold a flag in their first character.
constexpr int kMiscFlagFirst = 1512;
constexpr int kMiscFlagSecond = 1513;

// The characters copied, cut to size - 1 and ended with a zero; 0 for an unknown kind, which
// leaves the buffer as it was.
MOXAN_EXPORT int QVCGETSTRING(ProductId product, int kind, char* buffer, int size);
// Each pointer may be null. 0 when a release value asked for is not available.
MOXAN_EXPORT int QVCGETVERSION(ProductId product, int16_t* major, int16_t* minor,
                               int16_t* firstValue, int16_t* language, int16_t* thirdValue);
// `face` has room for 32 characters. Gives the last value read.
MOXAN_EXPORT int QVCGETFONTINFO(uint16_t unused, char* face, int16_t* pointSize,
                                int16_t* characterSet, int16_t* pitchAndFamily);
// For the two flag texts `buffer` points to a 16-bit value; otherwise it receives the text.
MOXAN_EXPORT int QVCGETMISCINFO(uint16_t unused, int id, int size, void* buffer);
MOXAN_EXPORT int WEP(int exitCode);

// The Switch popup of the suite's other programs, from section QPL of "moxan.ini".
using HMENU = struct MenuHandle*;
using HWND = struct WindowHandle*;
constexpr int kFirstMateItem = 30000;
constexpr int kProgramManagerItem = 30040;
constexpr int kFileManagerItem = 30041;
constexpr int kClipboardViewerItem = 30042;
// Appends the popup to the menu and gives it; null when nothing was listed.
MOXAN_EXPORT HMENU QVCAPPENDMATESMENU(ProductId caller, uint16_t unused, HMENU menu);
// 1 when a program was started; 0 also when a running one was only brought forward.
MOXAN_EXPORT int QVCMATESEXEC(HMENU popup, int item);
// `flags` -1: the menu has closed.
MOXAN_EXPORT int QVCGETHINT(int item, HMENU menu, int flags, char* buffer, int size);
MOXAN_EXPORT HWND QVCLOOKFORMATES(const char* ownClass);

// The about box and the logo window.
MOXAN_EXPORT void QVCABOUTMATES(ProductId product, HINSTANCE caller, HWND owner);
MOXAN_EXPORT intptr_t QVCABOUTDLGPROC(HWND dialog, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam);
MOXAN_EXPORT HWND QVCDISPLOGO(ProductId unused, HINSTANCE caller, HWND parent, int32_t value);
MOXAN_EXPORT intptr_t LOGOWNDPROC(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
