// The chunk ids, flags and stored records of an AVI file.
#pragma once

#include <cstdint>

#include "platform/system/media_formats.h"

constexpr FOURCC kAviForm = FourCC("AVI ");
constexpr FOURCC kAviExtensionForm = FourCC("AVIX");  // further forms of a file over 1 GB
constexpr FOURCC kHeaderList = FourCC("hdrl");
constexpr FOURCC kStreamList = FourCC("strl");
constexpr FOURCC kMovieList = FourCC("movi");
constexpr FOURCC kRecordList = FourCC("rec ");
constexpr FOURCC kMainHeaderChunk = FourCC("avih");
constexpr FOURCC kStreamHeaderChunk = FourCC("strh");
constexpr FOURCC kStreamFormatChunk = FourCC("strf");
constexpr FOURCC kStreamStateChunk = FourCC("strd");
constexpr FOURCC kIndexChunk = FourCC("idx1");

constexpr FOURCC streamtypeVIDEO = FourCC("vids");
constexpr FOURCC streamtypeAUDIO = FourCC("auds");

constexpr uint32_t AVIF_HASINDEX = 0x10;
constexpr uint32_t AVIF_ISINTERLEAVED = 0x100;
constexpr uint32_t AVISF_VIDEO_PALCHANGES = 0x10000;
constexpr uint32_t AVIIF_LIST = 0x01;
constexpr uint32_t AVIIF_KEYFRAME = 0x10;

struct MainAVIHeader {
    uint32_t dwMicroSecPerFrame;
    uint32_t dwMaxBytesPerSec;
    uint32_t dwPaddingGranularity;
    uint32_t dwFlags;
    uint32_t dwTotalFrames;
    uint32_t dwInitialFrames;
    uint32_t dwStreams;
    uint32_t dwSuggestedBufferSize;
    uint32_t dwWidth;
    uint32_t dwHeight;
    uint32_t dwReserved[4];
};
static_assert(sizeof(MainAVIHeader) == 56);

struct AviFrameRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// dwRate / dwScale samples make a second. A video sample is a frame.
struct AVISTREAMHEADER {
    FOURCC fccType;
    FOURCC fccHandler;
    uint32_t dwFlags;
    uint16_t wPriority;
    uint16_t wLanguage;
    uint32_t dwInitialFrames;
    uint32_t dwScale;
    uint32_t dwRate;
    uint32_t dwStart;
    uint32_t dwLength;
    uint32_t dwSuggestedBufferSize;
    uint32_t dwQuality;
    uint32_t dwSampleSize;  // 0: each chunk is one sample
    AviFrameRect rcFrame;
};
static_assert(sizeof(AVISTREAMHEADER) == 56);

struct AVIINDEXENTRY {
    FOURCC ckid;
    uint32_t dwFlags;
    uint32_t dwChunkOffset;  // of the chunk's id, from the type of "movi" or the start of the file
    uint32_t dwChunkLength;
};
static_assert(sizeof(AVIINDEXENTRY) == 16);

// Followed by its entries: red, green, blue and flags.
struct AVIPALCHANGE {
    uint8_t bFirstEntry;
    uint8_t bNumEntries;  // 0: 256
    uint16_t wFlags;
};
static_assert(sizeof(AVIPALCHANGE) == 4);

// The index of one stream's chunks in one form of a file over 1 GB, in an "ix00" chunk: a header
// and its entries. The index of those indexes in the stream's header ("indx") has the same header.
#pragma pack(push, 1)
struct FormIndexHeader {
    uint16_t wordsPerEntry;  // of 32 bits
    uint8_t subType;
    uint8_t type;  // 0: of indexes, 1: of chunks
    uint32_t entries;
    FOURCC chunkId;
    uint64_t baseOffset;  // of chunks; 0 in an index of indexes
    uint32_t reserved;
};
#pragma pack(pop)

struct FormIndexEntry {
    uint32_t dataOffset;
    uint32_t size : 31;
    uint32_t isDelta : 1;
};
static_assert(sizeof(FormIndexHeader) == 24 && sizeof(FormIndexEntry) == 8);

// "ix" and two digits of the stream.
constexpr bool IsFormIndex(FOURCC id) {
    return static_cast<uint16_t>(id) == static_cast<uint16_t>(FourCC("ix00"));
}

// The id of a data chunk is two digits for its stream and two letters for its type.
enum class AviChunkType : uint16_t {
    kUncompressedFrame = 'd' | 'b' << 8,
    kCompressedFrame = 'd' | 'c' << 8,
    kPaletteChange = 'p' | 'c' << 8,
    kSound = 'w' | 'b' << 8,
};

constexpr AviChunkType TypeOfChunk(FOURCC id) {
    return static_cast<AviChunkType>(id >> 16);
}

// -1 when the id does not begin with two hexadecimal digits (0 to 9, A to F).
constexpr int StreamOfChunk(FOURCC id) {
    const auto value = [](uint8_t digit) {
        if (digit >= '0' && digit <= '9') return digit - '0';
        return digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : -1;
    };
    const int high = value(id & 0xFF);
    const int low = value(id >> 8 & 0xFF);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

constexpr FOURCC MakeChunkId(int stream, AviChunkType type) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return kDigits[stream / 16] | kDigits[stream % 16] << 8 | static_cast<FOURCC>(type) << 16;
}
