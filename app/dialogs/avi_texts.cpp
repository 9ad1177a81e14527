/*
 * Finds two texts in the RIFF structure of an AVI by descending from the form to a chunk and
 * reading its first bytes. Each reader opens the file for itself, so neither depends on the other
 * having run. What they read goes through one helper, which cuts it to length. On a false return
 * the caller's string is untouched.
 */
#include "app/dialogs/avi_texts.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/media/mmio.h"

namespace {

constexpr size_t kTextLimit = 1023;
constexpr FOURCC kAviForm = FourCC("AVI ");
constexpr FOURCC kDisplayChunk = FourCC("DISP");
constexpr FOURCC kInfoList = FourCC("INFO");
constexpr FOURCC kSubjectChunk = FourCC("ISBJ");
// The first word of a display chunk names the clipboard format of what follows.
constexpr uint32_t kClipboardText = 1;
constexpr size_t kFormatSize = sizeof(uint32_t);

std::string TextOf(std::span<const uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.begin() + std::min(bytes.size(), kTextLimit));
    // Without a zero, find gives npos and the min keeps the whole length.
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

}  // namespace

bool ReadAviDispText(const std::string& path, std::string& text) {
    const HMMIO file = mmioOpen(path, MMIO_READ);
    if (!file) return false;
    const std::optional<MMCKINFO> form = mmioDescend(file, nullptr, MMIO_FINDRIFF, kAviForm);
    if (!form) return false;
    while (const auto chunk = mmioDescend(file, &*form, MMIO_FINDCHUNK, kDisplayChunk)) {
        if (chunk->cksize < kFormatSize) {
            text.clear();
            return true;
        }
        // The limit counts the text alone, so at most 4 + 1023 = 1027 bytes are asked for.
        const auto data = mmioReadChunk(file, *chunk, kFormatSize + kTextLimit);
        if (!data) return true;
        uint32_t format = 0;
        std::memcpy(&format, data->data(), kFormatSize);
        if (format == kClipboardText) {
            text = TextOf(std::span(*data).subspan(kFormatSize));
            return true;
        }
        // Moves past this chunk, so that the next descend finds a later one.
        mmioAscend(file, *chunk);
    }
    return true;
}

bool ReadAviSubject(const std::string& path, std::string& subject) {
    const HMMIO file = mmioOpen(path, MMIO_READ);
    if (!file) return false;
    const std::optional<MMCKINFO> form = mmioDescend(file, nullptr, MMIO_FINDRIFF, kAviForm);
    if (!form) return false;
    const std::optional<MMCKINFO> info = mmioDescend(file, &*form, MMIO_FINDLIST, kInfoList);
    if (!info) return false;
    const std::optional<MMCKINFO> chunk = mmioDescend(file, &*info, MMIO_FINDCHUNK, kSubjectChunk);
    if (!chunk) return false;
    const auto data = mmioReadChunk(file, *chunk, kTextLimit);
    if (!data) return false;
    subject = TextOf(*data);
    return true;
}
