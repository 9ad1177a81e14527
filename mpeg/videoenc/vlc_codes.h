// The code tables of the video tables, indexed directly by the value to be written.
#pragma once

#include <array>

#include "mpeg/video_tables/video_tables.h"

namespace videoenc {

constexpr int kMaxCodedRun = 31;
constexpr int kMaxCodedLevel = 40;

struct CodeBook {
    std::array<Vlc, 34> addressIncrement{};               // by increment
    std::array<std::array<Vlc, 32>, 4> macroblockType{};  // by picture coding type, type bits
    std::array<Vlc, 64> blockPattern{};                   // by pattern
    std::array<Vlc, 33> motion{};                         // by motion code + 16
    std::array<Vlc, 9> luminanceDc{};
    std::array<Vlc, 9> chrominanceDc{};
    // A length of 0: the pair takes the escape.
    std::array<std::array<Vlc, kMaxCodedLevel + 1>, kMaxCodedRun + 1> coefficient{};
};

constexpr CodeBook MakeCodeBook() {
    CodeBook book{};
    for (const ValueCode& code : kAddressIncrementCodes)
        book.addressIncrement[code.value] = code.vlc;
    for (const ValueCode& code : kIPictureTypeCodes) book.macroblockType[1][code.value] = code.vlc;
    for (const ValueCode& code : kPPictureTypeCodes) book.macroblockType[2][code.value] = code.vlc;
    for (const ValueCode& code : kBPictureTypeCodes) book.macroblockType[3][code.value] = code.vlc;
    for (const ValueCode& code : kBlockPatternCodes) book.blockPattern[code.value] = code.vlc;
    for (const ValueCode& code : kMotionCodes) book.motion[code.value + 16] = code.vlc;
    for (const ValueCode& code : kLuminanceDcSizeCodes) book.luminanceDc[code.value] = code.vlc;
    for (const ValueCode& code : kChrominanceDcSizeCodes) book.chrominanceDc[code.value] = code.vlc;
    for (const CoefficientCode& code : kCoefficientCodes) {
        book.coefficient[code.run][code.level] = code.vlc;
    }
    return book;
}

inline constexpr CodeBook kCodes = MakeCodeBook();

}  // namespace videoenc
