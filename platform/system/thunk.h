// The universal thunk: the one road from the bridge library into the media library.
#pragma once

#include <cstdint>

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
