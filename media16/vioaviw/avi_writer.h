// The AVI save's RIFF writer. It lays a file out for playback from CD-ROM: the first chunk, and
// with padding every record, starts a sector.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/avi_forms.h"
#include "platform/media/dib_format.h"
#include "platform/media/mmio.h"
#include "platform/media/wave_format.h"

// A flag of the main header.
constexpr uint32_t kAviRecordsNotPadded = 0x400;

// The most that a save will write, known before its header. A file that may go past its first
// form gets room in the header to list all the forms of that much.
struct AviWriteBound {
    uint64_t records = 0;
    size_t frameBytes = 0;          // of the largest video chunk
    size_t paletteChangeBytes = 0;  // of the largest palette change; 0 when there are none
    size_t soundBytes = 0;          // of the most sound in a record, or in a piece after them
    uint64_t trailingSound = 0;     // bytes of the sound after the records
};

struct AviFileState {
    // The caller's to fill before the header is written. It may change their values, though not
    // their sizes, until the header is updated.
    HMMIO file;
    MainAVIHeader main{};
    AVISTREAMHEADER video{};
    DibFormat videoFormat;
    std::vector<uint8_t> compressorState;
    AVISTREAMHEADER audio{};
    std::optional<WaveFormat> audioFormat;
    AviWriteBound bound;

    // The writer's.
    MMCKINFO form;
    MMCKINFO movie;
    MMCKINFO partialAudio;
    std::vector<AVIINDEXENTRY> index;  // of the first form
    std::optional<AviForms> forms;
    int64_t headerEnd = 0;  // where the "movi" list starts, once known
};

struct VideoChunk {
    std::span<const uint8_t> paletteChange;  // may be empty
    std::span<const uint8_t> data;
    AviChunkType type;
    bool isKeyFrame;
};

// After one of these has failed, all fail. A file goes on past its first form as AviForms tells.
[[nodiscard]] bool WRITEAVIFILEHEADER(AviFileState& avi);
// One record. Without video it is one of the initial ones, which hold only the leading sound.
[[nodiscard]] bool WRITEAVIDATA(AviFileState& avi, const VideoChunk* video,
                                std::span<const uint8_t> audio);
// One audio chunk after the records, in as many pieces as it takes.
[[nodiscard]] bool WRITEPARTIALAUDIODATA(AviFileState& avi, std::span<const uint8_t> piece,
                                         bool isFirst, bool isLast);
// Ends the records with their index, and the file after it.
[[nodiscard]] bool WRITEAVIINDEX(AviFileState& avi);
[[nodiscard]] bool UPDATEAVIFILEHEADER(AviFileState& avi);
// Whether the last failure was the file reaching a limit of the format, rather than of the disk.
bool AviLimitReached(const AviFileState& avi);
