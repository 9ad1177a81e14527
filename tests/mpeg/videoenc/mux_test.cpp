// The multiplexer: its plan from the picture sizes, and system streams that ffmpeg reads with
// picture and sound together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mpeg/videoenc/system_mux.h"
#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/mpeg/audio/audio_support.h"
#include "tests/mpeg/videoenc/encoder_support.h"
#include "tests/mpeg/videoenc/system_target_decoder.h"
#include "tests/mpeg/videoenc/vbv_model.h"
#include "tests/support/command.h"

namespace {

// `frames` + 1 words that share `bytes` evenly, with display offsets of zero.
FrameSizeTable EvenSizes(int frames, int64_t bytes) {
    FrameSizeTable sizes(frames + 1);
    for (int i = 0; i <= frames; ++i) {
        sizes[i] = static_cast<uint32_t>(bytes * (i + 1) / (frames + 1) - bytes * i / (frames + 1));
    }
    return sizes;
}

TEST(MuxPlan, SizesTheBuffersAndTheRateFromThePictures) {
    // 10 s of pictures and 8.3 s of sound: the pictures set the length.
    const MuxPlan plan = PlanMux({25, 1, 250, 2, 192, 44100}, EvenSizes(250, 1'000'000), 200'000);
    EXPECT_EQ(plan.packs, 20);
    EXPECT_EQ(plan.videoPackets, 489);
    EXPECT_EQ(plan.audioPackets, 98);
    EXPECT_EQ(plan.estimatedTotal, 1'205'801);
    EXPECT_EQ(plan.muxRate, 2412);
    EXPECT_NEAR(plan.audioFrameTicks, 2351.02, 0.01);
    EXPECT_NEAR(plan.audioFrameBytes, 626.94, 0.01);
    // 16.7 s of sound (638 frames after the first picture's period) set it instead.
    const MuxPlan longer = PlanMux({25, 1, 250, 2, 192, 44100}, EvenSizes(250, 1'000'000), 400'000);
    EXPECT_EQ(longer.packs, 34);
    EXPECT_EQ(longer.estimatedTotal, 1'407'033);
    EXPECT_EQ(longer.muxRate, 1685);
    EXPECT_DOUBLE_EQ(
        PlanMux({30000, 1001, 10, 2, 192, 44100}, EvenSizes(10, 1000), 0).picturePeriod, 3003.0);
    // One picture is decoded one period after the start, when it has come in at the average rate.
    EXPECT_EQ(PlanMux({25, 1, 1, 2, 192, 44100}, {1000, 2000}, 5000).startDelay, 3600);
    // A large first picture needs a delay and a buffer for it.
    FrameSizeTable bursty = EvenSizes(24, 24 * 4000);
    bursty[1] += 40000;
    for (int i = 5; i <= 24; ++i) bursty[i] -= 2000;
    const MuxParams params{25, 1, 24, 2, 192, 44100};
    const MuxPlan burst = PlanMux(params, bursty, 0);
    EXPECT_GT(burst.startDelay, 3600 * 10);
    MuxUnits units;
    for (int i = 0; i < 24; ++i) {
        units.videoBytes += bursty[i];
        units.pictureStarts.push_back(units.videoBytes);
    }
    units.pictureHeaders = units.pictureStarts;
    units.videoBytes += bursty[24];
    // The schedule may carry it faster than the average rate, but never faster than its own.
    const MuxSchedule schedule = ScheduleMux(params, burst, bursty, units);
    EXPECT_GE(schedule.videoBufferSize * 1024, 40000);
    const double bytesPerTick = static_cast<double>(schedule.muxRate) * 50 / kMuxClock;
    EXPECT_GT(static_cast<double>(schedule.startDelay) * bytesPerTick, bursty[0] + bursty[1]);
}

class SystemStreams : public testing::Test {
  protected:
    // A video stream of `frames` pictures and an MP2 stream of the same length.
    void MakeStreams(int frames, const ClipSpec& base = {}) {
        ClipSpec spec = base;
        spec.frames = frames;
        clip_ = EncodeClip(spec, video_, job_);
        ASSERT_EQ(clip_.result, kOk);
        Ffmpeg(Format("-f lavfi -i sine=f=440:r=44100:d=%g -ac 2 -c:a mp2 -b:a 192k -f mp2 %s",
                      frames / 25.0, audio_.c_str()));
    }

    ResultCode Mux(int frames) {
        return MpegSysMux(job_, output_, video_, audio_, {25, 1, frames, 2, 192, 44100},
                          clip_.sizes, GoOn);
    }

    std::string Probe(const std::string& what) const {
        std::string text = Ffprobe(what + " -of csv=p=0 " + output_);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    const TempDir dir_;
    const std::string video_ = dir_ / "v.m1v";
    const std::string audio_ = dir_ / "a.mp2";
    const std::string output_ = dir_ / "out.mpg";
    Job job_;
    EncodedClip clip_;
};

TEST_F(SystemStreams, FfmpegReadsEveryPictureAndTheSoundStartsWithThePictures) {
    for (const int frames : {1, 2, 3, 10, 11, 60}) {
        MakeStreams(frames);
        ASSERT_EQ(Mux(frames), kOk) << frames;
        Ffmpeg("-xerror -err_detect explode -i " + output_ + " -f null -");
        EXPECT_EQ(TargetDecoderFaults(RunTargetDecoder(ReadBytes(output_))), "") << frames;
        EXPECT_EQ(Probe("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames"),
                  std::to_string(frames));
        const std::vector<std::string> starts =
            SplitText(Probe("-show_entries stream=start_time"), '\n');
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0], starts[1]) << frames;
    }
}

TEST_F(SystemStreams, PacketsAreNeverEmptyAndStampsGoWithTheUnitsThatStartInThem) {
    MakeStreams(40, {.width = 160, .height = 128, .content = Content::kNoise});
    ASSERT_EQ(Mux(40), kOk);
    const Bytes stream = ReadBytes(output_);
    size_t packets = 0;
    for (size_t at = 0; at + 6 < stream.size(); ++at) {
        if (stream[at] != 0 || stream[at + 1] != 0 || stream[at + 2] != 1) continue;
        const uint8_t id = stream[at + 3];
        if (id != 0xC0 && id != 0xE0) continue;
        const size_t length = size_t{stream[at + 4]} << 8 | stream[at + 5];
        // The buffer fields, then two stamps, one, or the byte that says none.
        const int stamps = stream[at + 8] >> 4;
        const size_t overhead = 2 + (stamps == 0x3 ? 10 : stamps == 0x2 ? 5 : 1);
        ASSERT_GT(length, overhead) << "empty packet at " << at;
        ASSERT_LE(length - overhead, size_t{kMaxPayload});
        ++packets;
        at += 5 + length;
    }
    EXPECT_GT(packets, 10u);
    // Every video packet with stamps has a presentation time no earlier than its decoding time.
    for (const std::string& line :
         SplitText(Probe("-select_streams v:0 -show_entries packet=pts,dts"), '\n')) {
        const std::vector<std::string> fields = SplitText(line, ',');
        if (fields.size() == 2 && fields[0] != "N/A" && fields[1] != "N/A") {
            EXPECT_GE(std::stoll(fields[0]), std::stoll(fields[1])) << line;
        }
    }
}

TEST_F(SystemStreams, AMissingOrShortInputIsABadStructure) {
    MakeStreams(10);
    EXPECT_EQ(MpegSysMux(job_, output_, video_, dir_ / "none", {25, 1, 10, 2, 192, 44100},
                         clip_.sizes, GoOn),
              kMsgBadStructure);
    FrameSizeTable longer = clip_.sizes;
    longer[3] += 100;
    EXPECT_EQ(MpegSysMux(job_, output_, video_, audio_, {25, 1, 10, 2, 192, 44100}, longer, GoOn),
              kMsgBadStructure);
}

TEST_F(SystemStreams, WithoutAudioBytesEveryPacketIsVideo) {
    MakeStreams(12);
    WriteBytes(audio_, {});
    ASSERT_EQ(Mux(12), kOk);
    Ffmpeg("-xerror -err_detect explode -i " + output_ + " -f null -");
    EXPECT_EQ(Probe("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames"), "12");
    const Bytes stream = ReadBytes(output_);
    // The system header still announces the audio stream.
    const Bytes header{0, 0, 1, 0xBB};
    EXPECT_NE(std::search(stream.begin(), stream.end(), header.begin(), header.end()),
              stream.end());
    const Bytes audioPacket{0, 0, 1, 0xC0};
    const auto systemHeader =
        std::search(stream.begin(), stream.end(), header.begin(), header.end());
    EXPECT_EQ(std::search(systemHeader + 18, stream.end(), audioPacket.begin(), audioPacket.end()),
              stream.end());
}

TEST_F(SystemStreams, AStopStillEndsTheStream) {
    MakeStreams(30);
    const auto stop = [](const ProgressRecord&, ProgressKind kind, int permille) {
        EXPECT_EQ(kind, ProgressKind::kInterleaving);
        return permille >= 500 ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
    };
    EXPECT_EQ(
        MpegSysMux(job_, output_, video_, audio_, {25, 1, 30, 2, 192, 44100}, clip_.sizes, stop),
        kStopped);
    const Bytes stream = ReadBytes(output_);
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ((Bytes{stream.end() - 4, stream.end()}), (Bytes{0, 0, 1, 0xB9}));
}

// A clip and its sound as the multiplexer gets them; a layer of 0 means a sound stream of no bytes.
struct BufferCase {
    const char* name;
    ClipSpec clip;
    int layer = 2;
    int kbits = 192;
    int sampleRate = 44100;
    int channels = 2;
    double soundSeconds = 0;         // 0: as long as the pictures
    bool withinConstrained = false;  // the buffers must keep to the constrained parameters
};

// `frames` of moving 352 x 288 pictures at the program's video rate for a data rate of 150 KB/s
// beside sound of `kbits`.
constexpr ClipSpec Defaults(int frames, int kbits, int rateIndex = 2) {
    return {frames, 352, 288, rateIndex, Content::kMoving, (150 - kbits / 8) * 8192};
}

// clang-format off
// Name, clip, layer, kbit/s, Hz, channels, seconds of sound, whether within the constrained limits.
const BufferCase kBufferCases[] = {
    {"Defaults352x288", Defaults(500, 128), 2, 128, 44100, 2, 0, true},
    {"OnePicture", {1, 64, 48}, 2, 192, 44100, 2, 0, true},
    {"NoSound", {30, 96, 64}, 0, 192, 44100, 2, 0, true},
    {"LayerOneTakingMostOfTheRate", {50, 160, 128, 2, Content::kMoving, 32'000}, 1, 448},
    {"Ntsc32kHzMono", {60, 176, 144, 1, Content::kMoving, 1'150'000}, 2, 384, 32000, 1},
    {"FilmNoise48kHz", {48, 160, 128, 4, Content::kNoise, 1'500'000}, 2, 128, 48000},
    {"HighRate30", {60, 320, 240, 0, Content::kNoise, 3'000'000}, 1, 384, 48000},
    {"AWholeMinute", {1500, 48, 32, 2, Content::kMoving, 150'000}, 2, 64, 32000, 1},
    // Sound that takes much of the rate must not crowd into its buffer at the end.
    {"LayerTwoAt192", Defaults(250, 192), 2, 192, 44100, 2, 0, true},
    {"LayerOneAt384", Defaults(250, 384), 1, 384, 44100, 2, 0, true},
    // 250 pictures at 25 a second become 239 at 23.976, and the sound stays 10 s long.
    {"Film23976From25", Defaults(239, 128, 4), 2, 128, 44100, 2, 10, true},
    // The sound outlasts the pictures by far, and is still sent at its own pace.
    {"OnePictureTwoMinutesOfSound", Defaults(1, 128), 2, 128, 44100, 2, 120, true},
    // Both are carried at once for a second, then the sound alone.
    {"ASecondOfPicturesAMinuteOfSound", Defaults(25, 128), 2, 128, 44100, 2, 60, true},
    // Pictures of a few bytes: packets must still come often enough for their stamps.
    {"StillBlack64x48", {250, 64, 48, 2, Content::kFlashes, (150 - 16) * 8192}, 2, 128, 44100, 2,
     0, true},
    // So few bytes a second that a packet of the largest size would hold the clock back.
    {"Tiny32kbitMono", {250, 32, 32, 2, Content::kFlashes, (150 - 4) * 8192}, 2, 32, 32000, 1, 0,
     true},
    // Long enough for video sent ahead of its time to pile up in its buffer.
    {"ThreeMinutesOfDefaults", Defaults(4500, 128), 2, 128, 44100, 2, 0, true},
};
// clang-format on

void PrintTo(const BufferCase& row, std::ostream* out) {
    *out << row.name;
}

// What a row was made of: the video stream as the encoder wrote it and the system stream.
struct MuxedRow {
    Bytes video;
    Bytes system;
};

MuxedRow MuxRow(const BufferCase& row) {
    const TempDir dir;
    const std::string video = dir / "v.m1v";
    const std::string audio = dir / "a.mp2";
    const std::string output = dir / "out.mpg";
    Job job;
    ClipSpec spec = row.clip;
    spec.keepPictures = false;
    const EncodedClip clip = EncodeClip(spec, video, job);
    EXPECT_EQ(clip.result, kOk);
    const RateChoice& rate = kRateChoices[spec.rateIndex];
    const bool ntsc = rate.fps1000 % 1000 != 0;
    const MuxParams params{ntsc ? (rate.fps1000 + 30) / 1000 * 1000 : rate.fps1000 / 1000,
                           ntsc ? 1001 : 1,
                           spec.frames,
                           std::max(row.layer, 1),
                           row.kbits,
                           row.sampleRate};
    if (row.layer == 0) {
        WriteBytes(audio, {});
    } else {
        const auto samples = row.soundSeconds > 0
                                 ? static_cast<int>(row.soundSeconds * row.sampleRate)
                                 : static_cast<int>(int64_t{spec.frames} * row.sampleRate *
                                                    params.scale / params.rate);
        WriteBytes(audio, Encode(Music(row.sampleRate, row.channels, samples), row.sampleRate,
                                 row.channels, {row.layer, 0, row.kbits, 0}));
    }
    EXPECT_EQ(MpegSysMux(job, output, video, audio, params, clip.sizes, GoOn), kOk);
    Ffmpeg("-xerror -err_detect explode -i " + output + " -f null -");
    return {ReadBytes(video), ReadBytes(output)};
}

class BufferModel : public testing::TestWithParam<BufferCase> {};

// Bytes enter each buffer as the packs' clock says, pictures and audio frames leave whole at
// their decoding times: none may come late, no buffer may hold more than it announces, clocks
// and stamps come often enough, and a stream that keeps to the constrained parameters says so.
// The video stream on its own keeps its buffering verifier at the rate that it declares.
TEST_P(BufferModel, EveryUnitIsInItsBufferInTimeAndNoBufferOverflows) {
    const BufferCase& row = GetParam();
    const MuxedRow muxed = MuxRow(row);
    const VbvReport vbv = CheckVbv(muxed.video);
    EXPECT_TRUE(vbv.Clean()) << vbv.Summary();
    const TargetDecoderReport report = RunTargetDecoder(muxed.system);
    EXPECT_EQ(TargetDecoderFaults(report), "");
    EXPECT_EQ(report.video.units, row.clip.frames);
    if (row.layer != 0) {
        EXPECT_GT(report.audio.units, 0);
    }
    EXPECT_EQ(report.constrained, report.withinConstrained);
    // Padding only fills the time that the start-up delay and the rate's rounding leave while
    // both streams run side by side, or the sound alone; pictures before a long sound need their
    // own rate throughout.
    const double pictureSeconds =
        row.clip.frames * 1000.0 / kRateChoices[row.clip.rateIndex].fps1000;
    const double soundSeconds = row.soundSeconds > 0 ? row.soundSeconds : pictureSeconds;
    constexpr double kLongRow = 9;  // seconds
    if ((pictureSeconds >= kLongRow && std::abs(soundSeconds - pictureSeconds) < 1) ||
        row.clip.frames == 1) {
        EXPECT_LT(report.paddingBytes, std::ssize(muxed.system) / 20);
    }
    if (row.withinConstrained) {
        EXPECT_TRUE(report.withinConstrained)
            << "buffers " << report.video.headerBound << " and " << report.audio.headerBound
            << " bytes, " << report.maxPacketsPerSecond << " packets a second";
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, BufferModel, testing::ValuesIn(kBufferCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct ConstrainedCase {
    int width;
    int height;
    int rateIndex;
    int64_t bitRate;
    bool constrained;
};

// Within the limits of constrained parameters both the sequence header and the system header say
// so; beyond any of them (macroblocks a picture, macroblocks a second, bit rate) neither does.
TEST_F(SystemStreams, BothHeadersSayConstrainedOnlyWithinTheLimits) {
    const ConstrainedCase cases[] = {
        {352, 288, 2, 1'000'000, true},  {480, 480, 2, 1'000'000, false},
        {352, 288, 1, 1'000'000, false}, {352, 288, 0, 1'000'000, false},
        {352, 240, 0, 1'000'000, true},  {352, 288, 2, 2'000'000, false},
    };
    for (const ConstrainedCase& row : cases) {
        const RateChoice& rate = kRateChoices[row.rateIndex];
        MakeStreams(2, {.width = row.width,
                        .height = row.height,
                        .rateIndex = row.rateIndex,
                        .bitRate = row.bitRate,
                        .keepPictures = false});
        const bool ntsc = rate.fps1000 % 1000 != 0;
        ASSERT_EQ(
            MpegSysMux(job_, output_, video_, audio_,
                       {ntsc ? 30000 : rate.fps1000 / 1000, ntsc ? 1001 : 1, 2, 2, 192, 44100},
                       clip_.sizes, GoOn),
            kOk);
        const Bytes stream = ReadBytes(output_);
        const Bytes sequence{0, 0, 1, 0xB3};
        const auto header =
            std::search(stream.begin(), stream.end(), sequence.begin(), sequence.end());
        ASSERT_LT(header + 11, stream.end());
        const std::string context = Format("%dx%d at %s", row.width, row.height, rate.ffmpegRate);
        EXPECT_EQ((header[11] & 0x04) != 0, row.constrained) << context;
        const TargetDecoderReport report = RunTargetDecoder(stream);
        EXPECT_EQ(report.constrained, row.constrained) << context;
        EXPECT_EQ(TargetDecoderFaults(report), "") << context;
    }
}

// The times at which a stream's samples first pass half scale after each of `near` seconds.
std::vector<double> Onsets(const std::string& raw, size_t sampleBytes, double rate, double start,
                           const std::vector<double>& near) {
    std::vector<double> onsets;
    for (const double from : near) {
        for (auto i = static_cast<size_t>(from * rate); (i + 1) * sampleBytes <= raw.size(); ++i) {
            const auto* sample = reinterpret_cast<const uint8_t*>(raw.data()) + i * sampleBytes;
            const int value = sampleBytes == 2 ? static_cast<int16_t>(sample[0] | sample[1] << 8)
                                               : sample[0] * 128;
            if (std::abs(value) > 16384) {
                onsets.push_back(start + static_cast<double>(i) / rate);
                break;
            }
        }
    }
    return onsets;
}

TEST_F(SystemStreams, AFlashAndAClickStayTogetherAtTheStartAndAfterTenMinutes) {
    constexpr int kFrames = 15020;
    ClipSpec spec{kFrames, 32, 32, 2, Content::kFlashes, 200'000};
    clip_ = EncodeClip(spec, video_, job_);
    ASSERT_EQ(clip_.result, kOk);
    Ffmpeg(
        Format("-f lavfi -i aevalsrc='0.9*between(mod(t\\,600)\\,0.4\\,0.402)':s=44100:d=%g "
               "-c:a mp2 -b:a 128k -f mp2 %s",
               kFrames / 25.0, audio_.c_str()));
    ASSERT_EQ(MpegSysMux(job_, output_, video_, audio_, {25, 1, kFrames, 2, 128, 44100},
                         clip_.sizes, GoOn),
              kOk);
    EXPECT_EQ(TargetDecoderFaults(RunTargetDecoder(ReadBytes(output_))), "");
    const std::vector<std::string> starts =
        SplitText(Probe("-show_entries stream=start_time"), '\n');
    ASSERT_EQ(starts.size(), 2u);
    const std::string pictures =
        Ffmpeg("-i " + output_ +
               " -map 0:v -vf setpts=N/(25*TB) -fps_mode passthrough -f rawvideo -pix_fmt gray -");
    const std::string sound = Ffmpeg("-i " + output_ + " -map 0:a -ac 1 -f s16le -");
    // Pictures come in display order, 1024 bytes each; ffmpeg guesses the times of those without
    // a stamp of their own, so they are counted instead. Take the first byte of each.
    std::string firstBytes;
    for (size_t at = 0; at < pictures.size(); at += 1024) firstBytes += pictures[at];
    const std::vector<double> flashes =
        Onsets(firstBytes, 1, 25, std::stod(starts[0]), {0.0, 600.0});
    const std::vector<double> clicks = Onsets(sound, 2, 44100, std::stod(starts[1]), {0.0, 600.0});
    ASSERT_EQ(flashes.size(), 2u);
    ASSERT_EQ(clicks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_LE(std::abs(flashes[i] - clicks[i]), 1 / 25.0) << i;
}

}  // namespace
