// Writing AVI and WAV files through the bridge, judged by ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <sstream>

#include "bridge32/clipio32.h"
#include "platform/media/acm.h"
#include "platform/system/file.h"
#include "tests/bridge32/form_limit.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

constexpr int kWidth = 64;
// A row of 64 pixels takes 192 bytes, a multiple of four, so 24-bit rows need no filler.
// SourcePictures and the row flipping in the tests copy rows of exactly 3 * kWidth bytes and rely
// on this.
constexpr int kHeight = 48;
constexpr int kSourceFrames = 25;  // one second
constexpr uint32_t kAudioRate = 44100;
constexpr FOURCC kNone = 0;
// Per second, more than any of these files needs.
constexpr int kPlentyKilobytes = 40000;

// A complete format of the tag, as the chooser would give it.
WaveFormat FormatOf(uint16_t tag, uint32_t rate, int channels) {
    // PCM is fully described by rate, depth and channels and can be built directly. The compressed
    // formats carry further fields, so they are taken from the list of the installed codecs, first
    // match on the channel count.
    if (tag == WAVE_FORMAT_PCM) return WaveFormat{MakePcmFormat(rate, 16, channels)};
    for (const WaveFormat& format : acmFormatEnum(tag, rate)) {
        if (format.nChannels == channels) return format;
    }
    // Stops a test whose codec is not there, rather than letting it save with an empty format.
    throw std::runtime_error("no such format");
}

// Bottom-up 24-bit pictures with filler, as the decoder hands them to the save.
std::vector<Bytes> SourcePictures(const TempDir& dir) {
    const std::string clip = dir / "source.avi";
    MakeClip(clip, kWidth, kHeight, kSourceFrames, "-c:v rawvideo -pix_fmt bgr24");
    std::vector<Bytes> pictures;
    for (const Bytes& frame : FfmpegFrames(clip, kWidth, kHeight)) {
        Bytes picture;
        // ffmpeg gives the top row first, so the rows are copied from the last to the first.
        for (int y = kHeight - 1; y >= 0; --y) {
            picture.insert(picture.end(), frame.begin() + y * 3 * kWidth,
                           frame.begin() + (y + 1) * 3 * kWidth);
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// One row of the test table. The table fills the fields by position, so a new field belongs at the
// end, or every row after it shifts its meaning.
struct SaveCase {
    const char* name;
    FOURCC compressor;
    int depth;
    uint16_t audioTag;  // 0: no sound
    bool interleave = true;
    bool pad = true;
    bool commonPalette = false;
    int palette = 0;
    std::optional<int64_t> formLimit = std::nullopt;  // the file goes on in forms of this size
};

uint32_t WordAt(const Bytes& bytes, size_t at) {
    uint32_t value;
    // Copied rather than read through a cast pointer, as the offset may not be aligned. The four
    // bytes from that offset on must lie inside the file.
    std::memcpy(&value, &bytes[at], sizeof value);
    return value;
}

size_t Find(const Bytes& bytes, const char* fourcc, size_t from = 0) {
    // If the code is not found the result is bytes.size(), so callers look for codes that a
    // well-formed file must hold.
    return size_t(std::search(bytes.begin() + from, bytes.end(), fourcc, fourcc + 4) -
                  bytes.begin());
}

// The sizes of the file's forms, which follow each other to its end.
std::vector<uint32_t> FormSizes(const Bytes& file) {
    std::vector<uint32_t> sizes;
    // Steps over the 8 bytes of id and size, the content, and the filler byte that follows an odd
    // size: a form of size 101 puts the next one 110 bytes on. The break below skips this step,
    // which needs at least one size in the list.
    for (size_t at = 0; at + 12 <= file.size(); at += 8 + sizes.back() + sizes.back() % 2) {
        // The first form is of type "AVI " and the later ones of type "AVIX", told apart by
        // whether a size has been stored yet.
        if (std::memcmp(&file[at], "RIFF", 4) != 0 ||
            std::memcmp(&file[at + 8], sizes.empty() ? "AVI " : "AVIX", 4) != 0) {
            ADD_FAILURE() << "no form at " << at;
            break;
        }
        sizes.push_back(WordAt(file, at + 4));
    }
    return sizes;
}

// The whole first sound stream through the bridge, as PCM.
Bytes BridgeSound(const std::string& path) {
    PCMWAVEFORMAT format{};
    AviTiming range{};
    // An empty result makes the caller's comparison of sizes fail, so the error is not lost.
    if (RAVIAudioOpen(&format, &range, path.c_str()) != kOk) return {};
    Bytes sound;
    // The count goes in as the number of sample blocks wanted and comes back as the number read;
    // zero ends the loop. It starts at 1 just to enter it.
    for (uint32_t got = 1; got != 0;) {
        // Rounded down to whole blocks: with 2-byte blocks the buffer holds 16382 of them, 32764
        // bytes.
        Bytes buffer(32764 / format.nBlockAlign * format.nBlockAlign);
        got = uint32_t(buffer.size() / format.nBlockAlign);
        if (RAVIAudioRead(buffer.data(), &got) != kOk) break;
        sound.insert(sound.end(), buffer.begin(), buffer.begin() + got * format.nBlockAlign);
    }
    RAVIAudioClose();
    return sound;
}

// Saves the same second of picture and sound with the settings of one SaveCase, so that a
// difference between two cases comes from the settings alone.
class AviSave : public testing::TestWithParam<SaveCase> {
  protected:
    MpegToAviOptions Options() const {
        const SaveCase& c = GetParam();
        // 25000 / 1000 is the same 25 frames per second as the 25 / 1 in the record that Save
        // passes, so the frames written match the source pictures one for one.
        MpegToAviOptions options = {.scale = 1000,
                                    .rate = 25000,
                                    .width = kWidth,
                                    .height = kHeight,
                                    .interleave = c.interleave,
                                    .packEvery = 1,
                                    .dataRate = 2000,
                                    .pad = c.pad,
                                    .compressor = c.compressor,
                                    .quality = 7500,
                                    .keyFrameEvery = 5,
                                    .dataType = c.depth,
                                    .palette = c.palette,
                                    .commonPalette = c.commonPalette};
        if (c.audioTag != 0) {
            const WaveFormat format = FormatOf(c.audioTag, 22050, 1);
            // The whole WaveFormat is copied, because compressed formats keep further data behind
            // the WAVEFORMATEX part. Without sound the field stays zeroed.
            std::memcpy(&options.audio, &format, sizeof format);
        }
        return options;
    }

    ResultCode Save(const std::string& path) const {
        // This leaves source.avi in the folder, which the test later compares with the saved file.
        const std::vector<Bytes> pictures = SourcePictures(dir_);
        return Save(path, pictures);
    }

    ResultCode Save(const std::string& path, const std::vector<Bytes>& pictures) const {
        const std::string sound = dir_ / "sound.pcm";
        Ffmpeg(
            "-f lavfi -i aevalsrc=0.5*sin(440*2*PI*t)|0.3*sin(550*2*PI*t):s=44100:d=1 -f "
            "s16le " +
            sound);
        const PCMWAVEFORMAT pcm = MakePcmFormat<PCMWAVEFORMAT>(kAudioRate, 16, 2);
        const bool hasSound = GetParam().audioTag != 0;
        // One second of 16-bit stereo takes 44100 * 4 = 176400 bytes, the length of the sound file
        // made above.
        const AviSaveRecord record = {
            .scale = 1, .rate = 25, .audioBytes = hasSound ? kAudioRate * 4 : 0};
        // The pictures handed over are 24-bit in every case; the depth of the saved file comes
        // from dataType in the options.
        const BITMAPINFOHEADER header = MakeDibHeader(kWidth, kHeight, 24);
        const MpegToAviOptions options = Options();
        ResultCode result =
            aviSaveBegin(&header, hasSound ? &pcm : nullptr, &record, path.c_str(), &options,
                         kSourceFrames, hasSound ? sound.c_str() : nullptr);
        // A save that did not begin has nothing to end, so aviSaveEnd is not called for it.
        if (result != kOk) return result;
        for (uint32_t frame = 0; frame < pictures.size() && result == kOk; ++frame) {
            result = aviSaveFrames(&header, pictures[frame].data(), frame);
        }
        // Called after a failed frame too, since the save was begun and has to be closed. The
        // frame's error is returned ahead of whatever the end reports.
        const ResultCode end = aviSaveEnd();
        return result != kOk ? result : end;
    }

    const TempDir dir_;
};

TEST_P(AviSave, WritesWhatFfmpegReads) {
    const std::string path = dir_ / "out.avi";
    // Has to exist before the save begins, and stays in force until the test ends.
    const AviFormLimit limit(GetParam().formLimit);
    ASSERT_EQ(Save(path), kOk);
    Ffmpeg("-i " + path + " -f null -");  // throws on any complaint
    // Plain 24-bit video is the one form among the cases that must give back the source pixels
    // unchanged.
    if (GetParam().compressor == kNone && GetParam().depth == 24) {
        EXPECT_TRUE(FfmpegFrames(path, kWidth, kHeight) ==
                    FfmpegFrames(dir_ / "source.avi", kWidth, kHeight));
    }
    // Laid out for playing from CD-ROM: the first record at 2048, or where the header has grown to
    // whole sectors to list the forms.
    const Bytes file = ReadBytes(path);
    // Records that group picture and sound exist only where there is sound to interleave.
    const bool hasRecordLists = GetParam().interleave && GetParam().audioTag != 0;
    // Offset 16 holds the size of the header list, whose content starts at 20, and 12 more bytes
    // cover the list header of the movie data that follows at once. A header list of 2016 bytes
    // gives 20 + 2016 + 12 = 2048.
    const size_t records = 20 + WordAt(file, 16) + 12;
    // A record list puts its own 12-byte header before its first chunk, so there the header list
    // is 12 bytes shorter for the chunk to land on 2048.
    const size_t firstChunk = records + (hasRecordLists ? 12 : 0);
    // Holds for the cases without padding too. Once a limit makes the header grow, only the padded
    // files are still tied to a sector boundary.
    if (!GetParam().formLimit) {
        EXPECT_EQ(firstChunk, 2048u);
    }
    if (GetParam().pad) {
        EXPECT_EQ(firstChunk % 2048, 0u);
    }
    EXPECT_EQ(std::memcmp(&file[records - 4], "movi", 4), 0);
    // Three letters are compared, so that "00d" fits both "00db" for plain frames and "00dc" for
    // compressed ones.
    EXPECT_EQ(std::memcmp(&file[hasRecordLists ? firstChunk - 4 : firstChunk],
                          hasRecordLists ? "rec " : "00d", 3),
              0);

    const ProbedStream video = Probe(path, "v");
    EXPECT_EQ(video.frames, kSourceFrames);
    EXPECT_NEAR(video.duration, 1.0, 0.001);
    if (GetParam().audioTag != 0) {
        const std::vector<int16_t> samples = FfmpegSamples(path);
        // The target sound is mono, so the number of samples over the rate gives seconds. The
        // slack allows for codecs that write whole blocks.
        EXPECT_NEAR(double(samples.size()) / 22050, 1.0, 0.03);
        // The description counts the sound of every form, as ffmpeg finds it.
        AviFileInfo info{};
        ASSERT_EQ(RAVIGetInfo(path.c_str(), &info), kOk);
        std::istringstream sizes(
            Ffprobe("-select_streams a:0 -show_entries packet=size -of csv=p=0 " + path));
        uint32_t soundBytes = 0;
        // ffprobe prints one packet size per line, and the loop ends when no further number can be
        // read.
        for (uint32_t size = 0; sizes >> size;) soundBytes += size;
        EXPECT_EQ(info.audioBytes, soundBytes);
        // Our reader finds all of the sound too.
        if (GetParam().audioTag == WAVE_FORMAT_PCM) {
            const Bytes ours = BridgeSound(path);
            ASSERT_EQ(ours.size(), samples.size() * 2);
            EXPECT_EQ(std::memcmp(ours.data(), samples.data(), ours.size()), 0);
        }
    }
    const std::vector<uint32_t> forms = FormSizes(file);
    if (!GetParam().formLimit) {
        EXPECT_EQ(forms.size(), 1u);
    } else {
        // Past its first form the file goes on in more, each within the limit.
        EXPECT_GE(forms.size(), 3u);
        // The size stored in a form leaves out its own 8 bytes of id and size, so a limit of 8000
        // allows a stored size of up to 7992.
        for (const uint32_t size : forms) EXPECT_LE(size + 8, *GetParam().formLimit);
        EXPECT_EQ(Ffprobe("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                          "-of csv=p=0 " +
                          path),
                  "25\n");
        // The first form's header counts its own frames, the extended one all of them.
        EXPECT_LT(WordAt(file, Find(file, "avih") + 8 + 16), uint32_t{kSourceFrames});
        // The extended header starts with its frame count, so there is no further offset to add.
        EXPECT_EQ(WordAt(file, Find(file, "dmlh") + 8), uint32_t{kSourceFrames});
        if (GetParam().compressor == FourCC("cvid")) {
            // Every fifth frame is a key frame, and the indexes of the forms say which.
            std::istringstream flags(
                Ffprobe("-select_streams v:0 -show_entries packet=flags -of csv=p=0 " + path));
            std::string line;
            for (int i = 0; std::getline(flags, line); ++i) {
                // With keyFrameEvery at 5, frames 0, 5, 10, 15 and 20 must carry the K flag and no
                // others, also across the border between two forms.
                EXPECT_EQ(line.find('K') != std::string::npos, i % 5 == 0) << i;
            }
        }
    }
    // Through the bridge again: the frames come back, and exactly where nothing was lost.
    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    ASSERT_EQ(RAVIOpen(&request, &timing, path.c_str()), kOk);
    EXPECT_EQ(timing.length, uint32_t{kSourceFrames});
    const std::vector<Bytes> theirs = FfmpegFrames(path, kWidth, kHeight);
    // RAVIOpen has filled in biSizeImage by now; before that call the request holds just its own
    // size.
    Bytes frame(request.biSizeImage);
    for (uint32_t i = 0; i < timing.length; ++i) {
        ASSERT_EQ(RAVIGetFrame(i, frame.data()), kOk);
        // Both bottom-up and top-down rows hold the same pixels.
        Bytes flipped;
        for (int y = kHeight - 1; y >= 0; --y) {
            flipped.insert(flipped.end(), frame.begin() + y * 3 * kWidth,
                           frame.begin() + (y + 1) * 3 * kWidth);
        }
        // Both sides decode the same saved file, so losses from compression do not count here.
        // Sixteen-bit pixels keep five or six bits per colour, and two ways of widening them to
        // eight can differ by up to 7, the value of the three dropped bits.
        EXPECT_LE(LargestDifference(flipped, theirs[i]), GetParam().depth == 16 ? 7 : 0) << i;
    }
    RAVIClose();
}

// To reach formLimit at the end, the rows have to spell out the defaults before it. The limits are
// chosen to force several forms: a plain 24-bit frame takes 9216 bytes, so at most four fit in
// 40000 and 25 frames need at least seven forms. Names become part of the test names and must be
// unique, made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Savings, AviSave,
    testing::Values(SaveCase{"Rgb24", kNone, 24, WAVE_FORMAT_PCM},
                    SaveCase{"Rgb16NotInterleaved", kNone, 16, WAVE_FORMAT_PCM, false},
                    SaveCase{"Rgb8OwnPalettes", kNone, 8, 0},
                    SaveCase{"Rgb8CommonPalette", kNone, 8, WAVE_FORMAT_ALAW, true, true, true},
                    SaveCase{"Rgb24NotPadded", kNone, 24, WAVE_FORMAT_MULAW, true, false},
                    SaveCase{"Rle", FourCC("mrle"), 8, WAVE_FORMAT_ADPCM},
                    SaveCase{"RleCommonPalette", FourCC("MRLE"), 8, 0, true, true, true, 1},
                    SaveCase{"Video1", FourCC("msvc"), 16, WAVE_FORMAT_IMA_ADPCM},
                    SaveCase{"Cinepak", FourCC("cvid"), 24, WAVE_FORMAT_GSM610, false},
                    SaveCase{"MotionJpeg", FourCC("mjpg"), 24, WAVE_FORMAT_PCM, true, false},
                    // Files that go on past their first form.
                    SaveCase{"Rgb24InForms", kNone, 24, WAVE_FORMAT_PCM, true, true, false, 0,
                             40000},
                    SaveCase{"Rgb16NotInterleavedInForms", kNone, 16, WAVE_FORMAT_PCM, false, true,
                             false, 0, 30000},
                    SaveCase{"Rgb8OwnPalettesInForms", kNone, 8, 0, true, true, false, 0, 20000},
                    SaveCase{"CinepakInForms", FourCC("cvid"), 24, WAVE_FORMAT_ADPCM, false, false,
                             false, 0, 8000},
                    SaveCase{"MotionJpegInForms", FourCC("mjpg"), 24, WAVE_FORMAT_PCM, true, false,
                             false, 0, 8000}),
    [](const auto& test) { return std::string(test.param.name); });

// Saves silent, made-up pictures of a chosen size and number, for tests about the output file
// itself: what it replaces, how large it may get and what remains after a failure.
class AviSaveOnto : public testing::Test {
  protected:
    ResultCode SaveFrames(const std::string& path, int width, int height, int frames,
                          FOURCC compressor = 0, int depth = 24, bool pad = false) {
        // The source stays 24-bit; the depth argument affects only what is written.
        const BITMAPINFOHEADER header = MakeDibHeader(width, height, 24);
        const AviSaveRecord record = {.scale = 1, .rate = 25};
        const MpegToAviOptions options = {.scale = 1,
                                          .rate = 25,
                                          .width = width,
                                          .height = height,
                                          .dataRate = kPlentyKilobytes,
                                          .pad = pad,
                                          .compressor = compressor,
                                          .quality = 10000,
                                          .keyFrameEvery = 1,
                                          .dataType = depth};
        ResultCode result =
            aviSaveBegin(&header, nullptr, &record, path.c_str(), &options, frames, nullptr);
        if (result != kOk) return result;
        Bytes picture(header.biSizeImage);
        for (int frame = 0; frame < frames && result == kOk; ++frame) {
            // The byte value wraps at 256. Adding the frame number makes every byte differ from
            // the one in the frame before, so a frame in the wrong place would show.
            for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 + frame);
            result = aviSaveFrames(&header, picture.data(), frame);
        }
        const ResultCode end = aviSaveEnd();
        return result != kOk ? result : end;
    }

    const TempDir dir_;
    // Built from dir_, which therefore has to be declared before it.
    const std::string path_ = dir_ / "out.avi";
};

TEST_F(AviSaveOnto, SavesLargeFramesThatCrossInManyPieces) {
    ASSERT_EQ(SaveFrames(path_, 720, 576, 3), kOk);
    EXPECT_EQ(Probe(path_, "v").frames, 3);
    const std::vector<Bytes> frames = FfmpegFrames(path_, 720, 576);
    ASSERT_EQ(frames.size(), 3u);
    // The bottom row comes first in the picture, and last from ffmpeg.
    const size_t lastRow = size_t{3} * 720 * 575;
    // Byte 1 of picture 2 was filled with 1 * 7 + 2 = 9.
    EXPECT_EQ(frames[2][lastRow + 1], uint8_t(7 + 2));
}

TEST_F(AviSaveOnto, ReplacesAnOlderFileOnlyWhenComplete) {
    WriteText(path_, "older");
    // This failure comes before any frame is handed over, while the one below comes in the middle
    // of a save; the older file has to survive both.
    EXPECT_EQ(SaveFrames(path_, 64, 48, 2, FourCC("none")), kMsgCompressorMissing);
    // A frame of another depth ends the save half-way.
    const BITMAPINFOHEADER header = MakeDibHeader(64, 48, 24);
    const AviSaveRecord record = {.scale = 1, .rate = 25};
    const MpegToAviOptions options = {.scale = 1,
                                      .rate = 25,
                                      .width = 64,
                                      .height = 48,
                                      .dataRate = kPlentyKilobytes,
                                      .dataType = 24};
    ASSERT_EQ(aviSaveBegin(&header, nullptr, &record, path_.c_str(), &options, 2, nullptr), kOk);
    Bytes picture(header.biSizeImage);
    ASSERT_EQ(aviSaveFrames(&header, picture.data(), 0), kOk);
    const BITMAPINFOHEADER wrong = MakeDibHeader(64, 48, 16);
    // The header goes with every frame and is checked each time, so a change from 24 to 16 bits is
    // refused even after a good first frame.
    EXPECT_NE(aviSaveFrames(&wrong, picture.data(), 1), kOk);
    // Its result does not matter here, but the call is needed to close the failed save before the
    // folder is looked at and the next save begins.
    aviSaveEnd();
    EXPECT_EQ(ReadText(path_), "older");
    // Nothing but the older file may be left, so the half-written output must be gone as well.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.avi"});

    // Also shows that a failed save leaves no state behind that would hinder the next one.
    ASSERT_EQ(SaveFrames(path_, 64, 48, 2), kOk);
    EXPECT_EQ(Probe(path_, "v").frames, 2);
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.avi"});
}

TEST_F(AviSaveOnto, NamesALimitOfTheFormatRatherThanAFullDisk) {
    WriteText(path_, "older");
    // The frame takes 64 * 48 * 3 = 9216 bytes, more than the 8192 allowed, so even a new form
    // could not hold it.
    const AviFormLimit limit(8192);
    // A frame of 9 KB fits no form.
    EXPECT_EQ(SaveFrames(path_, 64, 48, 2), kMsgAviTooLong);
    EXPECT_EQ(ReadText(path_), "older");
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out.avi"});
}

// The header grows by whole sectors to list all the forms that the save may need.
TEST_F(AviSaveOnto, ListsAsManyFormsAsItsFramesTake) {
    struct Case {
        int frames;
        FOURCC compressor;
        int depth;
        bool pad;
    };
    // Without that room the header could list some 90 forms, or 10 with the colours of 8 bits.
    for (const Case& c :
         {Case{400, 0, 24, true}, Case{300, 0, 8, false}, Case{300, FourCC("mjpg"), 24, true}}) {
        SCOPED_TRACE(c.frames);
        // Made anew for each case. A 24-bit frame of 9216 bytes leaves no room for a second one
        // under 12000, so 400 frames take 400 forms.
        const AviFormLimit limit(12000);
        ASSERT_EQ(SaveFrames(path_, 64, 48, c.frames, c.compressor, c.depth, c.pad), kOk);
        const Bytes file = ReadBytes(path_);
        const size_t records = 20 + WordAt(file, 16) + 12;
        // The movie data would start at 2048 if the header had not grown.
        EXPECT_GT(records, 2048u);
        if (c.pad) {
            EXPECT_EQ(records % 2048, 0u);
        }
        // In the 8-bit case a frame takes 3072 bytes and at most three fit in a form, so 300
        // frames need at least 100 forms, just above this bound.
        EXPECT_GT(FormSizes(file).size(), 95u);
        EXPECT_EQ(Ffprobe("-count_frames -select_streams v:0 -show_entries "
                          "stream=nb_read_frames -of csv=p=0 " +
                          path_),
                  std::to_string(c.frames) + "\n");
        FrameRequest request = {.biSize = 40};
        AviTiming timing{};
        ASSERT_EQ(RAVIOpen(&request, &timing, path_.c_str()), kOk);
        // The bridge's own reader must follow the long list of forms to the end, as ffmpeg did
        // above.
        EXPECT_EQ(timing.length, uint32_t(c.frames));
        RAVIClose();
    }
}

// The compressed sizes of the video frames, and which are key frames.
struct WrittenFrames {
    // Sizes and keys run in step, one entry per packet in file order. Both stay empty when the
    // save could not begin.
    std::vector<int> sizes;
    std::vector<bool> keys;
    ResultCode result;
};

WrittenFrames SaveWith(const TempDir& dir, const std::vector<Bytes>& pictures,
                       MpegToAviOptions options) {
    const std::string path = dir / "out.avi";
    const BITMAPINFOHEADER header = MakeDibHeader(kWidth, kHeight, 24);
    const AviSaveRecord record = {.scale = 1, .rate = 25};
    // Timing, size and depth are set here on the function's own copy of the options, so callers
    // choose just the compression settings, and anything they give for these fields is
    // overwritten.
    options.scale = 1000;
    options.rate = 25000;
    options.width = kWidth;
    options.height = kHeight;
    options.dataType = 24;
    WrittenFrames written;
    written.result = aviSaveBegin(&header, nullptr, &record, path.c_str(), &options,
                                  uint32_t(pictures.size()), nullptr);
    if (written.result != kOk) return written;
    for (uint32_t frame = 0; frame < pictures.size(); ++frame) {
        EXPECT_EQ(aviSaveFrames(&header, pictures[frame].data(), frame), kOk);
    }
    // The file is examined whatever this returns, because a save that reports an exceeded data
    // rate still leaves a file to measure.
    written.result = aviSaveEnd();
    std::istringstream text(
        Ffprobe("-select_streams v:0 -show_entries packet=size,flags -of csv=p=0 " + path));
    std::string line;
    while (std::getline(text, line)) {
        // A line starts with the size, then a comma and the flags, as in "1234,K__"; atoi stops at
        // the comma and gives 1234.
        written.sizes.push_back(std::atoi(line.c_str()));
        written.keys.push_back(line.find('K') != std::string::npos);
    }
    return written;
}

int Total(const std::vector<int>& sizes) {
    return std::accumulate(sizes.begin(), sizes.end(), 0);
}

TEST(AviSaveCompression, HeedsQualityKeyFramesAndTheSizeTarget) {
    const TempDir dir;
    const std::vector<Bytes> pictures = SourcePictures(dir);
    MpegToAviOptions options = {.dataRate = kPlentyKilobytes,
                                .compressor = FourCC("mjpg"),
                                .quality = 9500,
                                .keyFrameEvery = 1};
    const WrittenFrames fine = SaveWith(dir, pictures, options);
    options.quality = 2000;
    const WrittenFrames coarse = SaveWith(dir, pictures, options);
    ASSERT_EQ(fine.result, kOk);
    ASSERT_EQ(coarse.result, kOk);
    // Asks for a saving of at least a quarter, so that a quality setting with hardly any effect
    // does not pass.
    EXPECT_LT(Total(coarse.sizes), Total(fine.sizes) * 3 / 4);

    // Held to 40 KB a second, 1.6 KB a frame, quality gives way.
    options.quality = 9500;
    options.dataRate = 40;
    options.rateLimit = 1;
    const WrittenFrames held = SaveWith(dir, pictures, options);
    EXPECT_LT(Total(held.sizes), Total(fine.sizes));
    // In whole numbers 40 * 1024 / 25 is 1638 bytes, and even the largest frame must stay within
    // it, not merely the average.
    EXPECT_LE(*std::ranges::max_element(held.sizes), 40 * 1024 / 25);

    // Assigning the whole structure also puts rateLimit back to its default, so the limit from the
    // run above does not carry over.
    options = {.dataRate = kPlentyKilobytes,
               .compressor = FourCC("cvid"),
               .quality = 7500,
               .keyFrameEvery = 5};
    const WrittenFrames cinepak = SaveWith(dir, pictures, options);
    ASSERT_EQ(cinepak.result, kOk);
    ASSERT_EQ(cinepak.keys.size(), size_t{kSourceFrames});
    for (size_t i = 0; i < cinepak.keys.size(); ++i) EXPECT_EQ(cinepak.keys[i], i % 5 == 0) << i;
}

TEST(AviSaveCompression, ReportsADataRateThatWasExceeded) {
    const TempDir dir;
    const std::vector<Bytes> pictures = SourcePictures(dir);
    // Plain pictures need 230 KB a second.
    const WrittenFrames written = SaveWith(dir, pictures, {.dataRate = 100});
    EXPECT_EQ(written.result, kMsgDataRateExceeded);
    // The message is a warning: the file is still written with every frame in it.
    EXPECT_EQ(written.sizes.size(), size_t{kSourceFrames});
}

TEST(AviSaveTiming, LeadsWithSoundAndKeepsToTheTargetRate) {
    const TempDir dir;
    const std::string sound = dir / "sound.pcm";
    // The file holds 1.1 seconds of sound while the record below speaks of 44100 * 4 bytes, one
    // second. The check at the end shows that the surplus is not written.
    Ffmpeg("-f lavfi -i aevalsrc=0.5*sin(440*2*PI*t):s=44100:d=1.1 -ac 2 -f s16le " + sound);
    const PCMWAVEFORMAT pcm = MakePcmFormat<PCMWAVEFORMAT>(44100, 16, 2);
    // 30 pictures at 29.97 per second become 15 per second.
    const AviSaveRecord record = {.scale = 1001, .rate = 30000, .audioBytes = 44100 * 4};
    MpegToAviOptions options = {.scale = 1000,
                                .rate = 15000,
                                .width = 32,
                                .height = 24,
                                .interleave = 1,
                                .packEvery = 1,
                                .dataRate = kPlentyKilobytes,
                                .pad = 1,
                                .dataType = 24};
    const WaveFormat target{MakePcmFormat(22050, 16, 1)};
    // For PCM the WAVEFORMATEX part says everything; the rest of the field stays zeroed.
    std::memcpy(&options.audio, &target, sizeof(WAVEFORMATEX));
    const BITMAPINFOHEADER header = MakeDibHeader(32, 24, 24);
    const std::string path = dir / "out.avi";
    ASSERT_EQ(aviSaveBegin(&header, &pcm, &record, path.c_str(), &options, 30, sound.c_str()), kOk);
    Bytes picture(header.biSizeImage);
    for (uint32_t frame = 0; frame < 30; ++frame) {
        // Every picture is one flat grey that tells its number. The highest value, 29 * 8 = 232,
        // still fits a byte, so no two pictures look alike.
        std::fill(picture.begin(), picture.end(), uint8_t(frame * 8));
        ASSERT_EQ(aviSaveFrames(&header, picture.data(), frame), kOk);
    }
    ASSERT_EQ(aviSaveEnd(), kOk);

    const Bytes file = ReadBytes(path);
    const size_t main = Find(file, "avih") + 8;
    // One million divided by 15 is 66666.67, so the value must be rounded and not cut off.
    EXPECT_EQ(WordAt(file, main), 66667u);    // microseconds per frame
    EXPECT_EQ(WordAt(file, main + 16), 15u);  // frames
    // At 15 records per second this lets the sound lead the picture by about 0.73 seconds.
    EXPECT_EQ(WordAt(file, main + 20), 11u);  // records of sound alone
    const size_t video = Find(file, "strh") + 8;
    // The stream header keeps its length 32 bytes into its content, for video counted in frames.
    EXPECT_EQ(WordAt(file, video + 32), 15u);  // its length, as written
    // The search starts inside the first stream header, past its code, and so finds the second
    // one, which belongs to the sound.
    const size_t audio = Find(file, "strh", video) + 8;
    const ProbedStream probed = Probe(path, "v");
    EXPECT_EQ(probed.frames, 15);
    EXPECT_NEAR(probed.duration, 1.0, 0.001);
    // Pictures 0, 2, 4 ... each fill one frame.
    const std::vector<Bytes> frames = FfmpegFrames(path, 32, 24);
    ASSERT_EQ(frames.size(), 15u);
    // Frame i must show picture 2 * i, filled with 2 * i * 8 = i * 16: frame 14 comes from picture
    // 28 and holds 224.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i][0], uint8_t(i * 16)) << i;
    // The sound's stated length is what the file holds.
    const std::vector<int16_t> samples = FfmpegSamples(path);
    // With mono 16-bit PCM a block is a single sample, so the header's length and the number of
    // decoded samples are directly comparable.
    EXPECT_EQ(WordAt(file, audio + 32), samples.size());
    EXPECT_NEAR(samples.size() / 22050.0, 1.0, 0.01);
}

}  // namespace
