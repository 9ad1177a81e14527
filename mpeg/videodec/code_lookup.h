// Decodes variable-length codes by one lookup, in tables made from those of the standard.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videodec/bit_reader.h"

namespace videodec {

// Sets every entry of a table indexed by `bits` bits whose index starts with the code.
template <typename Table, typename Entry>
constexpr void FillCode(Table& table, int bits, Vlc vlc, Entry entry) {
    const int spare = bits - vlc.length;
    for (int low = 0; low < 1 << spare; ++low) table[vlc.code << spare | low] = entry;
}

// kBits is the length of the longest code.
template <int kBits>
class CodeLookup {
  public:
    // Bits that are no code are taken for the first `undefinedLength` of them and that value.
    constexpr CodeLookup(std::span<const ValueCode> codes, int undefinedValue,
                         int undefinedLength) {
        entries_.fill({static_cast<int8_t>(undefinedValue), static_cast<uint8_t>(undefinedLength)});
        for (const ValueCode& code : codes) Add(code);
    }

    constexpr void Add(const ValueCode& code) {
        FillCode(entries_, kBits, code.vlc,
                 Entry{static_cast<int8_t>(code.value), code.vlc.length});
    }

    int Read(BitReader& bits) const {
        const Entry entry = entries_[bits.Peek(kBits)];
        bits.Skip(entry.length);
        return entry.value;
    }

  private:
    struct Entry {
        int8_t value;
        uint8_t length;
    };
    std::array<Entry, size_t{1} << kBits> entries_{};
};

}  // namespace videodec
