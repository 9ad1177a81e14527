// The calls that open dialogs of the library's own or of the libraries it loads.
#include "media16/dispatch.h"
#include "media16/misc/browse.h"

std::optional<uint32_t> DispatchDialogCall(ThunkFunctionId id, Arguments a) {
    switch (id) {
        case ThunkFunctionId::kBrowse:
            return BROWSEWINDOW(a.Instance(0), a.Window(1), a.Text(2), a.Pointer<char>(3));
        default: return std::nullopt;
    }
}
