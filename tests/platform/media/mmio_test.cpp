// RIFF chunks: a written file never passes what a 32-bit size can say, and reading a damaged one
// stays inside what is there.
#include "platform/media/mmio.h"

#include <gtest/gtest.h>

#include "platform/system/file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Mmio, FailsAWriteThatWouldPassFourGigabytes) {
    const TempDir dir;
    HMMIO file = mmioOpen(dir / "big.riff", MMIO_CREATE);
    ASSERT_TRUE(file);
    const MMCKINFO form = mmioCreateChunk(file, FOURCC_RIFF, FourCC("WAVE"));
    const MMCKINFO data = mmioCreateChunk(file, FourCC("data"));
    // The gap is left to the file system, which stores none of it.
    mmioSeek(file, int64_t{UINT32_MAX} - 40);
    const uint8_t bytes[32] = {};
    EXPECT_TRUE(mmioWrite(file, std::span(bytes).first(16)));
    EXPECT_FALSE(mmioWrite(file, bytes));
    // Once failed, always failed.
    EXPECT_FALSE(mmioWrite(file, std::span(bytes).first(0)));
    EXPECT_FALSE(mmioAscend(file, data));
    EXPECT_FALSE(mmioAscend(file, form));
    EXPECT_FALSE(mmioClose(file));
}

TEST(Mmio, KeepsTheChunksOfADamagedFileInsideIt) {
    const TempDir dir;
    // A list that claims more than the file holds, and a chunk in it that claims more than the
    // list.
    const uint8_t stored[] = {'R', 'I', 'F', 'F', 40,   0,    0,    0,    'A', 'V', 'I', ' ',
                              'L', 'I', 'S', 'T', 0xFF, 0xFF, 0,    0,    'h', 'd', 'r', 'l',
                              'a', 'v', 'i', 'h', 0xFF, 0xFF, 0xFF, 0x7F, 1,   2,   3,   4};
    WriteBytes(dir / "bad.avi", stored);
    const HMMIO file = mmioOpen(dir / "bad.avi", MMIO_READ);
    ASSERT_TRUE(file);
    const auto form = mmioDescend(file, nullptr, MMIO_FINDRIFF, FourCC("AVI "));
    ASSERT_TRUE(form);
    const auto list = mmioDescend(file, &*form, MMIO_FINDLIST, FourCC("hdrl"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->truncated);
    EXPECT_EQ(list->End(), int64_t{sizeof stored});
    const auto header = mmioDescend(file, &*list);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->cksize, 4u);
    EXPECT_TRUE(header->truncated);
    const auto bytes = mmioReadChunk(file, *header, 1 << 20);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    mmioAscend(file, *header);
    EXPECT_FALSE(mmioDescend(file, &*list));
}

}  // namespace
