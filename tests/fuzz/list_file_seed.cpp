// Writes a seed for list_file_fuzz with the program's own saver: one entry of each kind, with
// sections, and another directory as the destination.
//
//   list_file_seed OUTPUT
#include <cstdio>

#include "app/list_file.h"
#include "platform/system/text.h"

namespace {

// Value-initialised, so the fields that the callers leave alone are zero. The file size is the
// same fixed number for each kind; the type needs only a `path` and a `fileSize` field.
template <typename Info>
Info InfoFor(const char* path) {
    Info info{};
    CopyToField(info.path, path);
    info.fileSize = 123456;
    return info;
}

// The sections and their count are set together: the count of 2 tells how many of the filled slots
// are in use. Only the second section gets a start record; the first keeps the default one.
SourceEntry Entry(const char* path, SourceType type, SourceBlocks blocks) {
    SourceEntry entry{.path = path, .type = type, .blocks = std::move(blocks)};
    entry.sectionCount = 2;
    entry.sections[0] = {0, 24};
    entry.sections[1] = {50, 74};
    entry.sectionStarts[1] = {48, 3, 12, 4096};
    return entry;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: list_file_seed OUTPUT\n", stderr);
        return 2;
    }
    // Filled by hand and without a path of its own, unlike the others; the path stands in the list
    // entry.
    AviFileInfo avi{};
    avi.width = 160;
    avi.height = 120;
    avi.rate = 25;
    avi.scale = 1;
    avi.audioTag = WAVE_FORMAT_PCM;
    avi.audioRate = 22050;
    avi.audioChannels = 1;
    avi.audioBits = 16;
    MpegFileInfo mpeg = InfoFor<MpegFileInfo>("/videos/clip.mpg");
    mpeg.rate = 25;
    mpeg.scale = 1;
    mpeg.width = 352;
    mpeg.height = 288;
    mpeg.audio = {44100, 16, 2, 2, 12, ChannelMode::kJointStereo};
    Mp2FileInfo mp2 = InfoFor<Mp2FileInfo>("/videos/voice.mp2");
    mp2.audio = {32000, 16, 1, 2, 8, ChannelMode::kMono};

    AppState app;
    app.list = {
        Entry("/videos/holiday.avi", SourceType::kAvi,
              AviSource{avi, DefaultAviOptions(avi, {.rate = 25, .scale = 1})}),
        Entry("/videos/tone.wav", SourceType::kWav,
              WavSource{InfoFor<WavFileInfo>("/videos/tone.wav"), DefaultWavOptions()}),
        Entry("/videos/clip.mpg", SourceType::kMpeg, MpegSource{mpeg, DefaultMpegOptions(mpeg)}),
        Entry("/videos/voice.mp2", SourceType::kMp2, Mp2Source{mp2, DefaultMp2Options(mp2)}),
    };
    // The WAV entry keeps its two filled section slots but counts none of them, so the seed also
    // holds an entry without sections.
    app.list[1].sectionCount = 0;
    app.destination = {DestinationKind::kAnotherDirectory, "/videos/converted"};
    if (SaveListFile(app, argv[1]) != kOk) {
        std::fprintf(stderr, "list_file_seed: cannot write %s\n", argv[1]);
        return 1;
    }
    // A seed that the loader refuses would leave the fuzzer outside the loader's depths.
    AppState loaded;
    // Comparing the sizes catches a load that succeeds with entries missing.
    if (LoadListFile(loaded, argv[1]) != kOk || loaded.list.size() != app.list.size()) {
        std::fprintf(stderr, "list_file_seed: %s does not load\n", argv[1]);
        return 1;
    }
    return 0;
}
