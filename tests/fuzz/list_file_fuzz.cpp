// List files as the program loads them: saved by the user, or kept between runs, and perhaps
// damaged. A list that loads must save again, and what it saves must load to the same bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/list_file.h"
#include "platform/system/file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzFile file(data, size, ".lst");
    AppState app;
    if (LoadListFile(app, file.Path()) != kOk) return 0;

    const std::string first = file.Path() + ".1";
    const std::string second = file.Path() + ".2";
    if (SaveListFile(app, first) != kOk) __builtin_trap();
    AppState again;
    if (LoadListFile(again, first) != kOk || SaveListFile(again, second) != kOk) __builtin_trap();
    const std::optional<std::string> a = ReadWholeFile(first, INT64_MAX);
    const std::optional<std::string> b = ReadWholeFile(second, INT64_MAX);
    if (!a || a != b) __builtin_trap();
    DeleteFile(first);
    DeleteFile(second);
    return 0;
}
