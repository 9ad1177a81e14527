#include "ctlkit/controls/controls.h"
MOXAN_EXPORT int ENUMCALLBACK(HWND, LPARAM) {
    return 1;
}
MOXAN_EXPORT LRESULT QV3DNEWLISTPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}
