/*
 * Tests reading a video stream out of a system stream, the index of its groups, the cache that
 * stores the index, and playback. Most tests build flat pictures whose brightness follows from
 * their number, so a frame fetched from the wrong place gives itself away. The Stream fixture
 * writes a file to its one path, scans it into an index, and reaches single frames through a new
 * decoder for each jump. The cache tests save an index beside that file, then change the file, the
 * slot or their times and check whether the index is still accepted. The playback tests run
 * PlayFrames and record which frames its callback was shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_cache.h"
#include "mpeg/videodec/playback.h"
#include "mpeg/videodec/seek.h"
#include "tests/mpeg/videodec/clips.h"
#include "tests/mpeg/videodec/stream_builder.h"

using namespace videodec;

namespace {

constexpr auto kI = PictureType::kIntra;
constexpr auto kP = PictureType::kPredicted;
constexpr auto kB = PictureType::kBidirectional;

// Open groups that show as B B I B B P; the brightness of a frame is its number above the lowest.
Bytes NumberedGroups(int groups, int lowest = 0) {
    StreamBuilder builder;
    builder.Sequence({});
    for (int first = 0; first < groups * 6; first += 6) {
        builder.Group();
        for (const int n : {2, 0, 1, 5, 3, 4}) {
            builder.FlatPicture(n == 2 ? kI : n == 5 ? kP : kB, n, (lowest + first + n) % 256);
        }
    }
    return builder.Stream();
}

class Stream : public testing::Test {
  protected:
    GopIndex IndexOf(const Bytes& bytes) {
        // Later calls that take path_ read this file until another one is written, so an index
        // belongs with the latest file.
        WriteBytes(path_, bytes);
        GopIndex index;
        EXPECT_EQ(BuildGopIndex(path_, index, [](int) { return false; }), kOk);
        return index;
    }

    // Through a decoder that stands at the start of the file.
    Bytes FrameAfterJump(const GopIndex& index, int wanted) {
        VideoDecoder decoder;
        EXPECT_EQ(decoder.Open(path_), kOk);
        EXPECT_EQ(SeekGopForFrame(decoder, index, wanted), kOk);
        // Reads on from wherever the jump landed. If the wanted number does not come, the empty
        // result makes the caller's comparison or at(0) fail.
        for (Frame frame; decoder.NextFrame(frame, Everything) == kOk;) {
            if (frame.number == wanted) return PlanesOf(*frame.picture, decoder.Sequence());
        }
        return {};
    }

    TempDir directory_;
    const std::string path_ =
        directory_ / "A name that is far too long for the field of a cache file.mpg";
};

using SystemStream = Stream;
using Index = Stream;
using Cache = Stream;

TEST_F(SystemStream, GivesThePayloadOfTheFirstStreamOfAKind) {
    Bytes file = {0, 0};
    AppendPackAndSystemHeader(file);
    // Three stuffing bytes, two bytes for the buffer size and two timestamps of five bytes each
    // come before the payload, "ab".
    AppendPacket(file, 0xE0,
                 {0xFF, 0xFF, 0xFF, 0x60, 0x2E, 0x31, 0, 1, 0, 1, 0x11, 0, 1, 0, 1, 'a', 'b'});
    // The contents of this padding packet look like a video packet. They must be passed over by
    // length and not searched.
    AppendPacket(file, 0xBE, {0, 0, 1, 0xE0, 0, 2, 0x0F, 'x'});
    AppendPacket(file, 0xC1, {0x21, 0, 1, 0, 1, 's'});
    AppendPacket(file, 0xE0, {0xFF, 0x31, 0});  // shorter than its own header
    file.resize(file.size() + 20);
    // Streams met later are left out, whatever their numbers.
    AppendPacket(file, 0xE1, {0x0F, 'x'});
    AppendPacket(file, 0xC0, {0x0F, 'y'});
    AppendPacket(file, 0xE0, {0x0F, 'c', 'd', 'e'});
    // The last packet now ends one byte before its stated length, and the "cd" that is there must
    // still be given.
    file.pop_back();
    WriteBytes(path_, file);
    EXPECT_EQ(StreamReader::MpegSysCheck(path_), kOk);

    for (const auto& [kind, payload] :
         {std::pair(StreamKind::kVideo, "abcd"), {StreamKind::kAudio, "s"}}) {
        StreamReader reader;
        ASSERT_EQ(reader.MpegSysOpen(path_, kind), kOk);
        Bytes bytes(10);
        // Reading one byte and then the rest makes the second call go on inside a packet and
        // across to later ones. It returns fewer bytes than asked for at the end: 1 + 3 for the
        // video, 1 + 0 for the audio.
        const size_t first = reader.MpegSysRead(std::span(bytes).first(1));
        bytes.resize(first + reader.MpegSysRead(std::span(bytes).subspan(1)));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), payload);
    }
}

TEST_F(SystemStream, IsToldFromOtherFiles) {
    // Has to come first, while there is no file at the path.
    EXPECT_EQ(StreamReader::MpegSysCheck(path_), kMsgCannotOpen);
    WriteBytes(path_, NumberedGroups(1));
    EXPECT_EQ(StreamReader::MpegSysCheck(path_), kMsgNotMpeg);

    Bytes file = Multiplex(NumberedGroups(1), 100);
    WriteBytes(path_, file);
    EXPECT_EQ(StreamReader().MpegSysOpen(path_, StreamKind::kAudio), kMsgNotMpeg);
    // The pack header takes 12 bytes and the next start code begins at byte 12, so byte 15 is its
    // identifier.
    file[15] = kFirstVideoStreamId;  // in the place of the system header
    WriteBytes(path_, file);
    EXPECT_EQ(StreamReader::MpegSysCheck(path_), kMsgBadVideoData);
}

TEST_F(Index, FindsStartCodesWhereverPacketsCutThem) {
    const Bytes video = NumberedGroups(300);
    const GopIndex plain = IndexOf(video);
    ASSERT_EQ(plain.entries.size(), 300u);
    EXPECT_EQ(plain.entries[0], (GopIndexEntry{2, 0, 12, 0}));

    // The bytes before the first packet, and those that each packet puts before its payload.
    constexpr uint32_t kFirstPacket = 27;
    constexpr uint32_t kPacketHeader = 7;
    // Sizes 1 to 3 spread the four bytes of a start code over several packets. 65534 is the
    // largest payload, as the length field of 16 bits also counts the one header byte before it.
    for (const uint32_t size : {1, 2, 3, 5, 2000, 65534}) {
        const GopIndex index = IndexOf(Multiplex(video, size));
        ASSERT_EQ(index.entries.size(), 300u);
        EXPECT_EQ(index.pictureCount, 1800);
        EXPECT_EQ(CountMpegFrames(path_), 1800);
        for (int group = 0; group < 300; ++group) {
            const uint32_t offset = plain.entries[group].startCodeOffset;
            ASSERT_EQ(video[offset + 3], kGroupStartCode);
            // An entry names the packet that holds the first byte of the start code, and the place
            // of that byte in the payload. With packets of 5, offset 12 gives place 2 in the
            // packet at 27 + 2 x 12 = 51.
            ASSERT_EQ(index.entries[group],
                      (GopIndexEntry{group * 6 + 2, group * 6, offset % size,
                                     kFirstPacket + offset / size * (size + kPacketHeader)}));
        }
        EXPECT_EQ(FrameAfterJump(index, 1290).at(0), 1290 % 256) << size;
    }
}

TEST_F(Index, AJumpUsesTheMatricesThatHoldAtItsTarget) {
    StreamBuilder builder;
    // Four sequences of five pictures with the same coefficients, so that the frames differ
    // through the matrix alone. The second 0 checks that the matrix of the first sequence comes
    // back after the 40.
    for (const int weight : {0, 40, 0, 90}) {
        builder.Sequence({.intraWeight = weight});
        for (int n = 0; n < 5; ++n)
            builder.Group().Picture({kI}).Slice({{.coefficients = {{0, 5}}}});
    }
    // Goes through the cache, so the loaded index must still hold what a jump needs to find the
    // right matrix.
    SaveGopIndexCache(directory_.Path(), path_, IndexOf(Multiplex(builder.Stream(), 50)));
    const GopIndex index = LoadGopIndexCache(directory_.Path(), path_).value();
    const auto straight = Decode(path_).frames;
    EXPECT_NE(straight.at(0), straight.at(5));
    EXPECT_EQ(straight.at(0), straight.at(10));
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(FrameAfterJump(index, frame), straight[frame]) << frame;
        // An index with nothing but the entry of the target must lead to the same frame.
        EXPECT_EQ(FrameAfterJump({{FindGopEntry(index, frame)}}, frame), straight[frame]) << frame;
    }
}

TEST_F(Index, AnEntryThatDoesNotFitTheFileIsNotFollowed) {
    const GopIndexEntry sound = IndexOf(NumberedGroups(5)).entries.at(2);
    // One byte before a group's start code, far past the end of the file, an entry left at its
    // defaults, and the mark for no entry. Reading on must still reach the true frame 20, which
    // would have another brightness if a wrong place had been taken for frame 12.
    for (const GopIndexEntry& entry : {GopIndexEntry{14, 12, sound.startCodeOffset - 1, 0},
                                       {14, 12, UINT32_MAX, 0},
                                       {},
                                       kNoGopEntry}) {
        EXPECT_EQ(FrameAfterJump({{entry}}, 20).at(0), 20);
    }
}

TEST_F(Index, StopsWhenAsked) {
    WriteBytes(path_, NumberedGroups(1000));
    GopIndex index;
    // The callback is given the progress in thousandths, and true stops the scan. The entries
    // found so far stay in the index, here about half of the 1000.
    EXPECT_EQ(BuildGopIndex(path_, index, [](int permille) { return permille >= 500; }), kStopped);
    EXPECT_NEAR(static_cast<double>(index.entries.size()), 500, 50);
}

TEST_F(Cache, GivesBackTheIndexOnlyForTheSameFile) {
    Bytes video = NumberedGroups(1500);
    const GopIndex index = IndexOf(video);
    EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_));
    SaveGopIndexCache(directory_.Path(), path_, index);
    const auto loaded = LoadGopIndexCache(directory_.Path(), path_);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries, index.entries);
    EXPECT_EQ(loaded->pictureCount, 9000);
    EXPECT_TRUE(loaded->uniformHeaders);

    const std::string slot = directory_ / "mpcache1.idx";
    // A header of 80 bytes, then 16 for each group.
    EXPECT_EQ(ReadBytes(slot).size(), 80 + 16 * 1500u);
    EXPECT_STREQ(ReadText(slot).c_str(), "QV QRV INDEX 1");

    // A slot older than the file is stale, and does not hide the one saved after it.
    const auto written = std::filesystem::last_write_time(path_);
    std::filesystem::last_write_time(slot, written - std::chrono::seconds(1));
    EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_));
    SaveGopIndexCache(directory_.Path(), path_, index);
    EXPECT_TRUE(LoadGopIndexCache(directory_.Path(), path_));

    // One bit changes while the size and the time stay as they were, so the slot can be refused on
    // account of the contents alone.
    video[2000] ^= 1;
    WriteBytes(path_, video);
    std::filesystem::last_write_time(path_, written);
    EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_));
}

TEST_F(Cache, DistrustsADamagedSlot) {
    SaveGopIndexCache(directory_.Path(), path_, IndexOf(NumberedGroups(3)));
    const std::string slot = GetIndexCachePath(directory_.Path(), 1);
    const Bytes sound = ReadBytes(slot);
    // Pairs of a byte offset and the word written there. Offsets below 80 lie in the header. Later
    // ones fall in the 16 bytes of an entry: 100 is 80 + 16 + 4, the second word of the second
    // entry.
    const std::pair<size_t, int32_t> damages[] = {
        {0, 0},   {60, 0x61616161}, {72, -1}, {72, 12}, {72, INT32_MAX}, {76, 4},
        {76, -1}, {80, -1},         {100, 0}, {104, 0}, {120, 100000},   {124, -1}};
    for (const auto& [offset, word] : damages) {
        // Starts from the sound slot each time, so that one damaged word at a time has to be
        // noticed.
        Bytes bytes = sound;
        std::memcpy(&bytes[offset], &word, sizeof word);
        WriteBytes(slot, bytes);
        EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_)) << offset << ": " << word;
    }
    // One byte short of a whole header.
    WriteBytes(slot, std::span(sound).first(79));
    EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_));
}

TEST_F(Cache, DistrustsASlotWithTheGroupsOfAnotherVideoStream) {
    Bytes file = Multiplex(NumberedGroups(2), 100);
    const auto otherPacket = static_cast<uint32_t>(file.size());
    // The one header byte of the packet. The group start code then follows 12 bytes into the
    // payload, after the sequence header.
    Bytes other = {0x0F};
    std::ranges::copy(NumberedGroups(1), std::back_inserter(other));
    AppendPacket(file, kFirstVideoStreamId + 1, other);
    GopIndex index = IndexOf(file);
    ASSERT_EQ(index.entries.size(), 2u);
    EXPECT_EQ(index.pictureCount, 12);
    SaveGopIndexCache(directory_.Path(), path_, index);
    EXPECT_TRUE(LoadGopIndexCache(directory_.Path(), path_));

    // As a scan saved it that took both streams for one.
    std::filesystem::remove(GetIndexCachePath(directory_.Path(), 1));
    // The entry points at a real group start code and its numbers carry on from the others, so it
    // can be told by the stream of its packet alone.
    index.entries.push_back({14, 12, 12, otherPacket});
    index.pictureCount = 18;
    SaveGopIndexCache(directory_.Path(), path_, index);
    EXPECT_FALSE(LoadGopIndexCache(directory_.Path(), path_));
}

TEST_F(Cache, FillsNineSlotsAndThenReplacesTheOldest) {
    const GopIndex index = IndexOf(NumberedGroups(1));
    // One save more than there are slots. The directory must then hold the video file and nine
    // slots, the tenth save having replaced one.
    for (int n = 0; n < 10; ++n) SaveGopIndexCache(directory_.Path(), path_, index);
    EXPECT_EQ(directory_.Names().size(), 1u + kIndexCacheSlots);
    const std::string oldest = directory_ / "mpcache7.idx";
    std::filesystem::last_write_time(
        oldest, std::filesystem::last_write_time(path_) - std::chrono::hours(1));
    EXPECT_EQ(GetIndexCachePath(directory_.Path(), kNextIndexCacheSlot), oldest);
}

class Playback : public Stream {
  protected:
    // The blue byte of a grey pixel of this luma, worked out by the decoder's own conversion, so
    // that the tests need not repeat its rounding.
    static uint8_t BlueOf(int luma) {
        const uint8_t samples[] = {static_cast<uint8_t>(luma), kChromaZero, kChromaZero};
        uint8_t bgr[3];
        ConvertRow(&samples[0], &samples[1], &samples[2], bgr, 1);
        return bgr[0];
    }

    // The numbers of the frames that were shown; the answer is asked by frame number.
    std::vector<int> Play(const PlayPlan& plan, ResultCode expected,
                          const std::function<ProgressAnswer(int)>& answer) {
        // Brightness starts at the black level, so that no frame is clipped to black and each of
        // the 30 gives its own blue.
        WriteBytes(path_, NumberedGroups(5, kBlackLevel));
        EXPECT_EQ(decoder_.Open(path_), kOk);
        std::vector<int> shown;
        ProgressRecord record;
        const auto callback = [&](const ProgressRecord& now, ProgressKind, int) {
            // Counts every call, also those without pixels, which report progress on frames that
            // are not shown.
            ++calls_;
            if (now.framePixels != nullptr) {
                EXPECT_EQ(now.framePixels[0], BlueOf(kBlackLevel + now.frameNumber));
                shown.push_back(now.frameNumber);
            }
            return answer(now.frameNumber);
        };
        EXPECT_EQ(PlayFrames(decoder_, plan, record, callback), expected);
        return shown;
    }

    // Outlives Play, so a test can ask afterwards what the decoder could still reach.
    VideoDecoder decoder_;
    int calls_ = 0;
};

TEST_F(Playback, ShowsOnlyIPicturesWhileAskedAndResumesWithBothReferences) {
    const auto shown = Play({}, kFinished, [](int frame) {
        return frame >= 3 && frame < 15 ? ProgressAnswer::kIntraOnly : ProgressAnswer::kGoOn;
    });
    EXPECT_EQ(shown, (std::vector{0, 1, 2, 3, 8, 14, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(calls_, 30);
}

TEST_F(Playback, DoesNotGoOnFromReferencesThatItPassedOver) {
    Play({}, kStopped,
         [](int frame) { return frame < 9 ? ProgressAnswer::kIntraOnly : ProgressAnswer::kStop; });
    EXPECT_FALSE(decoder_.CanReach(11));
}

TEST_F(Playback, WithholdsTheCallbackUntilAFrameIsShown) {
    const auto shown = Play({.first = 9, .last = 10, .withhold = true}, kOk,
                            [](int) { return ProgressAnswer::kGoOn; });
    EXPECT_EQ(shown, (std::vector{9, 10}));
    // The frames decoded on the way to 9 bring no call. The result is kOk and not kFinished,
    // because the plan ends before the file does.
    EXPECT_EQ(calls_, 2);
}

TEST_F(Playback, AStopOnTheApproachShowsHowFarItCame) {
    // The frame shown need not be the one at which the stop was asked for: a stop at 5 shows 5, a
    // stop at 6 shows 7.
    for (const auto& [stopAt, last] : {std::pair(5, 5), {6, 7}}) {
        const auto answer = [at = stopAt](int frame) {
            return frame == at ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
        };
        EXPECT_EQ(Play({.first = 20, .approaches = true}, kStopped, answer), std::vector{last});
    }
}

}  // namespace
