// The library's start and end. It holds nothing that needs either.
#include "platform/system/types.h"

MOXAN_EXPORT int LIBMAIN(HINSTANCE /*instance*/) {
    return 1;
}

MOXAN_EXPORT int WEP(int /*exitCode*/) {
    return 1;
}
