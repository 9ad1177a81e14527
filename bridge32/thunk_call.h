// Packs a call's arguments into slots and sends it through the thunk.
#pragma once

#include <concepts>
#include <cstddef>
#include <vector>

#include "include/result_code.h"
#include "include/thunk_calls.h"
#include "platform/system/thunk.h"

using ThunkArgBlock = std::vector<ThunkSlot>;
using ThunkTranslationList = std::vector<ThunkSlot*>;

// The largest frame that is read or drawn.
constexpr size_t kMostFramePieces = 99;

// A value that crosses as its low 16 bits, zero-extended.
constexpr uint16_t Zx(int value) {
    return static_cast<uint16_t>(value);
}

// An argument that fills a slot for each piece of a buffer.
struct Pieces {
    const uint8_t* buffer;
    size_t count;
};

// An argument that leaves the slots before this one unused.
struct SkipTo {
    size_t slot;
};

// Every call has its own block and list, so a window procedure may call the bridge while another
// call pumps messages.
class ThunkCall {
  public:
    void Add(std::integral auto value) { block_.push_back(static_cast<uint32_t>(value)); }
    void Add(HWND handle) { Add(WordFromHandle(handle)); }
    void Add(HINSTANCE handle) { Add(WordFromHandle(handle)); }
    void Add(HDC handle) { Add(WordFromHandle(handle)); }
    void Add(const void* pointer);
    void Add(Pieces pieces);
    void Add(SkipTo skip) { block_.resize(skip.slot); }

    uint32_t Send(ThunkFunctionId id);

  private:
    ThunkArgBlock block_;
    std::vector<size_t> pointerSlots_;
};

template <typename Result = ResultCode, typename... Arguments>
Result Forward(ThunkFunctionId id, Arguments... arguments) {
    return static_cast<Result>(CatchNoMemory([&] {
        ThunkCall call;
        (call.Add(arguments), ...);
        return static_cast<ResultCode>(call.Send(id));
    }));
}
