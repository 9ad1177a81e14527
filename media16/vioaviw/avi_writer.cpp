#include "media16/vioaviw/avi_writer.h"

#include "platform/system/file.h"

namespace {

constexpr int64_t kSectorSize = 2048;
constexpr int kListHeaderSize = kChunkHeaderSize + sizeof(FOURCC);
constexpr int kVideoStream = 0;
constexpr FOURCC kAudioChunk = MakeChunkId(1, AviChunkType::kSound);
constexpr FOURCC kPaletteChunk = MakeChunkId(kVideoStream, AviChunkType::kPaletteChange);

bool HasRecordLists(const AviFileState& avi) {
    return avi.main.dwFlags & AVIF_ISINTERLEAVED;
}

// Fills up so that, after this many list headers, the next chunk starts a sector.
bool WriteFiller(const HMMIO& file, int listHeaders) {
    const MMCKINFO junk = mmioCreateChunk(file, kJunkChunk);
    const int64_t lead = int64_t{kListHeaderSize} * listHeaders;
    mmioSeek(file, (junk.dwDataOffset + lead + kSectorSize - 1) / kSectorSize * kSectorSize - lead);
    return mmioAscend(file, junk);
}

bool PadRecord(const AviFileState& avi) {
    return (avi.main.dwFlags & kAviRecordsNotPadded) || WriteFiller(avi.file, HasRecordLists(avi));
}

void WriteStreamList(const HMMIO& file, const AVISTREAMHEADER& header,
                     std::span<const uint8_t> format, std::span<const uint8_t> state) {
    const MMCKINFO list = mmioCreateChunk(file, FOURCC_LIST, kStreamList);
    mmioWriteChunk(file, kStreamHeaderChunk, BytesOf(header));
    mmioWriteChunk(file, kStreamFormatChunk, format);
    if (!state.empty()) mmioWriteChunk(file, kStreamStateChunk, state);
    mmioAscend(file, list);
}

bool WriteHeaderList(const AviFileState& avi) {
    const MMCKINFO list = mmioCreateChunk(avi.file, FOURCC_LIST, kHeaderList);
    mmioWriteChunk(avi.file, kMainHeaderChunk, BytesOf(avi.main));
    WriteStreamList(avi.file, avi.video, StoredBytes(avi.videoFormat), avi.compressorState);
    if (avi.audioFormat) WriteStreamList(avi.file, avi.audio, StoredBytes(*avi.audioFormat), {});
    WriteFiller(avi.file, HasRecordLists(avi) ? 2 : 1);
    return mmioAscend(avi.file, list);
}

// For the chunk that is written next.
void AddIndexEntry(AviFileState& avi, FOURCC id, uint32_t flags, size_t size) {
    const int64_t offset = mmioTell(avi.file) - avi.movie.dwDataOffset;
    avi.index.push_back({id, flags, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)});
}

bool WriteIndexedChunk(AviFileState& avi, FOURCC id, uint32_t flags,
                       std::span<const uint8_t> data) {
    AddIndexEntry(avi, id, flags, data.size());
    return mmioWriteChunk(avi.file, id, data);
}

bool WriteVideoChunks(AviFileState& avi, const VideoChunk& video) {
    if (!video.paletteChange.empty()) WriteIndexedChunk(avi, kPaletteChunk, 0, video.paletteChange);
    return WriteIndexedChunk(avi, MakeChunkId(kVideoStream, video.type),
                             video.isKeyFrame ? AVIIF_KEYFRAME : 0, video.data);
}

bool WriteRecordChunks(AviFileState& avi, const VideoChunk* video, std::span<const uint8_t> audio) {
    if (video && !WriteVideoChunks(avi, *video)) return false;
    if (!audio.empty() && !WriteIndexedChunk(avi, kAudioChunk, 0, audio)) return false;
    if (!video && audio.empty() && !mmioWriteChunk(avi.file, kAudioChunk, {})) return false;
    return PadRecord(avi);
}

uint32_t SizeSoFar(const HMMIO& file, const MMCKINFO& chunk) {
    return static_cast<uint32_t>(mmioTell(file) - chunk.dwDataOffset);
}

}  // namespace

bool WRITEAVIFILEHEADER(AviFileState& avi) {
    avi.form = mmioCreateChunk(avi.file, FOURCC_RIFF, kAviForm);
    const bool written = WriteHeaderList(avi);
    avi.movie = mmioCreateChunk(avi.file, FOURCC_LIST, kMovieList);
    return written;
}

bool WRITEAVIDATA(AviFileState& avi, const VideoChunk* video, std::span<const uint8_t> audio) {
    if (!HasRecordLists(avi)) return WriteRecordChunks(avi, video, audio);
    const size_t entry = avi.index.size();
    AddIndexEntry(avi, kRecordList, AVIIF_LIST, 0);
    const MMCKINFO list = mmioCreateChunk(avi.file, FOURCC_LIST, kRecordList);
    WriteRecordChunks(avi, video, audio);
    avi.index[entry].dwChunkLength = SizeSoFar(avi.file, list);
    return mmioAscend(avi.file, list);
}

bool WRITEPARTIALAUDIODATA(AviFileState& avi, std::span<const uint8_t> piece, bool isFirst,
                           bool isLast) {
    if (isFirst) {
        AddIndexEntry(avi, kAudioChunk, 0, 0);
        avi.partialAudio = mmioCreateChunk(avi.file, kAudioChunk);
    }
    if (!mmioWrite(avi.file, piece)) return false;
    avi.index.back().dwChunkLength = SizeSoFar(avi.file, avi.partialAudio);
    return !isLast || (mmioAscend(avi.file, avi.partialAudio) && PadRecord(avi));
}

bool WRITEAVIINDEX(AviFileState& avi) {
    mmioAscend(avi.file, avi.movie);
    mmioWriteChunk(
        avi.file, kIndexChunk,
        {reinterpret_cast<const uint8_t*>(avi.index.data()), std::span(avi.index).size_bytes()});
    return mmioAscend(avi.file, avi.form);
}

bool UPDATEAVIFILEHEADER(AviFileState& avi) {
    mmioSeek(avi.file, kListHeaderSize);
    return WriteHeaderList(avi);
}
