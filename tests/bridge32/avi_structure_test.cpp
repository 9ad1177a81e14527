// AVI files as they are found: without an index, with an index that counts from the start of the
// file, with empty chunks, and over 1 GB.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tuple>

#include "bridge32/clipio32.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Makes a small AVI file with ffmpeg, edits its bytes in memory and checks that the bridge still
// reads the same pictures and sound. The AviStructure fixture holds the source file, its frames as
// ffmpeg reads them and the bytes to edit; a test patches those bytes with Find, Word and SetWord,
// and ExpectSameAsSource writes them out and reads them back. A separate test covers a file over 1
// GB, comparing one late frame and all the sound with ffmpeg's. Each reading helper opens and
// closes the clip itself, except ReadFrame, which needs one that is already open.
constexpr size_t kMainHeaderFlags = 44;  // of the first "avih" that ffmpeg writes
constexpr uint32_t kHasIndex = 0x10;

// Takes the value in the host's byte order, so it matches AVI's little-endian fields only on a
// little-endian machine. The caller must leave at least 4 bytes from `at` on.
uint32_t Word(const Bytes& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

void SetWord(Bytes& bytes, size_t at, uint32_t value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

// Gives the first match from the start of the file and throws when there is none, so callers can
// use the position unchecked.
size_t Find(const Bytes& bytes, const char* fourcc) {
    const auto found = std::search(bytes.begin(), bytes.end(), fourcc, fourcc + 4);
    if (found == bytes.end()) throw std::runtime_error(std::string("no ") + fourcc);
    return size_t(found - bytes.begin());
}

// Top-down without filler, as ffmpeg gives frames.
Bytes ReadFrame(const BITMAPINFOHEADER& header, uint32_t number) {
    Bytes stored(header.biSizeImage);
    if (RAVIGetFrame(number, stored.data()) != kOk) return {};
    const size_t stride = (3 * header.biWidth + 3) / 4 * 4;
    Bytes frame;
    for (int y = header.biHeight - 1; y >= 0; --y) {
        frame.insert(frame.end(), stored.begin() + y * stride,
                     stored.begin() + y * stride + 3 * header.biWidth);
    }
    return frame;
}

std::vector<Bytes> ReadAllFrames(const std::string& path) {
    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    if (RAVIOpen(&request, &timing, path.c_str()) != kOk) return {};
    std::vector<Bytes> frames;
    for (uint32_t i = 0; i < timing.length; ++i) frames.push_back(ReadFrame(request, i));
    RAVIClose();
    return frames;
}

Bytes ReadAllSound(const std::string& path) {
    PCMWAVEFORMAT format{};
    AviTiming range{};
    if (RAVIAudioOpen(&format, &range, path.c_str()) != kOk) return {};
    Bytes sound;
    // The largest whole number of blocks that fits in 32764 bytes, so a read never ends inside a
    // block.
    std::vector<uint8_t> buffer(32764 / format.nBlockAlign * format.nBlockAlign);
    for (uint32_t count = 1; count != 0;) {
        // The count works both ways: it goes in as the room in blocks and comes back as the blocks
        // read. It must be reset for every call, and zero ends the loop.
        count = uint32_t(buffer.size() / format.nBlockAlign);
        if (RAVIAudioRead(buffer.data(), &count) != kOk) break;
        sound.insert(sound.end(), buffer.begin(), buffer.begin() + count * format.nBlockAlign);
    }
    RAVIAudioClose();
    return sound;
}

class AviStructure : public testing::Test {
  protected:
    AviStructure() {
        Ffmpeg(
            "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i aevalsrc=sin(999*t):s=8000 "
            "-t 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8 " +
            source_);
        frames_ = FfmpegFrames(source_, 32, 24);
        file_ = ReadBytes(source_);
    }

    void ExpectSameAsSource(const std::vector<Bytes>& expected) {
        WriteBytes(changed_, file_);
        EXPECT_EQ(ReadAllFrames(changed_), expected);
        EXPECT_EQ(ReadAllSound(changed_), ReadAllSound(source_));
    }

    // Must stay declared before the two paths, which are built from it during initialisation; the
    // constructor's body then uses source_.
    const TempDir dir_;
    const std::string source_ = dir_ / "source.avi";
    const std::string changed_ = dir_ / "changed.avi";
    std::vector<Bytes> frames_;
    Bytes file_;
};

TEST_F(AviStructure, ReadsAFileWithoutAnIndex) {
    ASSERT_EQ(frames_.size(), 10u);
    std::memcpy(&file_[Find(file_, "idx1")], "JUNK", 4);
    // Renaming the index to a filler chunk keeps its size, so all positions in the file still
    // hold. The flag in the main header is cleared too, so that the header agrees with the missing
    // index.
    SetWord(file_, kMainHeaderFlags, Word(file_, kMainHeaderFlags) & ~kHasIndex);
    ExpectSameAsSource(frames_);
    // And one that claims an index it lacks.
    SetWord(file_, kMainHeaderFlags, Word(file_, kMainHeaderFlags) | kHasIndex);
    ExpectSameAsSource(frames_);
}

TEST_F(AviStructure, ReadsAnIndexThatCountsFromTheStartOfTheFile) {
    const size_t movie = Find(file_, "movi");
    const size_t index = Find(file_, "idx1");
    // Entries of 16 bytes follow the chunk's 8-byte header, with the offset at +8 and the size at
    // +12. ffmpeg counts the offsets from "movi", so adding its position makes them count from the
    // start of the file.
    for (size_t entry = index + 8; entry < index + 8 + Word(file_, index + 4); entry += 16) {
        SetWord(file_, entry + 8, Word(file_, entry + 8) + uint32_t(movie));
    }
    ExpectSameAsSource(frames_);
}

TEST_F(AviStructure, RepeatsTheFrameBeforeAnEmptyChunk) {
    // Frame 4's chunk becomes empty, and a filler takes the place of its data.
    size_t chunk = Find(file_, "movi");
    for (int frame = 0; frame <= 4; ++frame) {
        // Steps 4 bytes past the last match so that it is not found again; after five rounds chunk
        // stands at frame 4.
        chunk = size_t(std::search(file_.begin() + chunk + 4, file_.end(), "00dc", "00dc" + 4) -
                       file_.begin());
    }
    const uint32_t size = Word(file_, chunk + 4);
    SetWord(file_, chunk + 4, 0);
    std::memcpy(&file_[chunk + 8], "JUNK", 4);
    // The filler's own header uses 8 bytes of the old data. A frame has 32 * 24 * 3 = 2304 bytes,
    // so the filler holds 2296 and the next chunk stays where it was.
    SetWord(file_, chunk + 12, size - 8);
    const size_t index = Find(file_, "idx1");
    for (size_t entry = index + 8; entry < index + 8 + Word(file_, index + 4); entry += 16) {
        // All frames have the same size, so the offset is compared as well to pick out frame 4's
        // entry.
        if (Word(file_, entry + 12) == size &&
            Word(file_, entry + 8) + Find(file_, "movi") == chunk) {
            SetWord(file_, entry + 12, 0);
        }
    }
    std::vector<Bytes> expected = frames_;
    expected[4] = expected[3];
    ExpectSameAsSource(expected);
}

TEST_F(AviStructure, IsDescribedForTheSourceList) {
    AviFileInfo info{};
    ASSERT_EQ(RAVIGetInfo(source_.c_str(), &info), kOk);
    EXPECT_EQ(info.scale, 1);
    EXPECT_EQ(info.rate, 10);
    EXPECT_EQ(info.frames, 10);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 24);
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.videoBytes, 10u * 32 * 24 * 3);
    EXPECT_EQ(info.audioTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(info.audioRate, 8000);
    EXPECT_EQ(info.audioChannels, 1);
    EXPECT_EQ(info.audioBits, 8);
    EXPECT_EQ(info.audioBytes, 8000u);

    // A time base whose rate does not fit 16 bits is told in thousandths.
    const size_t header = Find(file_, "strh") + 8;
    // The expected rate is rate * 1000 / scale, rounded: 1000000 * 1000 / 66667 = 14999.9 becomes
    // 15000, and a scale of 40000 gives exactly 25000.
    for (const auto& [scale, rate, storedScale, storedRate] :
         {std::tuple{66667u, 1000000u, 1000, 15000}, {40000u, 1000000u, 1000, 25000}}) {
        SetWord(file_, header + 20, scale);
        SetWord(file_, header + 24, rate);
        WriteBytes(changed_, file_);
        info = AviFileInfo{.audioBytes = 77};
        ASSERT_EQ(RAVIGetInfo(changed_.c_str(), &info), kOk);
        EXPECT_EQ(info.scale, storedScale);
        EXPECT_EQ(info.rate, storedRate);
    }
    // Without an index the sound's bytes stay as they were.
    std::memcpy(&file_[Find(file_, "idx1")], "JUNK", 4);
    WriteBytes(changed_, file_);
    // The 77 is a marker: it tells a field that was left alone from one that was set to zero.
    info = AviFileInfo{.audioBytes = 77};
    ASSERT_EQ(RAVIGetInfo(changed_.c_str(), &info), kOk);
    EXPECT_EQ(info.audioBytes, 77u);
}

TEST(BigAvi, IsReadWholeThroughItsExtensionForms) {
    const TempDir dir;
    const std::string path = dir / "big.avi";
    // Over 1 GB of 512 x 512 pictures, and 56 s of sound.
    Ffmpeg(
        "-f lavfi -i testsrc2=size=512x512:rate=25 -f lavfi -i aevalsrc=sin(999*t):s=22050 "
        "-t 56 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
        path);
    // 1400 frames of 512 * 512 * 3 = 786432 bytes make 1101004800 bytes, just above 1 << 30 =
    // 1073741824. Frame 1390, read below, starts beyond that limit as well.
    ASSERT_GT(std::filesystem::file_size(path), uintmax_t{1} << 30);
    const std::string late = Ffmpeg("-i " + path +
                                    " -vf select=eq(n\\,1390) -frames:v 1 -f rawvideo "
                                    "-pix_fmt bgr24 -");

    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    ASSERT_EQ(RAVIOpen(&request, &timing, path.c_str()), kOk);
    EXPECT_EQ(timing.length, 1400u);
    EXPECT_TRUE(ReadFrame(request, 1390) == Bytes(late.begin(), late.end()));
    RAVIClose();

    const std::vector<int16_t> theirs = FfmpegSamples(path);
    ASSERT_EQ(theirs.size(), 56u * 22050);
    const Bytes ours = ReadAllSound(path);
    // Each 16-bit mono sample is 2 bytes. The sizes must agree before memcmp, which reads that
    // many bytes from both buffers.
    ASSERT_EQ(ours.size(), theirs.size() * 2);
    EXPECT_EQ(std::memcmp(ours.data(), theirs.data(), ours.size()), 0);
}

}  // namespace
