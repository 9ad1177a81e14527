// The universal thunk: the one road from the bridge library into the media library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/system/types.h"

// One value of a call's argument block, wide enough for a pointer.
using ThunkSlot = uintptr_t;

// The library's dispatch entry.
using ThunkDispatchProc = uint32_t (*)(const ThunkSlot* block, uint32_t functionId);
// What the caller gets. The list names the slots that hold pointers and ends with null; both sides
// share one address space, so translating a pointer leaves it as it is.
using ThunkProc = uint32_t (*)(ThunkSlot* block, uint32_t functionId,
                               ThunkSlot* const* translationList);

// Loads the library, runs its initialisation entry when one is named, and sets `thunk`. A process
// has one thunk at a time.
bool UTRegister(HINSTANCE module, const char* library, const char* initName,
                const char* dispatchName, ThunkProc* thunk);
void UTUnRegister(HINSTANCE module);

// For test equipment: a call as it crosses, after its listed pointers were translated.
struct ThunkCrossing {
    uint32_t functionId = 0;
    const ThunkSlot* block = nullptr;  // null for a call without arguments
    std::vector<size_t> translated;    // the slots that the list names, in its order
};
// Told of every crossing before the library is. An answer takes the place of the library's, which
// is then not called; an empty watcher ends the watching.
using ThunkWatcher = std::function<std::optional<uint32_t>(const ThunkCrossing&)>;
void SetThunkWatcher(ThunkWatcher watcher);
