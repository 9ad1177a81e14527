// What comes back from the browse dialog: the chosen path whole, or nothing.
#include "media16/misc/browse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/media_records.h"
#include "platform/system/global_memory.h"

namespace {

HGLOBAL BlockWith(const std::string& text, size_t size) {
    const HGLOBAL block = GlobalAlloc(size);
    std::memcpy(GlobalLock(block), text.data(), std::min(text.size(), size));
    return block;
}

TEST(ChosenPath, ComesBackWholeOrNotAtAll) {
    const std::string fits = "/videos/" + std::string(kBrowseResultSize - 13, 'a') + ".avi";
    ASSERT_EQ(fits.size(), kBrowseResultSize - 1);
    // One byte more, and the cut path would name a file beside it.
    const std::string tooLong = "/videos/" + std::string(kBrowseResultSize - 12, 'a') + ".avi";
    struct Row {
        std::string path;
        size_t blockSize;
        bool taken;
    };
    const Row rows[] = {
        {fits, fits.size() + 1, true},
        {tooLong, tooLong.size() + 1, false},
        {tooLong + std::string(5000, 'b'), tooLong.size() + 5001, false},
        // A block whose text runs to its end without a terminator ends there.
        {"/videos/clip.avi", 16, true},
    };
    for (const Row& row : rows) {
        const HGLOBAL block = BlockWith(row.path, row.blockSize);
        std::string result(kBrowseResultSize, 'x');
        EXPECT_EQ(TakeChosenPath(block, result), row.taken) << row.path.size();
        const std::string expected = row.taken ? row.path.substr(0, row.blockSize) : "";
        EXPECT_EQ(std::string(result.c_str()), expected) << row.path.size();
        GlobalFree(block);
    }
    std::string result(kBrowseResultSize, 'x');
    EXPECT_FALSE(TakeChosenPath(nullptr, result));
    EXPECT_EQ(result[0], '\0');
}

}  // namespace
