/*
 * Tests the audio decoder against ffmpeg, against its own output for undamaged streams, and within
 * the pass that writes the sound of a video range to a temporary file. Streams come from ffmpeg,
 * from the encoder, or from `RandomFrame`, which fills legal frames with random quantisers and
 * codes. Where frames are damaged, the expected samples come from decoding the stream with the bad
 * frames taken out. The fixture at the end runs the whole pass and compares the file it leaves
 * with samples decoded directly.
 */
#include <gtest/gtest.h>

#include <random>

#include "mpeg/audio/audio_jobs.h"
#include "mpeg/audio/crc16.h"
#include "mpeg/audio/frame_writer.h"
#include "mpeg/audio/stream_decoder.h"
#include "platform/system/file.h"
#include "tests/mpeg/audio/audio_support.h"
#include "tests/support/command.h"

namespace {

constexpr int kStereoFrame = 2 * 1152;

Bytes RandomBytes(std::mt19937& random, size_t count) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Any quantisers in any subbands, as many as surely fit.
SideInfo RandomSideInfo(std::mt19937& random, const mpa_frame_params& params) {
    const bool layer1 = params.header.layer == 1;
    SideInfo side;
    // Sets aside 48 bits for the header and the CRC, and four bits, the widest allocation field,
    // for each channel and subband.
    int room = MpaFrameBytes(params.header) * 8 - 48 - 4 * params.channels * params.sblimit;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int sb = static_cast<int>(random() % params.sblimit);
        // Value 15 is forbidden in layer I, so the draw stops at 14.
        const int value = random() % (layer1 ? 15 : 1 << params.Row(sb).fieldBits);
        const l2_alloc_entry& entry = params.Row(sb).entries[value];
        // The 40 covers the scale factors and their selection: 2 + 3 * 6 = 20 bits a channel,
        // twice for a joint subband.
        const int cost = params.parts * 4 * entry.group * entry.bits + 40;
        if (cost > room) continue;
        // A later draw may replace an earlier allocation, and both are charged, so the frame can
        // be emptier than reckoned but not fuller.
        room -= cost;
        side.allocation[random() % params.CodedChannels(sb)][sb] = value;
        if (params.IsJoint(sb)) side.allocation[1][sb] = value;
    }
    ForEachAllocated(params, side, [&](int ch, int sb) {
        side.scfsi[ch][sb] = static_cast<Scfsi>(random() % 4);
        // Gives 12 to 62. Index 63 is forbidden, and the lowest indices, which stand for the
        // largest scale factors, are left out.
        for (auto& part : side.scale_index[ch]) part[sb] = 12 + random() % 51;
    });
    return side;
}

// A frame such as another encoder might write, with a CRC if the header says so, and with false
// headers for ancillary data.
Bytes RandomFrame(std::mt19937& random, const mpa_header& header) {
    const bool layer1 = header.layer == 1;
    const auto params = frame_params_derive(header, MpaBitRate(header.layer, header.bitrate_index));
    const SideInfo side = RandomSideInfo(random, params);
    const TempDir dir;
    bit_stream bs;
    EXPECT_EQ(bs_open_write(bs, dir / "a"), kOk);
    frame_header_write(header, bs);
    // Holds the place of the CRC, which can be worked out only when the allocation and selection
    // bits behind it are written.
    if (header.is_protected) bs_put(bs, 0, kCrcBits);
    alloc_write(params, side, bs);
    // Takes off the 32 header bits and 16 CRC bits, leaving the allocation; layer II also protects
    // the selection bits, added next. The count is used only when the frame has a CRC.
    int protectedBits = static_cast<int>(bs_total_bits(bs)) - 48;
    if (!layer1) ForEachAllocated(params, side, [&](int, int) { protectedBits += kScfsiBits; });
    (layer1 ? scf_write_l1 : scf_write_l2)(params, side, bs);
    const CodedSubbands coded(params, side);
    for (int part = 0; part < params.parts; ++part) {
        PartCodes codes;
        for (const auto& [ch, sb, entry] : coded) {
            for (int32_t& code : codes[ch][sb]) code = static_cast<int32_t>(random() % entry.steps);
        }
        (layer1 ? samples_write_l1 : samples_write_l2)(coded, codes, bs);
    }
    bs_put(bs, 0, static_cast<int>(-bs_total_bits(bs) & 7));
    while (bs_total_bits(bs) < MpaFrameBytes(header) * 8) frame_header_write(header, bs);
    EXPECT_TRUE(bs_close_write(bs));

    Bytes frame = ReadBytes(dir / "a");
    // The filling goes in whole headers of four bytes and may run over, so the excess is cut off.
    frame.resize(MpaFrameBytes(header));
    if (header.is_protected) {
        const uint16_t crc = crc_frame(frame, protectedBits);
        frame[4] = crc >> 8;
        frame[5] = crc & 0xFF;
    }
    return frame;
}

std::vector<Bytes> RandomFrames(mpa_header header, int count) {
    std::mt19937 random(header.bitrate_index);
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        // ffmpeg finds the start of a stream only by two like headers.
        if (MpaChannels(header) == 2 && i > 1) header.mode = static_cast<MpaMode>(i % 3);
        // Changes at every third frame while the mode of a two-channel stream changes at each, so
        // a run of twelve frames goes through the combinations of the two.
        header.mode_extension = i / 3 % 4;
        header.padding_bit = i % 2;
        frames.push_back(RandomFrame(random, header));
    }
    return frames;
}

std::vector<Bytes> MusicFrames(int count, AudioEncodeParams params = {2, 0, 192}) {
    return SplitFrames(Encode(Music(44100, 2, count * 1152), 44100, 2, params));
}

ResultCode OpenResult(const Bytes& stream) {
    bit_stream bs;
    bs_open_read(bs, stream);
    ProgressRecord record;
    return AudioStreamDecoder(bs, record).Open();
}

TEST(Decoder, MatchesFfmpegOnItsOwnStreamsWithEachAllocationTable) {
    for (const std::string options :
         {"-ar 48000 -ac 2 -b:a 384k", "-ar 44100 -ac 2 -b:a 128k", "-ar 44100 -ac 1 -b:a 96k",
          "-ar 44100 -ac 2 -b:a 96k", "-ar 32000 -ac 1 -b:a 32k"}) {
        const std::string text =
            Ffmpeg("-f lavfi -i aevalsrc=sin(t*t*90000)|random(0)-0.5:d=0.5 -c:a mp2 " + options +
                   " -f mp2 -");
        const Bytes stream(text.begin(), text.end());
        EXPECT_LE(LargestDifference(Decode(stream), DecodeWithFfmpeg(stream, 2)), 2) << options;
    }
}

TEST(Decoder, MatchesFfmpegWithCrcEveryQuantiserAndEveryModeAndBound) {
    for (const mpa_header& header : std::vector<mpa_header>{
             // No CRC here: ffmpeg rejects the standard's in a joint-stereo frame of layer I.
             {.layer = 1, .bitrate_index = 14},
             {.layer = 1,
             .is_protected = true,
             .bitrate_index = 9,
             .mode = MpaMode::kSingleChannel},
             {.is_protected = true, .bitrate_index = 14, .sampling_frequency = 1},
             {.is_protected = true, .bitrate_index = 13, .mode = MpaMode::kDualChannel},
             {.is_protected = true, .bitrate_index = 6},
             {.bitrate_index = 6, .sampling_frequency = 2}}) {
        const Bytes stream = Join(RandomFrames(header, 60));
        EXPECT_LE(LargestDifference(Decode(stream), DecodeWithFfmpeg(stream, header.layer)), 2)
            << std::hex << MpaHeaderWord(header);
    }
}

TEST(Decoder, AWrongCrcSilencesItsFrame) {
    // `RandomFrame` works with the project's own CRC code, so this fixed value checks one step
    // apart from it.
    EXPECT_EQ(crc16_step(0xA000, 16, 0xFFFF), 0x4007);
    std::vector<Bytes> frames = RandomFrames({.is_protected = true, .bitrate_index = 10}, 4);
    Samples expected = Decode(Join({frames[0], frames[1], frames[3]}));
    // The frame after the silent one must decode as if it followed frame 1 directly: the filter
    // bank's memory passes over the gap. So two frames come first, then 2304 zeros.
    expected.insert(expected.begin() + 2 * kStereoFrame, kStereoFrame, 0);
    // Byte 7 lies just behind the CRC in bytes 4 and 5, within the protected bits.
    frames[2][7] ^= 1;
    EXPECT_EQ(LargestDifference(Decode(Join(frames)), expected), 0);
}

TEST(Decoder, StepsOverTagsAndDamage) {
    std::vector<Bytes> frames = MusicFrames(14);
    std::vector<Bytes> good = frames;
    frames[2][2] |= 0xF0;   // no such bit rate
    frames[4][2] |= 0x0C;   // no such sampling rate
    frames[8][2] |= 0x04;   // another sampling rate
    frames[9][3] |= 0xC0;   // one channel
    frames[12][1] ^= 0x06;  // layer III
    // From the highest index down, so that erasing one does not shift those still to go.
    for (const int lost : {12, 9, 8, 4, 2}) good.erase(good.begin() + lost);

    // The tag states 7 * 128 = 896 bytes behind its ten-byte header, and holds false frame
    // headers. The 0xFF bytes run on far beyond that size and look like syncs with an illegal bit
    // rate.
    Bytes tag{'I', 'D', '3', 3, 0, 0, 0, 0, 7, 0, 0xFF, 0xFB, 0x90, 0, 0xFF, 0xFD, 0xA0, 0};
    tag.resize(70000, 0xFF);
    // Inserted after the damage above and before the tag goes in front, so the index still counts
    // the original frames.
    frames.insert(frames.begin() + 6, Bytes{1, 0xFF, 0xFD, 0xA0, 0, 2});
    frames.insert(frames.begin(), tag);
    frames.push_back(Bytes(128, 'T'));
    EXPECT_EQ(LargestDifference(Decode(Join(frames)), Decode(Join(good))), 0);
}

TEST(Decoder, ACutFrameEndsQuietly) {
    Bytes stream = Join(MusicFrames(3));
    const Samples whole = Decode(stream);
    // A frame here has about 627 bytes, so the header and a little more of the last one remain.
    stream.resize(stream.size() - 500);
    const Samples cut = Decode(stream);
    ASSERT_EQ(cut.size(), whole.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end() - kStereoFrame, whole.begin()));
    EXPECT_EQ(Samples(cut.end() - 1000, cut.end()), Samples(1000));
}

TEST(Decoder, ReadsTheFreeFormat) {
    for (const AudioEncodeParams params : {AudioEncodeParams{2, 0, 192}, {2, 0, 64}, {1, 1, 256}}) {
        std::vector<Bytes> frames = MusicFrames(8, params);
        const Samples expected = Decode(Join(frames));
        // Clears the bit rate index. The frame length can then be found only from the distance to
        // the next header, and the samples must not change.
        for (Bytes& frame : frames) frame[2] &= 0x0F;
        EXPECT_EQ(LargestDifference(Decode(Join(frames)), expected), 0) << params.bit_rate;
    }
}

TEST(Decoder, RefusesWhatIsNotLayerOneOrTwo) {
    const auto repeated = [](uint8_t second, uint8_t third, size_t length) {
        Bytes frame{0xFF, second, third, 0};
        frame.resize(length);
        return Join({Bytes(9, 'x'), frame, frame, frame});
    };
    // 0xA4 is 192 kbit/s at 48000 Hz, hence 144 * 192000 / 48000 = 576 bytes. The refused rows
    // below alter a field: layer III, bit rate index 15, sampling rate index 3, and the reserved
    // layer.
    EXPECT_EQ(OpenResult(repeated(0xFD, 0xA4, 576)), kOk);
    EXPECT_EQ(OpenResult(repeated(0xFB, 0x90, 417)), kMsgLayer3);
    EXPECT_EQ(OpenResult(repeated(0xFD, 0xF4, 576)), kMsgBadAudioData);
    EXPECT_EQ(OpenResult(repeated(0xFD, 0xAC, 576)), kMsgBadAudioData);
    EXPECT_EQ(OpenResult(repeated(0xF9, 0xA4, 576)), kMsgBadAudioData);
    EXPECT_EQ(OpenResult({}), kMsgBadAudioData);
    std::mt19937 random(1);
    EXPECT_EQ(OpenResult(RandomBytes(random, 500000)), kMsgBadAudioData);

    // Refused by its own frames, before anything that follows can be mistaken for the start.
    const std::string halfRate = Ffmpeg("-f lavfi -i sine=r=22050:d=0.3 -c:a mp2 -f mp2 -");
    EXPECT_EQ(OpenResult(Join({{halfRate.begin(), halfRate.end()}, Join(MusicFrames(3))})),
              kMsgBadAudioData);
}

TEST(Decoder, AnyBitsAfterAHeaderGiveAFrameOfSamples) {
    std::mt19937 random(1);
    for (int i = 0; i < 300; ++i) {
        const mpa_header header{.layer = 1 + i % 2,
                                .is_protected = i % 5 == 0,
                                .bitrate_index = 1 + i / 2 % 14,
                                .sampling_frequency = i % 3,
                                .mode = static_cast<MpaMode>(random() % 4),
                                .mode_extension = static_cast<int>(random() % 4)};
        // Every seventh frame is cut to between 4 and 23 bytes, so the header is there but little
        // or nothing else.
        Bytes frame = RandomBytes(random, i % 7 == 0 ? 4 + i % 20 : MpaFrameBytes(header));
        for (int at = 0; at < 4; ++at) frame[at] = MpaHeaderWord(header) >> (24 - 8 * at) & 0xFF;
        EXPECT_EQ(Decode(frame).size(), MpaFrameSamples(header.layer) * MpaChannels(header));
    }
}

class AudioPassTest : public testing::Test {
  protected:
    AudioPassResult Run(AudioPass pass, const ProgressCallback& progress = GoOn) {
        pass.tempPath = dir_ / kTempPcmFile;
        MemorySource payload(stream_);
        return mpa_decode_run(job_, payload, pass, progress);
    }

    // 160 frames hold 184320 samples a channel, enough for the 100 pictures of 1764. `stream_` is
    // built from this, so it must be declared first.
    const std::vector<Bytes> frames_ = RandomFrames({.bitrate_index = 10}, 160);
    const Bytes stream_ = Join(frames_);
    const TempDir dir_;
    Job job_;
};

// Each written sample the mean of two decoded pairs, high byte with its sign bit inverted.
Bytes HalvedTo8Bits(const Samples& stereo) {
    Bytes halved;
    // Takes two stereo pairs at a time and drops an incomplete rest. 1000 and 1200 give 1100,
    // whose high byte 4 becomes 132.
    for (size_t i = 0; i + 3 < stereo.size(); i += 4) {
        for (const size_t at : {i, i + 1}) {
            halved.push_back(
                static_cast<uint8_t>((((stereo[at] + stereo[at + 2]) / 2) >> 8) + 128));
        }
    }
    return halved;
}

TEST_F(AudioPassTest, GivesTheSoundOfAVideoRangeFromTheSampleOfItsFirstFrame) {
    // 25 frames per second: 1764 samples a frame. 100 ticks of the system clock: 49 samples.
    job_.progress.rate = 25;
    job_.progress.scale = 1;
    const Samples whole = Decode(stream_);
    struct Case {
        int64_t delay;  // ticks
        int first;
        int last;
        AudioDecodeFormat format = kFullRatePcm16;
    };
    const Case cases[] = {
        {0, 50, 99},              // within audio frame 76
        {1000, 0, 99},            // 490 samples of silence first
        {-1000, 0, 99},           // 490 left out
        {-1000, 50, 99},          // 490 after the sample of frame 50
        {100000, 10, 39},         // silence until the stream starts within the range
        {100000, 40, 89},         // the stream started before the range
        {-1100, 50, 99, {2, 8}},  // an odd number left out, early in audio frame 77
    };
    for (const auto& [delay, first, last, format] : cases) {
        const AudioPassResult result =
            Run({.format = format, .firstFrame = first, .lastFrame = last, .timing = {0, delay}});
        ASSERT_EQ(result.code, kOk);
        const Bytes written = ReadBytes(dir_ / kTempPcmFile);
        EXPECT_EQ(result.mpa_temp_bytes, std::ssize(written));

        // A delay of 1000 ticks puts the stream's start 490 samples late; -1100 gives -539, the
        // odd number.
        const int64_t streamStart = delay * 49 / 100;
        const int64_t firstSample = int64_t{first} * 1764;
        // Silence is needed only when the range begins before the stream does; otherwise samples
        // are left out of `whole` instead. The factor 2 is for the channels.
        Samples expected(2 * std::max<int64_t>(streamStart - firstSample, 0));
        expected.insert(expected.end(),
                        whole.begin() + 2 * std::max<int64_t>(firstSample - streamStart, 0),
                        whole.end());
        const auto wanted = static_cast<size_t>(2 * (last + 1 - first) * 1764);
        ASSERT_GE(expected.size(), wanted);
        // The last audio frame heard is whole.
        const size_t length = format.rate_divisor == 2 ? written.size() * 2 : written.size() / 2;
        EXPECT_GE(length, wanted) << delay << " " << first;
        EXPECT_LT(length, wanted + kStereoFrame) << delay << " " << first;
        expected.resize(std::min(length, expected.size()));
        if (format.rate_divisor == 2) {
            EXPECT_TRUE(written == HalvedTo8Bits(expected)) << delay << " " << first;
        } else {
            EXPECT_TRUE(ToSamples(written) == expected) << delay << " " << first;
        }
        // The time of the last frame, on the time line of the pictures.
        if (last == 99) {
            EXPECT_EQ(job_.progress.time, (TimeCode{0, 0, 4, 0})) << delay;
        }
    }
}

TEST_F(AudioPassTest, HalvesTheRateAndTheBits) {
    ASSERT_EQ(Run({.format = {2, 8}}).code, kOk);
    EXPECT_TRUE(ReadBytes(dir_ / kTempPcmFile) == HalvedTo8Bits(Decode(stream_)));
    const auto format = MakePcmFormat<PCMWAVEFORMAT>(22050, 8, 2);
    EXPECT_TRUE(std::ranges::equal(BytesOf(job_.inputs.tempPcmFormat), BytesOf(format)));
}

TEST_F(AudioPassTest, LeavesNoFileAfterADescriptionAStopOrAFullDisk) {
    EXPECT_EQ(Run({.describeOnly = true}).code, kOk);
    const MpegAudioInfo audio{44100, 16, 2, 2, 10, ChannelMode::kStereo};
    EXPECT_TRUE(std::ranges::equal(BytesOf(job_.progress.audio), BytesOf(audio)));
    EXPECT_EQ(Run({}, [](auto&&...) { return ProgressAnswer::kStop; }).code, kStopped);
    // The whole output takes 160 * 2304 * 2 = 737280 bytes. The first limit fails early, the
    // second by a single byte at the very end.
    for (const int room : {1000, 160 * kStereoFrame * 2 - 1}) {
        const FileSizeLimit limit(room);
        // Otherwise the flag from the first round would satisfy the second.
        job_.flags = {};
        EXPECT_EQ(Run({}).code, kMsgDiskFull);
        EXPECT_TRUE(job_.flags.bWriteFailed);
    }
    EXPECT_TRUE(dir_.Names().empty());
}

}  // namespace
