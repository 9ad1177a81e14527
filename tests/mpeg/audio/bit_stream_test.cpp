/*
 * Compares the bit stream and the frame header code with values worked out independently. Random
 * bytes serve as the truth: `BitsAt` picks a field from them one bit at a time, and the writer and
 * the reader must agree with it across buffer edges, whether the data come from a file, a source
 * or memory. The last test checks the choice of bit rates and subband limits.
 */
#include "mpeg/audio/bit_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "mpeg/audio/frame_header.h"
#include "mpeg/audio/frame_params.h"
#include "tests/mpeg/audio/audio_support.h"

namespace {

Bytes RandomBytes(size_t count) {
    std::mt19937 random(1);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Most significant bit first: for the byte 0xA0, three bits from position 0 are 1, 0, 1 and give
// 5. A count of zero gives 0.
uint32_t BitsAt(const Bytes& bytes, int64_t position, int count) {
    uint32_t value = 0;
    for (int64_t i = position; i < position + count; ++i) {
        value = value << 1 | (bytes[i / 8] >> (7 - i % 8) & 1);
    }
    return value;
}

TEST(BitStream, CloseWritesAPartlyFilledLastByteOnly) {
    const TempDir dir;
    bit_stream bs;
    ASSERT_EQ(bs_open_write(bs, dir / "a"), kOk);
    bs_put(bs, 0xFFF, 12);
    bs_put(bs, 0x7D, 4);
    ASSERT_TRUE(bs_close_write(bs));
    EXPECT_EQ(ReadBytes(dir / "a"), (Bytes{0xFF, 0xFD}));

    ASSERT_EQ(bs_open_write(bs, dir / "a"), kOk);
    bs_put(bs, 2, 2);
    bs_put1(bs, 1);
    ASSERT_TRUE(bs_close_write(bs));
    EXPECT_EQ(ReadBytes(dir / "a"), Bytes{0xA0});

    ASSERT_EQ(bs_open_write(bs, dir / "a"), kOk);
    ASSERT_TRUE(bs_close_write(bs));
    EXPECT_EQ(ReadBytes(dir / "a"), Bytes{});

    EXPECT_EQ(bs_open_write(bs, dir / "none/a"), kMsgCannotCreate);
    EXPECT_EQ(bs_open_read(bs, dir / "none"), kMsgCannotOpen);
}

TEST(BitStream, WritesFieldsAndBlocksAcrossItsBuffer) {
    const TempDir dir;
    Bytes bytes = RandomBytes(400000);
    std::mt19937 random(2);
    bit_stream bs;
    ASSERT_EQ(bs_open_write(bs, dir / "a"), kOk);
    while (bs_total_bits(bs) < 300000 * 8) {
        const int64_t at = bs_total_bits(bs);
        const int count = static_cast<int>(random() % 33);
        // Whole blocks may go in only at a byte boundary. The loop passes 300000 bytes by less
        // than 500, so there are bytes left for the last block.
        if (at % 8 == 0 && count == 0) {
            bs_put_bytes(bs, std::span(bytes).subspan(at / 8, random() % 500));
        } else {
            bs_put(bs, BitsAt(bytes, at, count), count);
        }
    }
    while (bs_total_bits(bs) % 8 != 0) bs_put1(bs, BitsAt(bytes, bs_total_bits(bs), 1));
    bs_put_bytes(bs, std::span(bytes).subspan(bs_total_bits(bs) / 8));
    ASSERT_TRUE(bs_close_write(bs));
    EXPECT_TRUE(ReadBytes(dir / "a") == bytes);
}

void ReadInEveryWay(bit_stream& bs, const Bytes& bytes) {
    std::mt19937 random(3);
    int64_t at = 0;
    for (const int64_t skip : {0, 5, 200000 * 8 + 3}) {
        bs_skip(bs, skip);
        at += skip;
        for (int i = 0; i < 40000; ++i) {
            const int count = static_cast<int>(random() % 33);
            ASSERT_EQ(bs_get(bs, count), BitsAt(bytes, at, count));
            at += count;
        }
    }
    // Moves to the next byte boundary: at 13 bits, -13 & 7 is 3, and the rest starts at byte 2.
    bs_skip(bs, -at & 7);
    at = (at + 7) / 8;
    Bytes rest(bytes.size() - at);
    ASSERT_EQ(bs_get_bytes(bs, rest), rest.size());
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + at));
    EXPECT_EQ(bs_peek(bs, 32), 0u);
    EXPECT_FALSE(bs.end_flag);
    EXPECT_EQ(bs_get1(bs), 0u);
    EXPECT_TRUE(bs.end_flag);
}

TEST(BitStream, ReadsFilesSourcesAndMemoryAlike) {
    const TempDir dir;
    const Bytes bytes = RandomBytes(600000);
    WriteBytes(dir / "a", bytes);
    bit_stream bs;
    MemorySource source(bytes);
    bs_open_read(bs, source);
    ReadInEveryWay(bs, bytes);

    bs_open_read(bs, bytes);
    ReadInEveryWay(bs, bytes);

    ASSERT_EQ(bs_open_read(bs, dir / "a"), kOk);
    ReadInEveryWay(bs, bytes);
    // The reader stood past its end; seeking, in bytes, must clear the flag as well. 150000 of
    // 600000 is 250 per mille.
    bs_seek(bs, 150000);
    EXPECT_EQ(bs_permille(bs), 250);
    EXPECT_EQ(bs_get(bs, 32), BitsAt(bytes, 150000 * 8, 32));
    EXPECT_FALSE(bs.end_flag);
    bs_skip(bs, int64_t{1} << 40);
    EXPECT_TRUE(bs.end_flag);
}

TEST(BitStream, FindsSyncOnlyOnByteBoundaries) {
    bit_stream bs;
    bs_open_read(bs, Bytes{0xFF, 0x0F, 0xFF, 0x00, 0xFF, 0xF3, 0xFF});
    bs_skip(bs, 3);
    // The twelve ones that start in the middle of the second byte are passed over. The match is at
    // the fifth byte, and the search consumes it, so 3 follows.
    ASSERT_TRUE(bs_find_sync(bs, 0xFFF, 12));
    EXPECT_EQ(bs_get(bs, 4), 3u);
    // One byte is left, too few for twelve bits, even though zeros after it would match.
    EXPECT_FALSE(bs_find_sync(bs, 0xFF0, 12));
}

}  // namespace

TEST(FrameHeader, ChoosesLegalRatesTablesAndBounds) {
    struct RateCase {
        int layer;
        MpaMode mode;
        int request;
        int index;
    };
    // The index counts through the layer's bit rates. In layer II, 100 goes up to 112, at index 7.
    // 80 is not legal in stereo and comes down to 64, while 81 goes up to 96, and 256 is cut to
    // 192 for a single channel.
    const RateCase rates[] = {
        {2, MpaMode::kStereo, 100, 7},       {2, MpaMode::kSingleChannel, 256, 10},
        {2, MpaMode::kStereo, 48, 4},        {2, MpaMode::kStereo, 80, 4},
        {1, MpaMode::kStereo, 500, 14},      {2, MpaMode::kStereo, 0, 4},
        {2, MpaMode::kSingleChannel, 32, 1}, {2, MpaMode::kJointStereo, 81, 6},
        {1, MpaMode::kSingleChannel, 32, 1},
    };
    for (const RateCase& c : rates) {
        EXPECT_EQ(bitrate_index_choose(c.layer, c.mode, c.request), c.index)
            << c.layer << " " << static_cast<int>(c.mode) << " " << c.request;
    }

    struct TableCase {
        int rate;
        MpaMode mode;
        int bitRate;
        int sblimit;
    };
    const TableCase tables[] = {
        {48000, MpaMode::kStereo, 128, 27}, {44100, MpaMode::kStereo, 192, 30},
        {32000, MpaMode::kStereo, 64, 12},  {32000, MpaMode::kSingleChannel, 64, 27},
        {44100, MpaMode::kStereo, 64, 8},
    };
    for (const TableCase& c : tables) {
        mpa_header header;
        header.sampling_frequency = sample_rate_index(c.rate);
        header.mode = c.mode;
        header.bitrate_index = bitrate_index_choose(2, c.mode, c.bitRate);
        const mpa_frame_params params = frame_params_derive(header, c.bitRate);
        EXPECT_EQ(params.sblimit, c.sblimit) << c.rate << " " << c.bitRate;
        EXPECT_EQ(params.bound, params.sblimit);
    }
    EXPECT_EQ(sample_rate_index(22050), -1);

    mpa_header joint;
    joint.sampling_frequency = sample_rate_index(44100);
    joint.mode = MpaMode::kJointStereo;
    joint.mode_extension = 1;
    joint.bitrate_index = bitrate_index_choose(2, joint.mode, 192);
    // 0xFFFD is the sync, layer II and no CRC; 0xA is bit rate index 10; the 5 holds joint stereo
    // in its upper two bits and the extension in its lower two.
    EXPECT_EQ(MpaHeaderWord(joint), 0xFFFDA050u);
    joint.mode_extension = 2;
    EXPECT_EQ(frame_params_derive(joint, 192).bound, 12);
}
