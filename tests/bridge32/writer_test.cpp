// The reader and writer state, and the writing through the AVI file library: frame by frame, a
// range of frames, and a copy with other sound.
#include <gtest/gtest.h>

#include <cstring>

#include "bridge32/clipio32.h"
#include "platform/media/avi_file.h"
#include "platform/system/file.h"
#include "tests/bridge32/form_limit.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Ten frames of 32 x 24 at 10 per second, with a second of sound.
std::string MakeSource(const TempDir& dir, const std::string& audioCodec = "pcm_s16le") {
    const std::string path = dir / "source.avi";
    // Uncompressed 24-bit frames keep their pixels through a copy, so tests can compare them byte
    // for byte. One second at 22050 Hz gives each of the ten frames 2205 samples.
    Ffmpeg(
        "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i aevalsrc=sin(999*t):s=22050 -t 1 "
        "-c:v rawvideo -pix_fmt bgr24 -c:a " +
        audioCodec + " " + path);
    return path;
}

TEST(ReaderState, RefusesCallsInTheWrongState) {
    const TempDir dir;
    const std::string path = MakeSource(dir);
    // Nothing is open yet, so every call that needs a reader or a writer names the one it misses.
    EXPECT_EQ(RAVIClose(), kMsgVideoNotOpen);
    uint8_t buffer[64];
    EXPECT_EQ(RAVIGetFrame(0, buffer), kMsgVideoNotOpen);
    uint32_t count = 1;
    EXPECT_EQ(RAVIAudioRead(buffer, &count), kMsgAudioNotOpen);
    EXPECT_EQ(WAVIAddFrame(buffer), kMsgWriterNotOpen);

    PCMWAVEFORMAT format{};
    AviTiming range{};
    // With the sound open, the reader is taken: opening the video and even asking for file
    // information are refused until RAVIAudioClose.
    ASSERT_EQ(RAVIAudioOpen(&format, &range, path.c_str()), kOk);
    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    EXPECT_EQ(RAVIOpen(&request, &timing, path.c_str()), kMsgBusyForVideo);
    AviFileInfo info{};
    EXPECT_EQ(RAVIGetInfo(path.c_str(), &info), kMsgBusyForVideo);
    EXPECT_EQ(RAVIGetFrame(0, buffer), kMsgVideoNotOpen);
    EXPECT_EQ(RAVIAudioClose(), kOk);
    // None of these has a handler.
    EXPECT_EQ(RAVIGetNextKeyFrame(0), kMsgNoFunction);
    EXPECT_EQ(PreviewStart(path.c_str(), nullptr), kMsgNoFunction);
    EXPECT_EQ(DisplayLogo(nullptr, nullptr), kMsgNoFunction);

    const BITMAPINFOHEADER header = MakeDibHeader(32, 24, 24);
    const AviSaveRecord record = {.scale = 1, .rate = 10};
    MpegToAviOptions options{};
    // Fills only the members in front of audio. The audio part keeps its zeros and gets its format
    // on the next line.
    std::memset(&options, 0xFF, offsetof(MpegToAviOptions, audio));
    options.audio.format = MakePcmFormat(22050, 16, 1);
    // A null sound format opens a writer for pictures only, so WAVIAudioWrite is refused below.
    // The second WAVICreate must fail without disturbing the first, which still closes with kOk.
    ASSERT_EQ(WAVICreate(&header, nullptr, &record, (dir / "out.avi").c_str(), &options), kOk);
    EXPECT_EQ(WAVICreate(&header, nullptr, &record, (dir / "other.avi").c_str(), &options),
              kMsgBusyForWriting);
    EXPECT_EQ(WAVIAudioWrite(buffer, sizeof buffer), kMsgWriterHasNoAudio);
    EXPECT_EQ(WAVIClose(), kOk);
}

TEST(ReaderState, RefusesFramesTooLargeForTheBridge) {
    const TempDir dir;
    const std::string path = MakeSource(dir);
    // At three bytes a pixel this is 3,630,000 bytes and is refused, while 1024 x 1024 with
    // 3,145,728 bytes is accepted further down. The limit lies between the two.
    FrameRequest request = {.biSize = 3, .biWidth = 1100, .biHeight = 1100};
    AviTiming timing{};
    EXPECT_EQ(RAVIOpen(&request, &timing, path.c_str()), kMsgNoMemory);
    // And the reader is closed again.
    request = {.biSize = 3, .biWidth = 1024, .biHeight = 1024};
    ASSERT_EQ(RAVIOpen(&request, &timing, path.c_str()), kOk);
    EXPECT_EQ(request.biSizeImage, 3145728u);
    // RAVIOpen has filled in biSizeImage, and the buffer for RAVIGetFrame must hold that many
    // bytes. Frame 9 is the last of the ten.
    Bytes frame(request.biSizeImage);
    EXPECT_EQ(RAVIGetFrame(9, frame.data()), kOk);
    EXPECT_EQ(RAVIClose(), kOk);
}

TEST(StreamWriter, WritesFramesAndSoundThatFfmpegReads) {
    const TempDir dir;
    const std::string path = dir / "out.avi";
    const BITMAPINFOHEADER header = MakeDibHeader(720, 576, 24);
    const PCMWAVEFORMAT sound = MakePcmFormat<PCMWAVEFORMAT>(22050, 16, 1);
    // The sound of one frame: 22050 / 25 = 882 samples of two bytes make 1764.
    const AviSaveRecord record = {.scale = 1, .rate = 25, .audioBytes = 1764};
    MpegToAviOptions options{};
    std::memset(&options, 0xFF, offsetof(MpegToAviOptions, audio));
    options.audio.format = MakePcmFormat(22050, 16, 1);
    ASSERT_EQ(WAVICreate(&header, &sound, &record, path.c_str(), &options), kOk);
    Bytes picture(header.biSizeImage);
    Bytes samples(1764);
    for (int frame = 0; frame < 5; ++frame) {
        // Each frame has one grey value throughout, 0, 40, 80, 120 and 160, so any byte tells
        // which frame it belongs to. The last check finds 160 in frame 4.
        std::fill(picture.begin(), picture.end(), uint8_t(frame * 40));
        ASSERT_EQ(WAVIAddFrame(picture.data()), kOk);
        ASSERT_EQ(WAVIAudioWrite(samples.data(), uint32_t(samples.size())), kOk);
    }
    ASSERT_EQ(WAVIClose(), kOk);
    EXPECT_EQ(Probe(path, "v").frames, 5);
    // Five frames at 25 per second last 0.2 seconds.
    EXPECT_NEAR(Probe(path, "v").duration, 0.2, 0.001);
    EXPECT_EQ(FfmpegSamples(path).size(), 5u * 882);
    EXPECT_EQ(FfmpegFrames(path, 720, 576)[4][1000], 160);
}

// A file of one form that reaches what a form can hold says so, and is not left behind.
TEST(StreamWriter, NamesTheLimitOfAFormRatherThanAFullDisk) {
    const TempDir dir;
    const std::string path = dir / "out.avi";
    const BITMAPINFOHEADER header = MakeDibHeader(32, 24, 24);
    const AviSaveRecord record = {.scale = 1, .rate = 25};
    MpegToAviOptions options{};
    std::memset(&options, 0xFF, offsetof(MpegToAviOptions, audio));
    // A frame takes 32 * 24 * 3 = 2304 bytes, so the eighth would already bring the pixels alone
    // to 18,432, past 16,384. The limit still holds for CLIPIOChopFile further down, whose source
    // has ten such frames.
    const AviFormLimit limit(16384);
    ASSERT_EQ(WAVICreate(&header, nullptr, &record, path.c_str(), &options), kOk);
    const Bytes picture(header.biSizeImage);
    ResultCode result = kOk;
    // Stops at the first frame that is refused, so result keeps the reason.
    for (int frame = 0; frame < 10 && result == kOk; ++frame) result = WAVIAddFrame(picture.data());
    EXPECT_EQ(result, kMsgAviTooLong);
    // Closing repeats the error and does not report success for a file that is incomplete. After
    // it the file is gone.
    EXPECT_EQ(WAVIClose(), kMsgAviTooLong);
    EXPECT_FALSE(PathExists(path));

    const std::string source = MakeSource(dir);
    EXPECT_EQ(CLIPIOChopFile(source.c_str(), path.c_str(), 0, 9, nullptr), kMsgAviTooLong);
    EXPECT_FALSE(PathExists(path));
}

TEST(ChopFile, CopiesARangeOfFramesWithItsSound) {
    const TempDir dir;
    const std::string source = MakeSource(dir);
    const std::string part = dir / "part.avi";
    // Both ends belong to the range: 3 to 6 are four frames. The sound is cut at the same places,
    // so it starts at sample 3 * 2205 = 6615.
    ASSERT_EQ(CLIPIOChopFile(source.c_str(), part.c_str(), 3, 6, nullptr), kOk);
    const std::vector<Bytes> all = FfmpegFrames(source, 32, 24);
    const std::vector<Bytes> copied = FfmpegFrames(part, 32, 24);
    ASSERT_EQ(copied.size(), 4u);
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), all.begin() + 3));
    const std::vector<int16_t> sound = FfmpegSamples(source);
    const std::vector<int16_t> partSound = FfmpegSamples(part);
    ASSERT_EQ(partSound.size(), 4u * 2205);
    EXPECT_TRUE(std::equal(partSound.begin(), partSound.end(), sound.begin() + 3 * 2205));

    // An equal start and end copy one frame, here the last. The earlier part.avi is replaced.
    ASSERT_EQ(CLIPIOChopFile(source.c_str(), part.c_str(), 9, 9, nullptr), kOk);
    EXPECT_EQ(FfmpegFrames(part, 32, 24).size(), 1u);
    EXPECT_EQ(FfmpegSamples(part).size(), 2205u);
}

// Four 8-bit frames that hold one colour index throughout; a palette change before each of the
// last three turns it from red to green, blue and white.
constexpr RGBQUAD kShades[] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};

std::string MakePaletteSource(const TempDir& dir) {
    const std::string path = dir / "palette.avi";
    PAVIFILE file = AVIFileOpen(path, OF_CREATE);
    const AVISTREAMHEADER info = {.fccType = streamtypeVIDEO, .dwScale = 1, .dwRate = 10};
    const PAVISTREAM stream = AVIFileCreateStream(file, info);
    DibFormat format{.header = MakeDibHeader(32, 24, 8)};
    // Every pixel is colour index 7 and the same buffer is written four times, so only the palette
    // can tell the frames apart.
    const Bytes pixels(format.header.biSizeImage, 7);
    for (const RGBQUAD& shade : kShades) {
        format.colors[7] = shade;
        // The format is set before every frame: the first time it describes the stream, later it
        // becomes a palette change at that position.
        EXPECT_TRUE(AVIStreamSetFormat(stream, StoredBytes(format)));
        EXPECT_TRUE(AVIStreamWrite(stream, pixels, AVIIF_KEYFRAME));
    }
    EXPECT_TRUE(AVIFileRelease(file));
    return path;
}

TEST(ChopFile, KeepsEveryPaletteChangeOfTheRange) {
    const TempDir dir;
    const std::string source = MakePaletteSource(dir);
    const std::vector<Bytes> all = FfmpegFrames(source, 32, 24);
    ASSERT_EQ(all.size(), 4u);
    // Checks the source first, so that a failure further down can only come from the copy. The
    // decoded bytes come in the order blue, green, red.
    for (size_t i = 0; i < all.size(); ++i) {
        const RGBQUAD& shade = kShades[i];
        EXPECT_EQ(all[i][0], shade.rgbBlue) << i;
        EXPECT_EQ(all[i][1], shade.rgbGreen) << i;
        EXPECT_EQ(all[i][2], shade.rgbRed) << i;
    }
    const std::string part = dir / "part.avi";
    // Starts after the first palette change. The copy must open with the palette in force at frame
    // 1, green, and not with the red one that the source stream begins with.
    ASSERT_EQ(CLIPIOChopFile(source.c_str(), part.c_str(), 1, 3, nullptr), kOk);
    const std::vector<Bytes> copied = FfmpegFrames(part, 32, 24);
    ASSERT_EQ(copied.size(), 3u);
    for (size_t i = 0; i < copied.size(); ++i) EXPECT_TRUE(copied[i] == all[i + 1]) << i;
}

TEST(ConvertToNonPcm, CopiesAFileWithTheSoundInTheLastFormatDescribed) {
    const TempDir dir;
    const std::string source = MakeSource(dir);
    const std::string out = dir / "out.avi";
    AviFileInfo info{};
    // RAVIGetInfo does more than fill info: ConvertToNonPCM takes no format and uses that of the
    // file described last. Here that is PCM, so there is nothing to convert and no file appears.
    ASSERT_EQ(RAVIGetInfo(source.c_str(), &info), kOk);
    EXPECT_EQ(ConvertToNonPCM(source.c_str(), out.c_str()), kMsgNothingToConvert);
    EXPECT_FALSE(PathExists(out));

    // MakeSource always writes source.avi, so the second file needs its own folder.
    const TempDir other;
    const std::string adpcm = MakeSource(other, "adpcm_ms");
    // Only describes the ADPCM file. The file converted below is still the PCM one, which takes
    // over the format just seen and keeps its ten frames.
    ASSERT_EQ(RAVIGetInfo(adpcm.c_str(), &info), kOk);
    EXPECT_EQ(info.audioTag, WAVE_FORMAT_ADPCM);
    ASSERT_EQ(ConvertToNonPCM(source.c_str(), out.c_str()), kOk);
    EXPECT_EQ(Probe(out, "a").codec, "adpcm_ms");
    EXPECT_EQ(Probe(out, "v").frames, 10);
    EXPECT_NEAR(double(FfmpegSamples(out).size()) / 22050, 1.0, 0.05);
}

}  // namespace
