#include "platform/system/thunk.h"

#include "platform/system/module.h"

namespace {

struct Registration {
    HINSTANCE module = nullptr;
    HINSTANCE library = nullptr;
    ThunkDispatchProc dispatch = nullptr;
};

Registration registration;

uint32_t CallAcross(ThunkSlot* block, uint32_t functionId, ThunkSlot* const* /*translationList*/) {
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
    registration = {module, loaded, dispatch};
    *thunk = CallAcross;
    return true;
}

void UTUnRegister(HINSTANCE module) {
    if (module != registration.module) return;
    FreeLibrary(registration.library);
    registration = {};
}
