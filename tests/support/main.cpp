// Runs tests without a display, without sound, and away from the user's own settings.
#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt's font lookup keeps fontconfig's caches, and its X platform a D-Bus connection, for the
// whole run, which the leak check would report at exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
    const TempDir settings;
    setenv("XDG_CONFIG_HOME", settings.Path().c_str(), true);
    setenv("XDG_RUNTIME_DIR", settings.Path().c_str(), true);
    setenv("QT_QPA_PLATFORM", "offscreen", true);
    setenv("SDL_AUDIODRIVER", "dummy", true);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
