// The index cache files, which lie on disk between runs and may be damaged.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mpeg/videodec/gop_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = "/dev/shm/moxan-cache-" + std::to_string(getpid());
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return 0;

    // The cached file is this input's own bytes, so a slot can describe it.
    const std::string mpegPath = directory + "/clip.mpg";
    const std::string slotPath = GetIndexCachePath(directory, 1);
    for (const std::string& path : {mpegPath, slotPath}) {
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
    }
    (void)LoadGopIndexCache(directory, mpegPath);
    return 0;
}
