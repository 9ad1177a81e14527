#include "media16/vio3/codec_lists.h"

#include <algorithm>
#include <cstdio>

#include "media16/vio3/codec_table.h"

namespace {

// The pointer goes into the shared table, so it must not be kept past FreeCodecTable.
const CodecMapEntry* EntryAt(int codecIndex) {
    const std::span<const CodecMapEntry> table = VIO_LOADCODEC();
    if (codecIndex < 1 || codecIndex > std::ssize(table)) return nullptr;
    return &table[codecIndex - 1];
}

// The caller's text has one "%d", and it is the caller's: never a format of its own.
std::string WithDepth(std::string_view text, int depth) {
    const size_t at = text.find("%d");
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at)) + std::to_string(depth) +
           std::string(text.substr(at + 2));
}

}  // namespace

ListedLines VIO_LISTCODEC(std::string_view noCompression, FOURCC selected, FOURCC& chosen) {
    ListedLines listed = {{std::string(noCompression)}};
    const std::span<const CodecMapEntry> table = VIO_LOADCODEC();
    for (const CodecMapEntry& entry : table) listed.lines.push_back(entry.description);
    const int index = VIO_GETCODECINDEX(selected);
    listed.selected = index + 1;
    chosen = index < 0 ? 0 : table[index].fcc;
    return listed;
}

ListedLines VIO_LISTOUTPUTFORMAT(FOURCC codec, int wanted, std::string_view plainText,
                                 std::string_view compressedText, int& chosen) {
    const int index = VIO_GETCODECINDEX(codec);
    const bool isPlain = index < 0;
    const std::vector<int>& depths = isPlain ? kUncompressedDepths : VIO_LOADCODEC()[index].depths;
    ListedLines listed;
    for (const int depth : depths) {
        listed.lines.push_back(WithDepth(isPlain ? plainText : compressedText, depth));
    }
    const auto found = std::ranges::find(depths, wanted);
    listed.selected = found == depths.end() ? 0 : static_cast<int>(found - depths.begin());
    // Needs a non-empty list: BuildTable drops compressors without depths, and the plain list has
    // three.
    chosen = depths[listed.selected];
    return listed;
}

int VIO_TRANSLATEOUTPUTFORMAT(int codecIndex, int line) {
    constexpr int kFallback = 8;
    if (codecIndex == 0) return (line + 1) * 8;
    const CodecMapEntry* entry = EntryAt(codecIndex);
    if (!entry || line < 0 || line >= std::ssize(entry->depths)) return kFallback;
    return entry->depths[line];
}

bool VIO_GETQKFCA(int codecIndex, CodecDefaults& defaults) {
    const CodecMapEntry* entry = EntryAt(codecIndex);
    if (!entry) return false;
    defaults = {entry->quality, entry->keyRate, entry->flags, entry->hasConfigure, entry->hasAbout};
    return true;
}

FOURCC CODECID(int codecIndex) {
    const CodecMapEntry* entry = EntryAt(codecIndex);
    return entry ? entry->fcc : 0;
}
