// The constants and code tables of MPEG-1 video (ISO/IEC 11172-2), for the encoder and the decoder.
#pragma once

#include <cstdint>
#include <string_view>

// The byte that follows the prefix 00 00 01.
constexpr uint32_t kStartCodePrefix = 0x000001;
// The byte after the prefix tells what kind of unit follows. Each coded picture opens with one of
// these, so CountMpegFrames gets its total by counting the units with this code alone.
constexpr uint8_t kPictureStartCode = 0x00;
// A slice code holds data as well: it is the macroblock row plus one. 0x01 starts row 0 and 0x03
// starts row 2, so a reader needs a range check and a subtraction rather than a comparison with
// one value.
constexpr uint8_t kFirstSliceStartCode = 0x01;
// The last slice code is 175, and at 16 lines a macroblock row that limits a picture to 2800
// lines.
constexpr uint8_t kLastSliceStartCode = 0xAF;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
// MPEG-1 keeps this code reserved, while MPEG-2 puts its extensions behind it. One that comes
// right after a sequence header therefore marks an MPEG-2 stream.
constexpr uint8_t kExtensionStartCode = 0xB5;
constexpr uint8_t kSequenceEndCode = 0xB7;
constexpr uint8_t kGroupStartCode = 0xB8;

// Those of the system layer (ISO/IEC 11172-1).
constexpr uint8_t kSystemEndCode = 0xB9;
// The codes of the system layer start at 0xB9, just above the highest video code, so a single
// comparison tells the two layers apart.
constexpr uint8_t kPackStartCode = 0xBA;
constexpr uint8_t kSystemHeaderCode = 0xBB;
// The low 5 bits number the stream, which allows 32 audio streams: 0xC0 is stream 0 and 0xDF is
// stream 31.
constexpr uint8_t kFirstAudioStreamId = 0xC0;
constexpr uint8_t kLastAudioStreamId = 0xDF;
// Only the low 4 bits number a video stream, so there are 16. The same byte follows the prefix at
// the start of each of the stream's packets, which is how the index cache recognises them.
constexpr uint8_t kFirstVideoStreamId = 0xE0;
constexpr uint8_t kLastVideoStreamId = 0xEF;

// Pictures per second, as rate / scale.
struct PictureRate {
    // Two integers keep the NTSC rates exact: code 4 selects index 3, which is 30000 / 1001 or
    // about 29.97, a value no short decimal can hold. Code 0 is forbidden in the standard and
    // would give index -1, so it has to be rejected before the lookup.
    int32_t rate;
    int32_t scale;
};

// clang-format off

// By picture_rate code - 1. The standard reserves the last two.
inline constexpr PictureRate kPictureRates[] = {
    {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1},
    {15, 1}, {10, 1},
};

// The row-major position of each coefficient, in scan order.
inline constexpr uint8_t kZigzag[64] = {
     0,  1,  8, 16,  9,  2,  3, 10, 17, 24, 32, 25, 18, 11,  4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,  6,  7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Row-major.
inline constexpr uint8_t kDefaultIntraMatrix[64] = {
     8, 16, 19, 22, 26, 27, 29, 34,
    16, 16, 22, 24, 27, 29, 34, 37,
    19, 22, 26, 27, 29, 34, 34, 38,
    22, 22, 26, 27, 29, 34, 37, 40,
    22, 26, 27, 29, 32, 35, 40, 48,
    26, 27, 29, 32, 35, 40, 48, 58,
    26, 27, 29, 34, 38, 46, 56, 69,
    27, 29, 35, 38, 46, 56, 69, 83,
};
// With a flat weight of 16, the division by 16 in the non-intra formula cancels out and leaves (2
// x level + 1) x scale. Level 1 at scale 8 gives 24, which is then made odd as 23.
constexpr uint8_t kDefaultNonIntraWeight = 16;

// A variable-length code, written as the standard prints it.
struct Vlc {
    uint16_t code = 0;  // in the low bits
    // The length is part of the code's identity, because leading zeros vanish in the number: "1"
    // and "01" both have the code 1 and differ only here.
    uint8_t length = 0;

    // Declaring the constructor from digits removes the implicit default one, so it is asked for
    // again. The result has length 0, which no code in these tables has.
    constexpr Vlc() = default;
    // The constructor is implicit so that the tables can hold plain strings, and constexpr so that
    // the strings are gone before run time. Blanks only group the digits: "0001 1" becomes code 3
    // with length 5.
    constexpr Vlc(const char* digits) {
        for (const char digit : std::string_view(digits)) {
            if (digit == ' ') continue;
            // Each digit moves the earlier ones up by a bit. There is room for 16 digits, exactly
            // the length of the longest coefficient codes; a 17th would push the first one out.
            code = static_cast<uint16_t>(code << 1 | (digit == '1'));
            ++length;
        }
    }
};

// CodeLookup stores the value in a signed byte, so it must stay between -128 and 127. The largest
// in the tables below is 63, a block pattern.
struct ValueCode {
    int value;
    Vlc vlc;
};

// Table B.1, by increment - 1.
inline constexpr ValueCode kAddressIncrementCodes[] = {
    {1, "1"},              {2, "011"},            {3, "010"},            {4, "0011"},
    {5, "0010"},           {6, "0001 1"},         {7, "0001 0"},         {8, "0000 111"},
    {9, "0000 110"},       {10, "0000 1011"},     {11, "0000 1010"},     {12, "0000 1001"},
    {13, "0000 1000"},     {14, "0000 0111"},     {15, "0000 0110"},     {16, "0000 0101 11"},
    {17, "0000 0101 10"},  {18, "0000 0101 01"},  {19, "0000 0101 00"},  {20, "0000 0100 11"},
    {21, "0000 0100 10"},  {22, "0000 0100 011"}, {23, "0000 0100 010"}, {24, "0000 0100 001"},
    {25, "0000 0100 000"}, {26, "0000 0011 111"}, {27, "0000 0011 110"}, {28, "0000 0011 101"},
    {29, "0000 0011 100"}, {30, "0000 0011 011"}, {31, "0000 0011 010"}, {32, "0000 0011 001"},
    {33, "0000 0011 000"},
};
// Stuffing carries no value: a decoder drops it and reads the next code, any number of times. Like
// the escape, it has 11 bits, the length of the longest increment codes, so one 11-bit lookup can
// cover all of them.
constexpr Vlc kMacroblockStuffing = "0000 0001 111";
// Each escape adds 33 to the increment whose code follows. An increment of 70 is two escapes, for
// 66, and then the code for 4. Since 33 has a code of its own, escapes are needed from 34 on.
constexpr Vlc kMacroblockEscape = "0000 0001 000";
constexpr int kMacroblockEscapeIncrement = 33;

// A macroblock type is a set of these.
constexpr int kMbQuant = 1;
// The direction bits say which motion vectors are coded. Both together mean that the two
// predictions are averaged.
constexpr int kMbForward = 2;
constexpr int kMbBackward = 4;
// With this bit, a block pattern follows that names the blocks with coefficients. A predicted
// macroblock without it has none, and its prediction is the final result.
constexpr int kMbPattern = 8;
// An intra macroblock codes all six of its blocks, so in the tables below this bit is joined by
// kMbQuant at most and never by a pattern or a direction.
constexpr int kMbIntra = 16;

// Tables B.2a to B.2c.
inline constexpr ValueCode kIPictureTypeCodes[] = {
    {kMbIntra, "1"},
    {kMbQuant | kMbIntra, "01"},
};
// A type with neither a direction nor the intra bit is still predicted from the earlier picture,
// but with a zero vector. The quantiser bit comes only with a pattern or with intra, as a new
// scale is of no use without coefficients.
inline constexpr ValueCode kPPictureTypeCodes[] = {
    {kMbForward | kMbPattern, "1"},
    {kMbPattern, "01"},
    {kMbForward, "001"},
    {kMbIntra, "0001 1"},
    {kMbQuant | kMbForward | kMbPattern, "0001 0"},
    {kMbQuant | kMbPattern, "0000 1"},
    {kMbQuant | kMbIntra, "0000 01"},
};
// Unlike in P pictures, each type that is not intra names at least one direction here, so a
// missing vector never has to be taken as zero.
inline constexpr ValueCode kBPictureTypeCodes[] = {
    {kMbForward | kMbBackward, "10"},
    {kMbForward | kMbBackward | kMbPattern, "11"},
    {kMbBackward, "010"},
    {kMbBackward | kMbPattern, "011"},
    {kMbForward, "0010"},
    {kMbForward | kMbPattern, "0011"},
    {kMbIntra, "0001 1"},
    {kMbQuant | kMbForward | kMbBackward | kMbPattern, "0001 0"},
    {kMbQuant | kMbForward | kMbPattern, "0000 11"},
    {kMbQuant | kMbBackward | kMbPattern, "0000 10"},
    {kMbQuant | kMbIntra, "0000 01"},
};

// Table B.3, by pattern - 1. Bit 5 stands for the first luminance block, bit 0 for Cr.
inline constexpr ValueCode kBlockPatternCodes[] = {
    {1, "0101 1"},       {2, "0100 1"},       {3, "0011 01"},      {4, "1101"},
    {5, "0010 111"},     {6, "0010 011"},     {7, "0001 1111"},    {8, "1100"},
    {9, "0010 110"},     {10, "0010 010"},    {11, "0001 1110"},   {12, "1001 1"},
    {13, "0001 1011"},   {14, "0001 0111"},   {15, "0001 0011"},   {16, "1011"},
    {17, "0010 101"},    {18, "0010 001"},    {19, "0001 1101"},   {20, "1000 1"},
    {21, "0001 1001"},   {22, "0001 0101"},   {23, "0001 0001"},   {24, "0011 11"},
    {25, "0000 1111"},   {26, "0000 1101"},   {27, "0000 0001 1"}, {28, "0111 1"},
    {29, "0000 1011"},   {30, "0000 0111"},   {31, "0000 0011 1"}, {32, "1010"},
    {33, "0010 100"},    {34, "0010 000"},    {35, "0001 1100"},   {36, "0011 10"},
    {37, "0000 1110"},   {38, "0000 1100"},   {39, "0000 0001 0"}, {40, "1000 0"},
    {41, "0001 1000"},   {42, "0001 0100"},   {43, "0001 0000"},   {44, "0111 0"},
    {45, "0000 1010"},   {46, "0000 0110"},   {47, "0000 0011 0"}, {48, "1001 0"},
    {49, "0001 1010"},   {50, "0001 0110"},   {51, "0001 0010"},   {52, "0110 1"},
    {53, "0000 1001"},   {54, "0000 0101"},   {55, "0000 0010 1"}, {56, "0110 0"},
    {57, "0000 1000"},   {58, "0000 0100"},   {59, "0000 0010 0"}, {60, "111"},
    {61, "0101 0"},      {62, "0100 0"},      {63, "0011 00"},
};

// Table B.4, by motion code + 16.
inline constexpr ValueCode kMotionCodes[] = {
    {-16, "0000 0011 001"}, {-15, "0000 0011 011"}, {-14, "0000 0011 101"},
    {-13, "0000 0011 111"}, {-12, "0000 0100 001"}, {-11, "0000 0100 011"},
    {-10, "0000 0100 11"},  {-9, "0000 0101 01"},   {-8, "0000 0101 11"},
    {-7, "0000 0111"},      {-6, "0000 1001"},      {-5, "0000 1011"},
    {-4, "0000 111"},       {-3, "0001 1"},         {-2, "0011"},
    {-1, "011"},            {0, "1"},               {1, "010"},
    {2, "0010"},            {3, "0001 0"},          {4, "0000 110"},
    {5, "0000 1010"},       {6, "0000 1000"},       {7, "0000 0110"},
    {8, "0000 0101 10"},    {9, "0000 0101 00"},    {10, "0000 0100 10"},
    {11, "0000 0100 010"},  {12, "0000 0100 000"},  {13, "0000 0011 110"},
    {14, "0000 0011 100"},  {15, "0000 0011 010"},  {16, "0000 0011 000"},
};

// Tables B.5a and B.5b, by size.
inline constexpr ValueCode kLuminanceDcSizeCodes[] = {
    {0, "100"},      {1, "00"},       {2, "01"},       {3, "101"},      {4, "110"},
    {5, "1110"},     {6, "1111 0"},   {7, "1111 10"},  {8, "1111 110"},
};
// The size is the number of bits of the DC difference that follows, and 0 means no difference and
// no bits. The longest code has 8 bits, against 7 for luminance, which is why the decoder gives
// the two lookups different widths.
inline constexpr ValueCode kChrominanceDcSizeCodes[] = {
    {0, "00"},        {1, "01"},        {2, "10"},        {3, "110"},       {4, "1110"},
    {5, "1111 0"},    {6, "1111 10"},   {7, "1111 110"},  {8, "1111 1110"},
};

// One code covers a run of zeros and the coefficient that ends it. "0101" and a sign bit of 1
// stand for two zeros followed by -1. Pairs that have no code go through the escape.
struct CoefficientCode {
    int run;
    // The level is a magnitude and therefore positive. The table reaches level 40 and run 31, so
    // both fit the unsigned bytes into which the decoder packs them.
    int level;
    Vlc vlc;  // a sign bit follows: 1 for a negative level
};

// Tables B.5c to B.5e, by run and then by level.
inline constexpr CoefficientCode kCoefficientCodes[] = {
    {0, 1, "11"},                   {0, 2, "0100"},                 {0, 3, "0010 1"},
    {0, 4, "0000 110"},             {0, 5, "0010 0110"},            {0, 6, "0010 0001"},
    {0, 7, "0000 0010 10"},         {0, 8, "0000 0001 1101"},       {0, 9, "0000 0001 1000"},
    {0, 10, "0000 0001 0011"},      {0, 11, "0000 0001 0000"},      {0, 12, "0000 0000 1101 0"},
    {0, 13, "0000 0000 1100 1"},    {0, 14, "0000 0000 1100 0"},    {0, 15, "0000 0000 1011 1"},
    {0, 16, "0000 0000 0111 11"},   {0, 17, "0000 0000 0111 10"},   {0, 18, "0000 0000 0111 01"},
    {0, 19, "0000 0000 0111 00"},   {0, 20, "0000 0000 0110 11"},   {0, 21, "0000 0000 0110 10"},
    {0, 22, "0000 0000 0110 01"},   {0, 23, "0000 0000 0110 00"},   {0, 24, "0000 0000 0101 11"},
    {0, 25, "0000 0000 0101 10"},   {0, 26, "0000 0000 0101 01"},   {0, 27, "0000 0000 0101 00"},
    {0, 28, "0000 0000 0100 11"},   {0, 29, "0000 0000 0100 10"},   {0, 30, "0000 0000 0100 01"},
    {0, 31, "0000 0000 0100 00"},   {0, 32, "0000 0000 0011 000"},  {0, 33, "0000 0000 0010 111"},
    {0, 34, "0000 0000 0010 110"},  {0, 35, "0000 0000 0010 101"},  {0, 36, "0000 0000 0010 100"},
    {0, 37, "0000 0000 0010 011"},  {0, 38, "0000 0000 0010 010"},  {0, 39, "0000 0000 0010 001"},
    {0, 40, "0000 0000 0010 000"},  {1, 1, "011"},                  {1, 2, "0001 10"},
    {1, 3, "0010 0101"},            {1, 4, "0000 0011 00"},         {1, 5, "0000 0001 1011"},
    {1, 6, "0000 0000 1011 0"},     {1, 7, "0000 0000 1010 1"},     {1, 8, "0000 0000 0011 111"},
    {1, 9, "0000 0000 0011 110"},   {1, 10, "0000 0000 0011 101"},  {1, 11, "0000 0000 0011 100"},
    {1, 12, "0000 0000 0011 011"},  {1, 13, "0000 0000 0011 010"},  {1, 14, "0000 0000 0011 001"},
    {1, 15, "0000 0000 0001 0011"}, {1, 16, "0000 0000 0001 0010"}, {1, 17, "0000 0000 0001 0001"},
    {1, 18, "0000 0000 0001 0000"}, {2, 1, "0101"},                 {2, 2, "0000 100"},
    {2, 3, "0000 0010 11"},         {2, 4, "0000 0001 0100"},       {2, 5, "0000 0000 1010 0"},
    {3, 1, "0011 1"},               {3, 2, "0010 0100"},            {3, 3, "0000 0001 1100"},
    {3, 4, "0000 0000 1001 1"},     {4, 1, "0011 0"},               {4, 2, "0000 0011 11"},
    {4, 3, "0000 0001 0010"},       {5, 1, "0001 11"},              {5, 2, "0000 0010 01"},
    {5, 3, "0000 0000 1001 0"},     {6, 1, "0001 01"},              {6, 2, "0000 0001 1110"},
    {6, 3, "0000 0000 0001 0100"},  {7, 1, "0001 00"},              {7, 2, "0000 0001 0101"},
    {8, 1, "0000 111"},             {8, 2, "0000 0001 0001"},       {9, 1, "0000 101"},
    {9, 2, "0000 0000 1000 1"},     {10, 1, "0010 0111"},           {10, 2, "0000 0000 1000 0"},
    {11, 1, "0010 0011"},           {11, 2, "0000 0000 0001 1010"}, {12, 1, "0010 0010"},
    {12, 2, "0000 0000 0001 1001"}, {13, 1, "0010 0000"},           {13, 2, "0000 0000 0001 1000"},
    {14, 1, "0000 0011 10"},        {14, 2, "0000 0000 0001 0111"}, {15, 1, "0000 0011 01"},
    {15, 2, "0000 0000 0001 0110"}, {16, 1, "0000 0010 00"},        {16, 2, "0000 0000 0001 0101"},
    {17, 1, "0000 0001 1111"},      {18, 1, "0000 0001 1010"},      {19, 1, "0000 0001 1001"},
    {20, 1, "0000 0001 0111"},      {21, 1, "0000 0001 0110"},      {22, 1, "0000 0000 1111 1"},
    {23, 1, "0000 0000 1111 0"},    {24, 1, "0000 0000 1110 1"},    {25, 1, "0000 0000 1110 0"},
    {26, 1, "0000 0000 1101 1"},    {27, 1, "0000 0000 0001 1111"}, {28, 1, "0000 0000 0001 1110"},
    {29, 1, "0000 0000 0001 1101"}, {30, 1, "0000 0000 0001 1100"}, {31, 1, "0000 0000 0001 1011"},
};
// Takes the place of run 0, level 1 at the start of a non-intra block.
constexpr Vlc kFirstCoefficientOne = "1";
// At the start of a non-intra block these same bits mean run 0 and level +1, because "1" is the
// short first code and the 0 its sign. Such a block therefore cannot end before its first
// coefficient, while an intra block can, having its DC already.
constexpr Vlc kEndOfBlock = "10";
// Followed by 6 bits of run and 8 or 16 bits of level (table B.5f).
constexpr Vlc kCoefficientEscape = "0000 01";

// clang-format on
