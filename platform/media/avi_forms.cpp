/*
 * Gathers an index entry for each chunk written to the current RIFF form and splits the file into
 * further forms when a record would not fit. For each record, Fits is asked first, NextForm runs
 * if it says no, and Add then notes the chunks. Closing a form turns the entries in current_ into
 * "ix" chunks and one superIndexes_ entry for each stream that had any. EndForms must therefore
 * come before the header parts are written, as it lists the last form. SetHeaderRoom must come
 * before NextForm, since the room starts at 0 and NextForm refuses whatever exceeds it.
 */
#include "platform/media/avi_forms.h"

#include <algorithm>

#include "platform/system/file.h"

namespace {

constexpr FOURCC kSuperIndexChunk = FourCC("indx");
constexpr FOURCC kExtendedHeaderList = FourCC("odml");
constexpr FOURCC kExtendedHeaderChunk = FourCC("dmlh");
constexpr int kListHeaderSize = kChunkHeaderSize + sizeof(FOURCC);
constexpr int64_t kSectorSize = 2048;
// What one record may add to the indexes: a record list, a palette change, a frame and a sound in
// "idx1", and two entries of the form's indexes.
constexpr int64_t kRecordIndexBytes = 4 * 16 + 2 * 8;

struct ExtendedHeader {
    uint32_t totalFrames;
    uint32_t future[61];
};
// The struct is written to the file byte for byte, so its size is part of the format: 4 + 61 * 4 =
// 248.
static_assert(sizeof(ExtendedHeader) == 248);

constexpr int64_t kFormIndexBase = kChunkHeaderSize + sizeof(FormIndexHeader);
constexpr int64_t kExtendedHeaderBytes =
    kListHeaderSize + kChunkHeaderSize + sizeof(ExtendedHeader);

std::optional<int64_t> testLimit;

int64_t FormLimit() {
    return testLimit.value_or(kAviFormLimit);
}

// Keeps the "ix" in the low two bytes and puts two hex digits above it, so stream 26 gives "ix1A".
// The stream must be below 256, or the first digit runs off the table.
FOURCC FormIndexId(int stream) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return (FourCC("ix00") & 0xFFFF) | FOURCC(kDigits[stream / 16]) << 16 |
           FOURCC(kDigits[stream % 16]) << 24;
}

template <typename Entry>
std::span<const uint8_t> BytesOfAll(std::span<const Entry> entries) {
    return {reinterpret_cast<const uint8_t*>(entries.data()), entries.size_bytes()};
}

// Checks the room left in the chunk before reading, so a record cut short by the chunk's end is
// never filled from what follows it.
template <typename Record>
bool ReadNext(const HMMIO& file, const MMCKINFO& chunk, Record& record) {
    return chunk.End() - mmioTell(file) >= static_cast<int64_t>(sizeof record) &&
           mmioReadAll(file, WritableBytesOf(record));
}

}  // namespace

std::optional<FormIndex> ReadFormIndex(const HMMIO& file, const MMCKINFO& chunk) {
    FormIndex index{};
    if (!ReadNext(file, chunk, index.header) || index.header.wordsPerEntry != 2) {
        return std::nullopt;
    }
    FormIndexEntry entry{};
    // The header's count is only an upper bound. A count of 1000 in a chunk with room for 3
    // entries yields 3, and nothing is allocated from the count itself.
    while (std::ssize(index.entries) < int64_t{index.header.entries} &&
           ReadNext(file, chunk, entry)) {
        index.entries.push_back(entry);
    }
    return index;
}

int64_t AviFormCapacity() {
    return testLimit.value_or(kAviFormCapacity);
}

void SetAviFormLimitForTesting(std::optional<int64_t> bytes) {
    testLimit = bytes ? std::optional(std::min(*bytes, kAviFormLimit)) : std::nullopt;
}

AviForms::AviForms(std::vector<uint32_t> sampleSizes)
    : sampleSizes_(std::move(sampleSizes)),
      current_(sampleSizes_.size()),
      superIndexes_(sampleSizes_.size()),
      ids_(sampleSizes_.size()),
      firstFormLengths_(sampleSizes_.size()) {}

uint32_t AviForms::FirstFormLength(int stream) const {
    // NextForm saves the first form's lengths because the running counts start again with each
    // form. Until then the running count is the answer. Lengths past 32 bits are held at the
    // maximum.
    const int64_t length = InFirstForm() ? current_[stream].samples : firstFormLengths_[stream];
    return static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX));
}

int64_t AviForms::FormIndexBytes() const {
    int64_t bytes = 0;
    // A stream without entries is counted too, though WriteFormIndexes skips it, so the sum may
    // exceed what is written but never falls short of it.
    for (const StreamIndex& stream : current_) {
        bytes += kFormIndexBase + std::ssize(stream.entries) * int64_t{sizeof(FormIndexEntry)};
    }
    return bytes;
}

bool AviForms::Fits(const HMMIO& file, const MMCKINFO& form, int64_t bytes,
                    size_t legacyEntries) const {
    // The "ix" indexes count even in the first form, because NextForm writes them there when the
    // file has to go on.
    int64_t end = mmioTell(file) + bytes + kRecordIndexBytes + FormIndexBytes();
    if (InFirstForm()) {
        end += kChunkHeaderSize + static_cast<int64_t>(legacyEntries * sizeof(AVIINDEXENTRY));
    }
    // The form is measured from its own id, which lies one chunk header before its data.
    return end - (form.dwDataOffset - kChunkHeaderSize) <= FormLimit();
}

void AviForms::Add(int stream, FOURCC id, int64_t position, size_t size, bool isKeyFrame) {
    StreamIndex& index = current_[stream];
    // This id is cleared with each form, while the one in ids_ is set once and names the stream in
    // its super index.
    if (index.entries.empty()) index.id = id;
    if (ids_[stream] == 0) ids_[stream] = id;
    // Points at the chunk's data, counted from the form's start, which WriteFormIndexes stores as
    // the base. With an 8-byte header, a chunk at 5000 in a form at 1000 gets 4008. Staying
    // relative to the form keeps the offset within 32 bits in a file of any length.
    const int64_t offset = position + kChunkHeaderSize - formStart_;
    index.entries.push_back({.dataOffset = static_cast<uint32_t>(offset),
                             .size = static_cast<uint32_t>(size),
                             .isDelta = isKeyFrame ? 0u : 1u});
    const uint32_t sampleSize = sampleSizes_[stream];
    // With a sample size of 4, a chunk of 4096 bytes adds 1024 samples.
    index.samples += sampleSize == 0 ? 1 : static_cast<int64_t>(size / sampleSize);
}

void AviForms::WriteFormIndexes(const HMMIO& file) {
    for (size_t stream = 0; stream < current_.size(); ++stream) {
        StreamIndex& index = current_[stream];
        if (index.entries.empty()) continue;
        // Taken before the chunk is created, so the super index points at the chunk's id; the size
        // below, taken after mmioAscend, thus includes the header.
        const int64_t offset = mmioTell(file);
        const MMCKINFO chunk = mmioCreateChunk(file, FormIndexId(static_cast<int>(stream)));
        const auto count = static_cast<uint32_t>(index.entries.size());
        mmioWrite(file, BytesOf(FormIndexHeader{.wordsPerEntry = 2,
                                                .type = 1,
                                                .entries = count,
                                                .chunkId = index.id,
                                                .baseOffset = static_cast<uint64_t>(formStart_)}));
        mmioWrite(file, BytesOfAll(std::span<const FormIndexEntry>(index.entries)));
        mmioAscend(file, chunk);
        superIndexes_[stream].push_back({offset, static_cast<uint32_t>(mmioTell(file) - offset),
                                         static_cast<uint32_t>(index.samples)});
        // Starts the next form's entries, id and sample count from nothing, so each super index
        // entry's duration covers one form only.
        index = {};
    }
}

bool AviForms::CloseForm(const HMMIO& file, const MMCKINFO& form, const MMCKINFO& movie,
                         std::span<const AVIINDEXENTRY> legacy) {
    // The "movi" list has to end first, since "idx1" is its sibling inside the form and not part
    // of it.
    mmioAscend(file, movie);
    if (InFirstForm()) mmioWriteChunk(file, kIndexChunk, BytesOfAll(legacy));
    return mmioAscend(file, form);
}

int64_t AviForms::HeaderBytes(size_t superEntries) const {
    return kExtendedHeaderBytes +
           static_cast<int64_t>(sampleSizes_.size()) *
               (kChunkHeaderSize + sizeof(FormIndexHeader)) +
           static_cast<int64_t>(superEntries * sizeof(SuperEntry));
}

int64_t AviForms::HeaderRoomFor(int64_t recordsStart, int64_t items, int64_t bytes,
                                int64_t largest) const {
    const int64_t all = bytes + items * kRecordIndexBytes;
    // Zero room also means that NextForm will refuse to extend such a file.
    if (recordsStart + all + kChunkHeaderSize <= FormLimit()) return 0;
    // Each form after the first is ended only when the next record would take it past the limit,
    // so it holds at least this much of the whole, and at least one record.
    const auto streams = static_cast<int64_t>(sampleSizes_.size());
    const int64_t formOverhead =
        2 * int64_t{kListHeaderSize} + kSectorSize + kChunkHeaderSize + streams * kFormIndexBase;
    const int64_t held = FormLimit() - formOverhead - (largest + kRecordIndexBytes);
    // Rounds up: if a form holds at least 1000 bytes, 2500 bytes need at most 3 later forms. When
    // the overhead leaves nothing to count on, one record for each form is the worst case.
    const int64_t later = held > 0 ? std::min(items, (all + held - 1) / held) : items;
    // The first, the later ones, and the one that NextForm looks ahead to.
    const int64_t forms = 1 + later + 1;
    return HeaderBytes(static_cast<size_t>(forms * streams));
}

bool AviForms::NextForm(const HMMIO& file, MMCKINFO& form, MMCKINFO& movie,
                        std::span<const AVIINDEXENTRY> legacy, int64_t bytes) {
    // Both limits are tested before anything is written, so after a refusal the current form is
    // still open and EndForms can close it. With two streams, one form already listed and chunks
    // of both in the current one, the count is 2 + 2 + 2 = 6.
    size_t entries = sampleSizes_.size();  // one for each stream in the next form, at most
    for (size_t stream = 0; stream < current_.size(); ++stream) {
        entries += superIndexes_[stream].size() + (current_[stream].entries.empty() ? 0 : 1);
    }
    const int64_t emptyForm = 2 * int64_t{kListHeaderSize} + bytes + kRecordIndexBytes +
                              static_cast<int64_t>(sampleSizes_.size()) * kFormIndexBase;
    if (HeaderBytes(entries) > headerRoom_ || emptyForm > FormLimit()) {
        limitReached_ = true;
        return false;
    }
    // Must precede WriteFormIndexes, which clears these counts.
    if (InFirstForm()) {
        for (size_t stream = 0; stream < current_.size(); ++stream) {
            firstFormLengths_[stream] = current_[stream].samples;
        }
    }
    // The indexes go inside "movi", so they are written while that list is still open. They also
    // need the old formStart_ as their base.
    WriteFormIndexes(file);
    const bool closed = CloseForm(file, form, movie, legacy);
    // Raised only after CloseForm, which writes "idx1" just while the first form is current.
    ++forms_;
    form = mmioCreateChunk(file, FOURCC_RIFF, kAviExtensionForm);
    formStart_ = form.dwDataOffset - kChunkHeaderSize;
    movie = mmioCreateChunk(file, FOURCC_LIST, kMovieList);
    return closed;
}

bool AviForms::EndForms(const HMMIO& file, const MMCKINFO& form, const MMCKINFO& movie,
                        std::span<const AVIINDEXENTRY> legacy) {
    // A file that never left its first form gets no "ix" chunks and keeps the plain layout.
    if (IsExtended()) WriteFormIndexes(file);
    return CloseForm(file, form, movie, legacy);
}

void AviForms::WriteSuperIndex(const HMMIO& file, int stream) const {
    if (!IsExtended()) return;
    const std::vector<SuperEntry>& entries = superIndexes_[stream];
    const MMCKINFO chunk = mmioCreateChunk(file, kSuperIndexChunk);
    // Four 32-bit words match a SuperEntry of 8 + 4 + 4 bytes, which is written as it lies in
    // memory. Changing that struct changes the file format.
    mmioWrite(file, BytesOf(FormIndexHeader{.wordsPerEntry = 4,
                                            .entries = static_cast<uint32_t>(entries.size()),
                                            .chunkId = ids_[stream]}));
    mmioWrite(file, BytesOfAll(std::span<const SuperEntry>(entries)));
    mmioAscend(file, chunk);
}

void AviForms::WriteExtendedHeader(const HMMIO& file, uint32_t totalFrames) const {
    if (!IsExtended()) return;
    const MMCKINFO list = mmioCreateChunk(file, FOURCC_LIST, kExtendedHeaderList);
    mmioWriteChunk(file, kExtendedHeaderChunk, BytesOf(ExtendedHeader{.totalFrames = totalFrames}));
    mmioAscend(file, list);
}
