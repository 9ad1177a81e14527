// Finding the chunks of a WAV file, in the orders that writers use and when one is damaged.
#include "platform/media/wave_file.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/system/file.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds a RIFF chunk: four letters, the size in four bytes with the lowest first, then the data.
// Data of odd length gets a zero byte after it that the size leaves out, so three bytes of JUNK
// state 3 but take up twelve bytes in all.
Bytes Chunk(std::string_view id, const Bytes& data) {
    Bytes chunk(id.begin(), id.end());
    for (int shift = 0; shift < 32; shift += 8) {
        chunk.push_back(static_cast<uint8_t>(data.size() >> shift));
    }
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) chunk.push_back(0);
    return chunk;
}

// The RIFF size covers the form type WAVE and the chunks with their padding.
Bytes WaveFile(const std::vector<Bytes>& chunks) {
    Bytes form = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks) form.insert(form.end(), chunk.begin(), chunk.end());
    return Chunk("RIFF", form);
}

Bytes FormatOf(int channels) {
    const auto format = MakePcmFormat<PCMWAVEFORMAT>(22050, 16, channels);
    const auto bytes = BytesOf(format);
    return {bytes.begin(), bytes.end()};
}

TEST(WaveFile, FindsTheFormatTheLengthAndTheSound) {
    const Bytes format = Chunk("fmt ", FormatOf(2));
    // States 7 frames while the sound holds only two of four bytes each, so a 7 in the result can
    // only have come from this chunk.
    const Bytes fact = Chunk("fact", {7, 0, 0, 0});
    const Bytes sound = Chunk("data", {1, 2, 3, 4, 5, 6, 7, 8});
    struct Row {
        const char* name;
        Bytes file;
        bool found;
        // Stays 0 where a file has no fact chunk, and is not looked at in rows that expect nothing
        // to be found.
        uint32_t statedFrames = 0;
    };
    // A missing fact is accepted, but one too short for its number fails the whole file, as does a
    // format with no channels.
    const Row rows[] = {
        {"in the usual order", WaveFile({format, fact, sound}), true, 7},
        {"without fact", WaveFile({format, sound}), true, 0},
        {"with the sound before fact", WaveFile({format, sound, fact}), true, 7},
        {"with other chunks between",
         WaveFile(
             {Chunk("LIST", {'I', 'N', 'F', 'O'}), format, Chunk("JUNK", {0, 0, 0}), fact, sound}),
         true, 7},
        {"with a short fact", WaveFile({format, Chunk("fact", {7, 0}), sound}), false},
        {"with no channels", WaveFile({Chunk("fmt ", FormatOf(0)), sound}), false},
        {"without sound", WaveFile({format, fact}), false},
        {"without format", WaveFile({fact, sound}), false},
    };
    const TempDir dir;
    for (const Row& row : rows) {
        WriteBytes(dir / "tone.wav", row.file);
        const HMMIO file = mmioOpen(dir / "tone.wav", MMIO_READ);
        const auto form = mmioDescend(file, nullptr, MMIO_FINDRIFF, kWaveForm);
        ASSERT_TRUE(form) << row.name;
        const std::optional<WaveChunks> chunks = FindWaveChunks(file, *form);
        ASSERT_EQ(chunks.has_value(), row.found) << row.name;
        if (!chunks) continue;
        EXPECT_EQ(chunks->format.nChannels, 2) << row.name;
        EXPECT_EQ(chunks->statedFrames, row.statedFrames) << row.name;
        EXPECT_EQ(chunks->data.cksize, 8u) << row.name;
        // The search must leave the file at the start of the sound, even where it had to read on
        // to a fact chunk behind it. The next byte read is then the 1 that opens the data.
        uint8_t first = 0;
        ASSERT_TRUE(mmioReadAll(file, WritableBytesOf(first))) << row.name;
        EXPECT_EQ(first, 1) << row.name;
    }
}

}  // namespace
