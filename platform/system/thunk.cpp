/*
 * Keeps one registered library for the process and hands its caller a function that passes calls
 * on to it. A call first translates the slots on its list, then goes to the watcher if one is set,
 * and reaches the library's dispatch entry when the watcher gives no answer. Calls read the shared
 * registration, so the function obtained is usable only from registering until unregistering.
 */
#include "platform/system/thunk.h"

#include <utility>

#include "platform/system/module.h"

namespace {

struct Registration {
    HINSTANCE module = nullptr;
    HINSTANCE library = nullptr;
    ThunkDispatchProc dispatch = nullptr;
};

Registration registration;
ThunkWatcher watcher;

// Both sides share one address space: a flat pointer is its own translation.
ThunkSlot TranslateFlatPointer(ThunkSlot pointer) {
    return pointer;
}

uint32_t CallAcross(ThunkSlot* block, uint32_t functionId, ThunkSlot* const* translationList) {
    for (ThunkSlot* const* entry = translationList; entry && *entry; ++entry) {
        **entry = TranslateFlatPointer(**entry);
    }
    if (watcher) {
        ThunkCrossing crossing{functionId, block, {}};
        for (ThunkSlot* const* entry = translationList; entry && *entry; ++entry) {
            // Listed pointers must point into the block, as their distance from its start becomes
            // the slot number.
            crossing.translated.push_back(static_cast<size_t>(*entry - block));
        }
        if (const std::optional<uint32_t> answer = watcher(crossing)) return *answer;
    }
    return registration.dispatch(block, functionId);
}

bool Initialise(HINSTANCE library, const char* initName) {
    if (!initName) return true;
    const auto init = reinterpret_cast<uint32_t (*)()>(GetProcAddress(library, initName));
    return init && init() != 0;
}

}  // namespace

bool UTRegister(HINSTANCE module, const char* library, const char* initName,
                const char* dispatchName, ThunkProc* thunk) {
    if (registration.library) return false;
    const HINSTANCE loaded = LoadLibrary(library);
    const auto dispatch = reinterpret_cast<ThunkDispatchProc>(GetProcAddress(loaded, dispatchName));
    if (!dispatch || !Initialise(loaded, initName)) {
        FreeLibrary(loaded);
        return false;
    }
    // Stored only after initialisation succeeded, so a failed attempt leaves the place free for
    // another.
    registration = {module, loaded, dispatch};
    *thunk = CallAcross;
    return true;
}

void SetThunkWatcher(ThunkWatcher newWatcher) {
    watcher = std::move(newWatcher);
}

void UTUnRegister(HINSTANCE module) {
    if (module != registration.module) return;
    FreeLibrary(registration.library);
    registration = {};
}
