/*
 * Writes an AVI file front to back: the header list, the "movi" list with its records, then the
 * index. AviFileState carries the open chunks, the index and the position where the headers end
 * from call to call. WRITEAVIFILEHEADER comes first, then WRITEAVIDATA for each record,
 * WRITEPARTIALAUDIODATA for sound after them, and WRITEAVIINDEX. UPDATEAVIFILEHEADER later
 * rewrites the headers in the same space. Before a record or a piece of sound is written, MakeRoom
 * checks that it fits the current form, and starts another if not.
 */
#include "media16/vioaviw/avi_writer.h"

#include <algorithm>

#include "platform/system/file.h"

namespace {

constexpr int64_t kSectorSize = 2048;
constexpr int kListHeaderSize = kChunkHeaderSize + sizeof(FOURCC);
constexpr int kVideoStream = 0;
constexpr int kAudioStream = 1;
constexpr FOURCC kAudioChunk = MakeChunkId(1, AviChunkType::kSound);
constexpr FOURCC kPaletteChunk = MakeChunkId(kVideoStream, AviChunkType::kPaletteChange);

bool HasRecordLists(const AviFileState& avi) {
    return avi.main.dwFlags & AVIF_ISINTERLEAVED;
}

int64_t RoundUp(int64_t value, int64_t step) {
    return (value + step - 1) / step * step;
}

bool WriteFillerTo(const HMMIO& file, int64_t end) {
    // The filler has a chunk header of its own, so the end must lie at least that far ahead.
    const MMCKINFO junk = mmioCreateChunk(file, kJunkChunk);
    mmioSeek(file, end);
    return mmioAscend(file, junk);
}

// Fills up so that, after this many list headers, the next chunk starts a sector.
bool WriteFiller(const HMMIO& file, int listHeaders) {
    const int64_t lead = int64_t{kListHeaderSize} * listHeaders;
    // From 5000 with one list header of 12 bytes: 5000 + 8 + 12 rounds up to 6144, so the filler
    // ends at 6132 and the header after it ends at 6144. A position already on a sector start gets
    // a whole sector of filler, because the filler's own header has to go somewhere.
    return WriteFillerTo(file,
                         RoundUp(mmioTell(file) + kChunkHeaderSize + lead, kSectorSize) - lead);
}

bool PadRecord(const AviFileState& avi) {
    return (avi.main.dwFlags & kAviRecordsNotPadded) || WriteFiller(avi.file, HasRecordLists(avi));
}

// The "movi" list's header, and that of the first record where records are lists.
int ListHeadersBeforeRecords(const AviFileState& avi) {
    return HasRecordLists(avi) ? 2 : 1;
}

void WriteStreamList(const AviFileState& avi, int stream, const AVISTREAMHEADER& header,
                     std::span<const uint8_t> format, std::span<const uint8_t> state) {
    const MMCKINFO list = mmioCreateChunk(avi.file, FOURCC_LIST, kStreamList);
    mmioWriteChunk(avi.file, kStreamHeaderChunk, BytesOf(header));
    mmioWriteChunk(avi.file, kStreamFormatChunk, format);
    if (!state.empty()) mmioWriteChunk(avi.file, kStreamStateChunk, state);
    avi.forms->WriteSuperIndex(avi.file, stream);
    mmioAscend(avi.file, list);
}

// RIFF pads a chunk to an even length without counting the pad byte in its size: 5 bytes take 8 +
// 6 = 14.
int64_t ChunkBytes(size_t size) {
    return kChunkHeaderSize + static_cast<int64_t>(size + size % 2);
}

// At most, with the record list and the filler.
int64_t RecordBytes(const size_t* videoBytes, size_t paletteChangeBytes, size_t audioBytes) {
    // The filler is at most its header and one byte less than a sector, so a header and a full
    // sector cover it.
    int64_t bytes = kListHeaderSize + kChunkHeaderSize + kSectorSize + ChunkBytes(audioBytes);
    if (videoBytes) bytes += ChunkBytes(paletteChangeBytes) + ChunkBytes(*videoBytes);
    return bytes;
}

// Where the headers end: where they always have, unless the forms of the bound need more room
// to be listed, which then takes whole sectors when the records start them.
int64_t HeaderEnd(const AviFileState& avi) {
    const int64_t lead = int64_t{kListHeaderSize} * ListHeadersBeforeRecords(avi);
    // With record lists the lead is 24, so the headers end at 2024 and the first chunk starts at
    // 2048; without them they end at 2036.
    const int64_t end = kSectorSize - lead;
    const AviWriteBound& bound = avi.bound;
    const auto records = static_cast<int64_t>(bound.records);
    const bool isTrailing = bound.trailingSound > 0;
    // With trailing sound the bound's soundBytes is the size of a piece after the records, so the
    // records are counted without sound.
    const int64_t record =
        RecordBytes(&bound.frameBytes, bound.paletteChangeBytes, isTrailing ? 0 : bound.soundBytes);
    const int64_t piece = isTrailing ? ChunkBytes(bound.soundBytes) + kSectorSize : 0;
    const int64_t room = avi.forms->HeaderRoomFor(
        end + lead, isTrailing ? 2 * records : records,
        records * record + static_cast<int64_t>(bound.trailingSound), std::max(record, piece));
    // Measured from the current position, so the main and stream headers must be written by now.
    // The extra chunk header is that of the filler which closes the list.
    const int64_t needed = mmioTell(avi.file) + room + kChunkHeaderSize;
    if (needed <= end) return end;
    if (room > 0 && (avi.main.dwFlags & kAviRecordsNotPadded)) return RoundUp(needed, 2);
    // The same alignment some sectors further on: 2100 needed with a lead of 24 gives 4096 - 24 =
    // 4072.
    return RoundUp(needed + lead, kSectorSize) - lead;
}

// The first time, it tells the forms how much the headers may grow.
bool WriteHeaderList(AviFileState& avi) {
    AviForms& forms = *avi.forms;
    MainAVIHeader main = avi.main;
    // Readers of the first form alone count its frames; the extended header counts all.
    if (forms.IsExtended()) main.dwTotalFrames = forms.FirstFormLength(kVideoStream);
    const MMCKINFO list = mmioCreateChunk(avi.file, FOURCC_LIST, kHeaderList);
    mmioWriteChunk(avi.file, kMainHeaderChunk, BytesOf(main));
    WriteStreamList(avi, kVideoStream, avi.video, StoredBytes(avi.videoFormat),
                    avi.compressorState);
    if (avi.audioFormat) {
        WriteStreamList(avi, kAudioStream, avi.audio, StoredBytes(*avi.audioFormat), {});
    }
    forms.WriteExtendedHeader(avi.file, avi.main.dwTotalFrames);
    // Zero marks the first pass. The second one keeps the stored end, as the "movi" list already
    // starts there and must not be overwritten.
    if (avi.headerEnd == 0) {
        avi.headerEnd = HeaderEnd(avi);
        // What the headers may still grow by, less the filler's header, so that the filler fits on
        // the second pass too.
        forms.SetHeaderRoom(avi.headerEnd - kChunkHeaderSize - mmioTell(avi.file));
    }
    WriteFillerTo(avi.file, avi.headerEnd);
    return mmioAscend(avi.file, list);
}

int64_t RecordBytes(const VideoChunk* video, std::span<const uint8_t> audio) {
    if (!video) return RecordBytes(nullptr, 0, audio.size());
    const size_t videoBytes = video->data.size();
    return RecordBytes(&videoBytes, video->paletteChange.size(), audio.size());
}

// Begins a new form when the current one has no room for this many bytes more.
bool MakeRoom(AviFileState& avi, int64_t bytes) {
    if (avi.forms->Fits(avi.file, avi.form, bytes, avi.index.size())) return true;
    // Ends the current form, so a chunk or record list must not be open here.
    if (!avi.forms->NextForm(avi.file, avi.form, avi.movie, avi.index, bytes)) return false;
    // The first record of the form starts a sector too.
    return (avi.main.dwFlags & kAviRecordsNotPadded) || WriteFiller(avi.file, HasRecordLists(avi));
}

// For the chunk that is written next. Only the first form has an "idx1".
void AddIndexEntry(AviFileState& avi, FOURCC id, uint32_t flags, size_t size) {
    if (!avi.forms->InFirstForm()) return;
    const int64_t offset = mmioTell(avi.file) - avi.movie.dwDataOffset;
    avi.index.push_back({id, flags, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)});
}

bool WriteIndexedChunk(AviFileState& avi, int stream, FOURCC id, uint32_t flags,
                       std::span<const uint8_t> data) {
    // Palette changes go into "idx1" alone; the forms are told only of frames and sound. Sound
    // chunks count as key frames there whatever their flags.
    if (TypeOfChunk(id) != AviChunkType::kPaletteChange) {
        avi.forms->Add(stream, id, mmioTell(avi.file), data.size(),
                       (flags & AVIIF_KEYFRAME) || stream != kVideoStream);
    }
    // Both indexes take the current file position as the chunk's start, so they are filled in
    // before the write moves it.
    AddIndexEntry(avi, id, flags, data.size());
    return mmioWriteChunk(avi.file, id, data);
}

bool WriteVideoChunks(AviFileState& avi, const VideoChunk& video) {
    // The palette change goes first, as it has to take effect before the frame that uses it.
    if (!video.paletteChange.empty()) {
        WriteIndexedChunk(avi, kVideoStream, kPaletteChunk, 0, video.paletteChange);
    }
    return WriteIndexedChunk(avi, kVideoStream, MakeChunkId(kVideoStream, video.type),
                             video.isKeyFrame ? AVIIF_KEYFRAME : 0, video.data);
}

bool WriteRecordChunks(AviFileState& avi, const VideoChunk* video, std::span<const uint8_t> audio) {
    if (video && !WriteVideoChunks(avi, *video)) return false;
    if (!audio.empty() && !WriteIndexedChunk(avi, kAudioStream, kAudioChunk, 0, audio)) {
        return false;
    }
    // A record with neither picture nor sound still gets an empty sound chunk.
    if (!video && audio.empty() && !mmioWriteChunk(avi.file, kAudioChunk, {})) return false;
    return PadRecord(avi);
}

uint32_t SizeSoFar(const HMMIO& file, const MMCKINFO& chunk) {
    return static_cast<uint32_t>(mmioTell(file) - chunk.dwDataOffset);
}

void BeginPartialAudio(AviFileState& avi) {
    // The entry is made before the chunk because it takes the current position as the start. Its
    // size of 0 is replaced as the pieces arrive.
    AddIndexEntry(avi, kAudioChunk, 0, 0);
    avi.partialAudio = mmioCreateChunk(avi.file, kAudioChunk);
}

bool EndPartialAudio(AviFileState& avi) {
    const MMCKINFO& chunk = avi.partialAudio;
    // The forms learn of this chunk only now that its length is known. The start is reckoned back
    // from the data to the chunk's header, and the size is taken before ascending moves the
    // position.
    avi.forms->Add(kAudioStream, kAudioChunk, chunk.dwDataOffset - kChunkHeaderSize,
                   SizeSoFar(avi.file, chunk), true);
    return mmioAscend(avi.file, chunk);
}

}  // namespace

bool WRITEAVIFILEHEADER(AviFileState& avi) {
    // One size for each stream, in stream order: 0 for video, then that of the sound if there is
    // any.
    std::vector<uint32_t> sampleSizes = {0};
    if (avi.audioFormat) sampleSizes.push_back(avi.audio.dwSampleSize);
    avi.forms.emplace(std::move(sampleSizes));
    avi.form = mmioCreateChunk(avi.file, FOURCC_RIFF, kAviForm);
    const bool written = WriteHeaderList(avi);
    // The header list has been filled up to headerEnd, so the "movi" list starts right there.
    avi.movie = mmioCreateChunk(avi.file, FOURCC_LIST, kMovieList);
    return written;
}

bool WRITEAVIDATA(AviFileState& avi, const VideoChunk* video, std::span<const uint8_t> audio) {
    // Room is made for the whole record at once, so that it does not straddle two forms.
    if (!MakeRoom(avi, RecordBytes(video, audio))) return false;
    if (!HasRecordLists(avi)) return WriteRecordChunks(avi, video, audio);
    // Remembers where the record's entry will be, as the entries of its chunks follow it. Past the
    // first form nothing is added, and the check below then leaves the index alone.
    const size_t entry = avi.index.size();
    AddIndexEntry(avi, kRecordList, AVIIF_LIST, 0);
    const MMCKINFO list = mmioCreateChunk(avi.file, FOURCC_LIST, kRecordList);
    WriteRecordChunks(avi, video, audio);
    if (entry < avi.index.size()) avi.index[entry].dwChunkLength = SizeSoFar(avi.file, list);
    return mmioAscend(avi.file, list);
}

bool WRITEPARTIALAUDIODATA(AviFileState& avi, std::span<const uint8_t> piece, bool isFirst,
                           bool isLast) {
    // A chunk too long for its form goes on as another in the next.
    const int64_t bytes = ChunkBytes(piece.size()) + kSectorSize;
    const bool fits = avi.forms->Fits(avi.file, avi.form, bytes, avi.index.size());
    // The open chunk must be closed before MakeRoom can end its form. The piece then begins a new
    // chunk in the next one.
    if (!isFirst && !fits) EndPartialAudio(avi);
    if (isFirst || !fits) {
        if (!MakeRoom(avi, bytes)) return false;
        BeginPartialAudio(avi);
    }
    if (!mmioWrite(avi.file, piece)) return false;
    if (avi.forms->InFirstForm()) {
        // Between pieces no other entry is added, so the last one is still this chunk's. Updating
        // it each time keeps it right wherever the chunk ends.
        avi.index.back().dwChunkLength = SizeSoFar(avi.file, avi.partialAudio);
    }
    return !isLast || (EndPartialAudio(avi) && PadRecord(avi));
}

bool WRITEAVIINDEX(AviFileState& avi) {
    return avi.forms->EndForms(avi.file, avi.form, avi.movie, avi.index);
}

bool UPDATEAVIFILEHEADER(AviFileState& avi) {
    // Goes to just after the RIFF header and form type, where the header list begins. The file
    // position is left at the end of the headers afterwards, not at the end of the file.
    mmioSeek(avi.file, kListHeaderSize);
    return WriteHeaderList(avi);
}

bool AviLimitReached(const AviFileState& avi) {
    return avi.forms && avi.forms->LimitReached();
}
