#include "bridge32/thunk_call.h"

#include <cstdio>
#include <cstdlib>

#include "platform/system/module.h"

namespace {

constexpr char kMediaLibrary[] = "CLIPIO16.DLL";
// As the system's loader ends a program that lacks a library.
constexpr int kExitLoadFailed = 127;

// Lives from the library's load to its unload, however often it is attached in between.
class Registration {
  public:
    Registration() {
        if (!(GetVersion() & kVersionHasThunk)) return;
        if (UTRegister(instance_, kMediaLibrary, nullptr, "UTProc", &thunk_)) return;
        std::fprintf(stderr, "Unable to load library %s.\n", kMediaLibrary);
        std::_Exit(kExitLoadFailed);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() {
        if (thunk_) UTUnRegister(instance_);
    }

    ThunkProc Thunk() const { return thunk_; }

  private:
    HINSTANCE instance_ = RegisterModule({});
    ThunkProc thunk_ = nullptr;
};

const Registration registration;

}  // namespace

void ThunkCall::Add(const void* pointer) {
    pointerSlots_.push_back(block_.size());
    block_.push_back(reinterpret_cast<ThunkSlot>(pointer));
}

void ThunkCall::Add(Pieces pieces) {
    for (size_t i = 0; i < pieces.count; ++i) Add(pieces.buffer + i * kPieceSize);
}

uint32_t ThunkCall::Send(ThunkFunctionId id) {
    if (!registration.Thunk()) return kMsgNoFunction;
    ThunkTranslationList list;
    list.reserve(pointerSlots_.size() + 1);
    for (const size_t slot : pointerSlots_) list.push_back(&block_[slot]);
    list.push_back(nullptr);
    // A call without arguments passes no block.
    ThunkSlot* const block = block_.empty() ? nullptr : block_.data();
    return registration.Thunk()(block, static_cast<uint32_t>(id), list.data());
}
