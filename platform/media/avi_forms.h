// How a written AVI file goes on past its first form. A file stays in one "AVI " form, written as
// it always was, for as long as that form keeps within the limit. Past it the file goes on in
// "AVIX" forms; each form's "movi" list then ends with an index of every stream's chunks in it
// ("ix00", "ix01", ...), each stream's header lists where those are ("indx"), and an extended
// main header ("odml") counts the frames of all the forms. The first form keeps its "idx1" for
// the chunks it holds, for readers that know no other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/mmio.h"

// What every form keeps within, header to end.
constexpr int64_t kAviFormLimit = int64_t{1} << 30;
// The most that a form can hold at all, for a file that is written as one: its size is 32 bits.
constexpr int64_t kAviFormCapacity = UINT32_MAX;
int64_t AviFormCapacity();
// Files of several forms, and forms that are full, made small: both of the above become `bytes`
// (at most kAviFormLimit) until they are given back with nullopt.
void SetAviFormLimitForTesting(std::optional<int64_t> bytes);

// A form's index of one stream's chunks ("ix00"), read from where `chunk` begins: as many of its
// entries as the chunk holds. Nothing when it is not an index of two-word entries.
struct FormIndex {
    FormIndexHeader header;
    std::vector<FormIndexEntry> entries;
};
std::optional<FormIndex> ReadFormIndex(const HMMIO& file, const MMCKINFO& chunk);

class AviForms {
  public:
    // Of each stream in order: the bytes of a sample, or 0 when each chunk is one.
    explicit AviForms(std::vector<uint32_t> sampleSizes);

    bool IsExtended() const { return forms_ > 1; }
    bool InFirstForm() const { return forms_ == 1; }
    // Set when a write failed for a limit of the format rather than of the disk.
    bool LimitReached() const { return limitReached_; }

    // Whether `bytes` more (the chunks of a record with their headers and filler) keep the form
    // within its limit, with its indexes and the first form's "idx1" of `legacyEntries`.
    bool Fits(const HMMIO& file, const MMCKINFO& form, int64_t bytes, size_t legacyEntries) const;
    // A chunk of the current form, written at `position` (where its id is).
    void Add(int stream, FOURCC id, int64_t position, size_t size, bool isKeyFrame);
    // The frames or samples of the stream in the first form.
    uint32_t FirstFormLength(int stream) const;

    // Ends the form (its indexes once extended, "movi", in the first form "idx1" of the entries,
    // the form) and begins the next with its "movi" list. Fails at a limit: no more forms can be
    // listed, or the record of `bytes` would not fit even an empty one.
    bool NextForm(const HMMIO& file, MMCKINFO& form, MMCKINFO& movie,
                  std::span<const AVIINDEXENTRY> legacy, int64_t bytes);
    // Ends the last form the same way.
    bool EndForms(const HMMIO& file, const MMCKINFO& form, const MMCKINFO& movie,
                  std::span<const AVIINDEXENTRY> legacy);

    // In the header, once extended: the index of a stream's indexes, at the end of its "strl";
    // nothing before. The header keeps room for it (SetHeaderRoom).
    void WriteSuperIndex(const HMMIO& file, int stream) const;
    // In "hdrl" after the streams; nothing unless extended.
    void WriteExtendedHeader(const HMMIO& file, uint32_t totalFrames) const;
    // How many bytes these two may take in the header; a form that would need more is refused.
    void SetHeaderRoom(int64_t bytes) { headerRoom_ = bytes; }
    // The room that they need in a header whose records start at `recordsStart`, so that it can
    // list every form of `items` records (or pieces of a chunk) that take at most `bytes` in all,
    // none more than `largest`, with their headers and filler. 0 when all of them fit the first.
    int64_t HeaderRoomFor(int64_t recordsStart, int64_t items, int64_t bytes,
                          int64_t largest) const;

  private:
    struct SuperEntry {
        int64_t offset;  // of the "ix" chunk
        uint32_t size;
        uint32_t duration;
    };
    struct StreamIndex {
        FOURCC id = 0;                        // of the form's first chunk
        std::vector<FormIndexEntry> entries;  // offsets from the form's start
        int64_t samples = 0;
    };

    int64_t FormIndexBytes() const;
    void WriteFormIndexes(const HMMIO& file);
    bool CloseForm(const HMMIO& file, const MMCKINFO& form, const MMCKINFO& movie,
                   std::span<const AVIINDEXENTRY> legacy);
    // What the two header parts take with this many entries of the streams' indexes.
    int64_t HeaderBytes(size_t superEntries) const;

    std::vector<uint32_t> sampleSizes_;
    std::vector<StreamIndex> current_;
    std::vector<std::vector<SuperEntry>> superIndexes_;
    std::vector<FOURCC> ids_;  // of each stream's first chunk
    std::vector<int64_t> firstFormLengths_;
    int64_t formStart_ = 0;
    int forms_ = 1;
    int64_t headerRoom_ = 0;
    bool limitReached_ = false;
};
