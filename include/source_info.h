// What a probe learns about a source file. List files store these records byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

enum class SourceType : int32_t { kUnsupported = -1, kAvi = 1, kWav = 2, kMpeg = 3, kMp2 = 4 };

// A stored path with its terminating zero.
constexpr size_t kStoredPathSize = 128;

// The 16-bit counts and rates hold the low half of a larger value: ask the file for the real one.
struct AviFileInfo {
    char name[64];
    char codecDescription[64];
    uint32_t fileSize;
    uint16_t scale;
    uint16_t rate;
    uint32_t videoBytes;
    uint32_t audioBytes;
    uint16_t frames;
    uint16_t duration;  // hundredths of a second
    uint16_t width;
    uint16_t height;
    uint16_t bitCount;
    uint16_t compression;  // thousandths of the uncompressed size
    uint16_t audioTag;     // 0: no audio
    uint16_t audioRate;
    uint16_t audioChannels;
    uint16_t audioBits;
};
static_assert(sizeof(AviFileInfo) == 164);

struct WavFileInfo {
    char path[kStoredPathSize];
    uint32_t fileSize;
    uint16_t unused;
    uint16_t formatTag;
    uint16_t sampleRate;
    uint16_t bits;
    uint16_t channels;
    uint16_t duration;  // hundredths of a second
};
static_assert(sizeof(WavFileInfo) == 144);

enum class ChannelMode : int32_t { kNone, kMono, kStereo, kJointStereo, kDualChannel };

struct MpegAudioInfo {
    int32_t sampleRate;  // 0: no audio
    int32_t bits;
    int32_t channels;
    int32_t layer;
    int32_t bitRateIndex;
    ChannelMode mode;
};

struct MpegFileInfo {
    char path[kStoredPathSize];
    uint32_t fileSize;
    int32_t rate;
    int32_t scale;
    int32_t width;
    int32_t height;
    int32_t bitRate;  // in units of 400 bit/s
    MpegAudioInfo audio;
};
static_assert(sizeof(MpegFileInfo) == 176);

struct Mp2FileInfo {
    char path[kStoredPathSize];
    uint32_t fileSize;
    MpegAudioInfo audio;
};
static_assert(sizeof(Mp2FileInfo) == 156);

// Where one group of pictures lies in an MPEG file. Index cache files store it too.
struct GopIndexEntry {
    int32_t firstPicture;  // display number of its first coded picture; -1: no entry
    int32_t picturesBefore;
    uint32_t startCodeOffset;  // within the packet's payload, or within a video-only file
    uint32_t packetOffset;     // 0 in a video-only file

    bool operator==(const GopIndexEntry&) const = default;
};
static_assert(sizeof(GopIndexEntry) == 16);

// A range of source frames, both ends included.
struct Section {
    int32_t first;
    int32_t last;

    bool operator==(const Section&) const = default;
};
