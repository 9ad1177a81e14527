// A call's argument block as this side of the thunk reads it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/thunk.h"

// A buffer of the caller's that has crossed in pieces. Only the call knows its size.
class PieceRun {
  public:
    explicit PieceRun(const ThunkSlot* slots) : slots_(slots) {}

    // The bytes in one run: where they are when the pieces adjoin, else a copy in `spare`.
    std::span<const uint8_t> Gather(size_t size, std::vector<uint8_t>& spare) const;
    void Scatter(size_t offset, std::span<const uint8_t> bytes) const;

  private:
    uint8_t* Piece(size_t index) const { return reinterpret_cast<uint8_t*>(slots_[index]); }

    const ThunkSlot* slots_;
};

class Arguments {
  public:
    explicit Arguments(const ThunkSlot* block) : block_(block) {}

    uint32_t Long(size_t slot) const { return static_cast<uint32_t>(block_[slot]); }
    uint16_t Word(size_t slot) const { return static_cast<uint16_t>(block_[slot]); }
    int16_t Short(size_t slot) const { return static_cast<int16_t>(block_[slot]); }
    HWND Window(size_t slot) const { return HandleFromWord<HWND>(block_[slot]); }
    HINSTANCE Instance(size_t slot) const { return HandleFromWord<HINSTANCE>(block_[slot]); }
    const char* Text(size_t slot) const { return Pointer<const char>(slot); }
    PieceRun Pieces(size_t firstSlot) const { return PieceRun(block_ + firstSlot); }

    template <typename Record>
    Record* Pointer(size_t slot) const {
        return reinterpret_cast<Record*>(block_[slot]);
    }
    template <typename Record>
    Record& At(size_t slot) const {
        return *Pointer<Record>(slot);
    }

  private:
    const ThunkSlot* block_;
};
