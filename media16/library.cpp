// The library's entries.
#include "include/result_code.h"
#include "media16/dispatch.h"
#include "media16/vio3/codec_table.h"

namespace {

// Tried in this order; the first to give a value ends the search.
constexpr auto kDispatchers = {
    DispatchFileCall,
    DispatchServiceCall,
    DispatchWindowCall,
};

}  // namespace

MOXAN_EXPORT int LIBMAIN(HINSTANCE /*instance*/) {
    return 1;
}

MOXAN_EXPORT int WEP(int /*exitCode*/) {
    // Windows calls this exit procedure when it unloads the library, the last chance to release
    // the table.
    FreeCodecTable();
    return 1;
}

MOXAN_EXPORT uint32_t UTINIT() {
    return 1;
}

MOXAN_EXPORT uint32_t UTPROC(const ThunkSlot* block, uint32_t functionId) {
    // Keeps a failed allocation from crossing the thunk as an exception.
    return CatchNoMemory([&] {
        const auto id = static_cast<ThunkFunctionId>(functionId);
        for (const auto dispatch : kDispatchers) {
            // Tests for the presence of a value, so kOk, which is 0, counts as an answer.
            if (const std::optional<uint32_t> result = dispatch(id, Arguments(block))) {
                return static_cast<ResultCode>(*result);
            }
        }
        return kMsgNoFunction;
    });
}
