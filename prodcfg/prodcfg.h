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
