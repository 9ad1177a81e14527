// Qt's font lookup keeps fontconfig's caches, and its X platform a D-Bus connection, until the
// process ends; the leak checker of the sanitizing build is told so, for every test program that
// shows a window.
extern "C" [[gnu::visibility("default"), gnu::used]] const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
