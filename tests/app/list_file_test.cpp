// List files byte by byte: their sizes, a round trip of every field, and all-or-nothing loading.
#include "app/list_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/option_pages.h"
#include "app/source_list.h"
#include "platform/system/text.h"
#include "tests/app/recording_view.h"
#include "tests/support/temp_dir.h"

namespace {

// The path is stored twice, in the entry and in the info block's own field.
SourceEntry WavEntry(const std::string& path) {
    WavSource blocks{};
    CopyToField(blocks.info.path, path);
    blocks.info.fileSize = 1234;
    blocks.info.sampleRate = 22050;
    blocks.options = DefaultWavOptions();
    return {.path = path, .type = SourceType::kWav, .blocks = blocks};
}

// Gives the fields distinct, mostly nonzero values, reserved included, so that one dropped or
// swapped in the file shows up in the round trip.
SourceEntry MpegEntry(const std::string& path) {
    MpegSource blocks{};
    blocks.info.rate = 25;
    blocks.info.scale = 1;
    blocks.info.width = 352;
    blocks.info.height = 288;
    blocks.info.audio = {44100, 16, 2, 2, 12, ChannelMode::kJointStereo};
    blocks.options = DefaultMpegOptions(blocks.info);
    SourceEntry entry{.path = path, .type = SourceType::kMpeg, .blocks = blocks};
    entry.sectionCount = 2;
    entry.sections[0] = {0, 99};
    entry.sections[1] = {200, 250};
    entry.sectionStarts[0] = {0, 0, 12, 0};
    entry.sectionStarts[1] = {192, 2, 4000, 38912};
    entry.reserved = 0xABCD;
    return entry;
}

// Saves and loads through one path, a.lst, in a fresh folder for each test, so a later save in the
// same test replaces the earlier file.
class ListFiles : public testing::Test {
  protected:
    ListFiles() { app_.view = &view_; }

    int64_t SavedSize() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns one.
        EXPECT_EQ(SaveListFile(app_, path_), kOk);
        return static_cast<int64_t>(ReadBytes(path_).size());
    }

    const TempDir dir_;
    const std::string path_ = dir_ / "a.lst";
    RecordingView view_;
    AppState app_;
};

// An empty list takes 12 bytes. Another directory adds a fixed 256, however short "/out" is, which
// makes 268. A WAV entry adds 296 and an MPEG entry with two sections adds 944.
TEST_F(ListFiles, HaveTheSizesOfTheirRecords) {
    EXPECT_EQ(SavedSize(), 12);
    app_.destination = {DestinationKind::kAnotherDirectory, "/out"};
    EXPECT_EQ(SavedSize(), 268);
    app_.destination = {};
    app_.list = {WavEntry("/v/ab.wav")};
    EXPECT_EQ(SavedSize(), 308);
    app_.list = {MpegEntry("/v/c.mpg")};
    EXPECT_EQ(SavedSize(), 4 + 4 + 944 + 4);
}

TEST_F(ListFiles, ComeBackAsTheyWereSaved) {
    app_.list = {MpegEntry("/v/c.mpg"), WavEntry("/v/ab.wav")};
    app_.destination = {DestinationKind::kAnotherDirectory, "/out/Vidéos"};
    ASSERT_EQ(SaveListFile(app_, path_), kOk);
    const Bytes saved = ReadBytes(path_);
    uint32_t marker = 0;
    std::memcpy(&marker, saved.data(), 4);
    EXPECT_EQ(marker, kListFileMarker);

    AppState loaded;
    // Three entries against the two in the file, so a load that appended, or left old entries
    // behind, would be seen.
    loaded.list = {WavEntry("/old/1.wav"), WavEntry("/old/2.wav"), WavEntry("/old/3.wav")};
    ASSERT_EQ(LoadListFile(loaded, path_), kOk);
    ASSERT_EQ(loaded.list.size(), 2u);
    const SourceEntry& mpeg = loaded.list[0];
    EXPECT_EQ(mpeg.path, "/v/c.mpg");
    EXPECT_EQ(mpeg.sectionCount, 2);
    EXPECT_EQ(mpeg.sections[1], (Section{200, 250}));
    EXPECT_EQ(mpeg.sectionStarts[1], (GopIndexEntry{192, 2, 4000, 38912}));
    EXPECT_EQ(mpeg.reserved, 0xABCDu);
    // The selection after a load falls on the first entry and not on the second.
    EXPECT_TRUE(mpeg.selected);
    EXPECT_FALSE(loaded.list[1].selected);
    EXPECT_EQ(loaded.destination.kind, DestinationKind::kAnotherDirectory);
    EXPECT_EQ(loaded.destination.directory, "/out/Vidéos");
    // Saved again, the same bytes.
    ASSERT_EQ(SaveListFile(loaded, path_), kOk);
    // Comparing whole files also covers the fields that the checks above don't name.
    EXPECT_TRUE(ReadBytes(path_) == saved);
}

// Whatever the options page accepts, the loader must accept too, or a user could save a list that
// won't open again. The commit writes into app_.list, so each pass starts from the values the pass
// before it stored.
TEST_F(ListFiles, ComeBackWithAnyDataRateThatThePageStores) {
    // Files bound for different drives: the data rate is open to any text, and no range holds it.
    app_.list = {MpegEntry("/v/c.mpg"), MpegEntry("/v/d.mpg")};
    std::get<MpegSource>(app_.list[1].blocks).options.targetDrive = 3;
    std::get<MpegSource>(app_.list[1].blocks).options.dataRate = 450;
    for (SourceEntry& entry : app_.list) entry.selected = true;
    for (const char* typed : {"5", "5000", "fast"}) {
        PageState pages;
        const MergeResult merged = MergeSelection(app_.list, pages);
        PageControls controls{FillAviToMpegPage(pages, merged.flags[0]),
                              FillWavToMp2Page(pages, merged.flags[1]),
                              FillMpegToAviPage(pages, merged.flags[2]), FillMp2ToWavPage(pages)};
        // The typed text matters only while the custom field is open, so this is settled before
        // the text is set.
        ASSERT_TRUE(controls.mpeg.customEnabled);
        controls.mpeg.dataRate = typed;
        ASSERT_EQ(CommitPageSettings(app_.list, pages, controls), std::nullopt) << typed;
        ASSERT_EQ(SaveListFile(app_, path_), kOk);
        AppState loaded;
        EXPECT_EQ(LoadListFile(loaded, path_), kOk) << typed;
        EXPECT_EQ(loaded.list.size(), 2u) << typed;
    }
}

// Each damaged file must be refused with kMsgListCorrupted and leave the list in memory as it was.
// The offsets follow the saved layout: the first entry starts at byte 8 with a 128-byte path, its
// type is at 136, its section count at 140 and its options at 140 + 4 + 48 + 4 + 176 = 372. A
// change to the format has to be carried over here.
TEST_F(ListFiles, AnythingOutOfPlaceKeepsTheCurrentList) {
    app_.list = {MpegEntry("/v/c.mpg"), WavEntry("/v/ab.wav")};
    ASSERT_EQ(SaveListFile(app_, path_), kOk);
    const Bytes good = ReadBytes(path_);
    constexpr size_t kFirstType = 8 + 128;
    constexpr size_t kFirstCount = kFirstType + 4;
    constexpr size_t kFirstOptions = kFirstCount + 4 + 2 * 24 + 4 + 176;

    // Overwrites bytes in a copy and keeps the length. Nothing checks the bounds, so offset plus
    // bytes must lie within the file.
    const auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
        Bytes file = good;
        std::ranges::copy(bytes, file.begin() + static_cast<std::ptrdiff_t>(offset));
        return file;
    };
    std::vector<Bytes> damaged = {
        patched(0, {0, 0, 0, 0}),                         // no marker
        patched(4, {0xFF, 0xFF, 0xFF, 0x7F}),             // a wild count
        patched(4, {0xFF, 0xFF, 0xFF, 0xFF}),             // a negative count
        patched(kFirstType, {5, 0, 0, 0}),                // an unknown type
        patched(kFirstCount, {17, 0, 0, 0}),              // too many sections
        patched(kFirstOptions + 12, {0xE7, 0x03, 0, 0}),  // a width of 999 is fine...
        patched(kFirstOptions + 4, {0, 0, 0, 0}),         // ...a scale of 0 is not
    };
    Bytes unterminated = good;
    // Fills all 128 bytes of the path, leaving no terminating zero inside the field.
    for (size_t i = 8; i < kFirstType; ++i) unterminated.at(i) = 'a';
    damaged.push_back(unterminated);
    // Every file cut short.
    for (size_t size = 0; size < good.size(); size += 7)
        damaged.emplace_back(good.begin(), good.begin() + size);

    AppState current;
    current.list = {WavEntry("/keep.wav")};
    for (size_t i = 0; i < damaged.size(); ++i) {
        WriteBytes(path_, damaged[i]);
        const ResultCode result = LoadListFile(current, path_);
        // Index 5 is the width patch, 0x03E7 = 999, the one file here that must load. The index
        // follows the order of the list above, so a case inserted before it shifts it. The
        // successful load has replaced the list, hence the reset for the files that follow.
        if (i == 5) {
            EXPECT_EQ(result, kOk);
            current.list = {WavEntry("/keep.wav")};
            continue;
        }
        EXPECT_EQ(result, kMsgListCorrupted) << i;
        ASSERT_EQ(current.list.size(), 1u) << i;
        EXPECT_EQ(current.list[0].path, "/keep.wav");
    }
    // A file that isn't there gets its own code, apart from a damaged one.
    EXPECT_EQ(LoadListFile(current, dir_ / "none.lst"), kMsgCannotOpen);
}

// A changed byte may land where any value is valid, so both outcomes are allowed, but nothing
// between them: all three entries, or the old list untouched.
TEST_F(ListFiles, RandomDamageNeverHalfLoadsAList) {
    app_.list = {MpegEntry("/v/c.mpg"), WavEntry("/v/ab.wav"), MpegEntry("/v/d.mpg")};
    ASSERT_EQ(SaveListFile(app_, path_), kOk);
    const Bytes good = ReadBytes(path_);
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Bytes file = good;
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            file[random() % file.size()] = static_cast<uint8_t>(random());
        }
        // Every fifth round is also cut, to a length from 0 to one byte short of the whole.
        if (round % 5 == 0) file.resize(random() % file.size());
        WriteBytes(path_, file);
        // Built anew in each round, since a load that succeeds replaces the list.
        AppState current;
        current.list = {WavEntry("/keep.wav")};
        const ResultCode result = LoadListFile(current, path_);
        if (result == kOk) {
            EXPECT_EQ(current.list.size(), 3u);
        } else {
            EXPECT_EQ(result, kMsgListCorrupted);
            ASSERT_EQ(current.list.size(), 1u);
            EXPECT_EQ(current.list[0].path, "/keep.wav");
        }
    }
}

// The first save has no folder to write into. The second has a directory of 300 characters, more
// than the 256 bytes the file gives it, and must fail without touching the old contents. The final
// listing shows that neither attempt left a partial file.
TEST_F(ListFiles, ASaveThatFailsLeavesNothingBehind) {
    app_.list = {WavEntry("/v/ab.wav")};
    EXPECT_EQ(SaveListFile(app_, dir_ / "missing/a.lst"), kMsgCannotCreate);
    WriteText(path_, "old");
    app_.destination = {DestinationKind::kAnotherDirectory, std::string(300, 'd')};
    EXPECT_EQ(SaveListFile(app_, path_), kMsgCannotCreate);
    EXPECT_EQ(ReadText(path_), "old");
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"a.lst"});
}

}  // namespace
