/*
 * Keeps one table of instances for two kinds of module: registered string tables and loaded shared
 * objects. RegisterModule fills only the strings and LoadLibrary only the shared object, and the
 * handle that either returns is the key for later calls. LoadString reads the first kind;
 * GetProcAddress and FreeLibrary work on the second.
 */
#include "platform/system/module.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/system/handle_table.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

// A null sharedObject marks a registered module, which FreeLibrary and GetProcAddress leave alone.
struct Module {
    std::span<const StringResource> strings;
    void* sharedObject = nullptr;
};

HandleTable<HINSTANCE, Module>& Modules() {
    // Never destroyed: libraries are freed while the program ends.
    static auto& modules = *new HandleTable<HINSTANCE, Module>;
    return modules;
}

std::string FindLibraryDirectory() {
    Dl_info self{};
    // Asks the loader which file holds this very function, so libraries are sought beside that
    // file and not beside the running program.
    dladdr(reinterpret_cast<void*>(&FindLibraryDirectory), &self);
    return DirectoryOf(GetFullPathName(self.dli_fname));
}

// Taken at load time, since the loader's path may be relative to the first current directory.
const std::string kLibraryDirectory = FindLibraryDirectory();

}  // namespace

HINSTANCE RegisterModule(std::span<const StringResource> strings) {
    return Modules().Add(std::make_shared<Module>(Module{.strings = strings}));
}

std::string LoadString(HINSTANCE instance, int id) {
    const auto module = Modules().Find(instance);
    if (!module) return {};
    // The first entry wins where an id occurs twice.
    const auto entry = std::ranges::find(module->strings, id, &StringResource::id);
    return entry == module->strings.end() ? "" : entry->text;
}

std::string GetProgramDirectory() {
    std::error_code ignored;
    return DirectoryOf(std::filesystem::read_symlink("/proc/self/exe", ignored).string());
}

HINSTANCE LoadLibrary(std::string_view name) {
    const std::string path = kLibraryDirectory + "lib" + ToLower(StemOf(name)) + ".so";
    // The code stays mapped: window classes and string tables may still point into it.
    void* sharedObject = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!sharedObject) return nullptr;
    // Loading a library again gives a new handle; dlopen counts its opens, so each dlclose undoes
    // one of them.
    return Modules().Add(std::make_shared<Module>(Module{.sharedObject = sharedObject}));
}

void FreeLibrary(HINSTANCE library) {
    const auto module = Modules().Find(library);
    if (!module || !module->sharedObject) return;
    // The local shared pointer keeps the record alive past its removal, so its sharedObject can
    // still be closed.
    Modules().Remove(library);
    dlclose(module->sharedObject);
}

void* GetProcAddress(HINSTANCE library, const char* name) {
    const auto module = Modules().Find(library);
    if (!module || !module->sharedObject) return nullptr;
    void* address = dlsym(module->sharedObject, name);
    return address ? address : dlsym(module->sharedObject, ToUpper(name).c_str());
}

uint32_t GetVersion() {
    constexpr uint32_t kMajor = 3;
    constexpr uint32_t kMinor = 10;
    // 0x80000000 | 10 << 8 | 3 gives 0x80000A03.
    return kVersionHasThunk | kMinor << 8 | kMajor;
}
