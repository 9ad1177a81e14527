// Runs tests without a display, without sound, and away from the user's own settings.
#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
    const TempDir settings;
    setenv("XDG_CONFIG_HOME", settings.Path().c_str(), true);
    setenv("XDG_RUNTIME_DIR", settings.Path().c_str(), true);
    setenv("QT_QPA_PLATFORM", "offscreen", true);
    setenv("SDL_AUDIODRIVER", "dummy", true);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

// Fontconfig keeps a few blocks for the life of the process, which Qt never hands back.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
