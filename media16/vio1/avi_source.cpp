/*
 * Opens an AVI file for reading, picks its streams, and keeps the one sound format shared by
 * describing and converting.
 */
#include "media16/vio1/avi_source.h"

std::optional<AviSource> OpenAviSource(const std::string& path) {
    const PAVIFILE file = AVIFileOpen(path, OF_READ);
    if (!file) return std::nullopt;
    return AviSource{AVIFileGetStream(file, streamtypeVIDEO),
                     AVIFileGetStream(file, streamtypeAUDIO)};
}

WaveFormat& AudioInfo() {
    static WaveFormat format{};
    return format;
}
