// What the Scratch Pad decides apart from its window: the sections, the jumps, the time code and
// the rate that it shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "include/source_info.h"
#include "mpeg/videodec/gop_index.h"

// Sorts the sections by their first frame and joins those that overlap or touch. Every frame that
// a section held before is held afterwards. Gives the new count.
int MergeSections(std::span<Section> sections, int count);
bool IsFrameInSection(std::span<const Section> sections, int32_t frame);

// A tenth of the file for an AVI; the next group's start for an MPEG (its last frame after the
// last group).
int32_t JumpForward(const GopIndex* index, int32_t current, int32_t frameCount);
// A tenth back for an AVI. For an MPEG: inside a group to its start, from a group's start to the
// previous one, and from the last group on to the start of the one before it.
int32_t JumpBackward(const GopIndex* index, int32_t current, int32_t frameCount);

struct PreviewRate {
    float exact = 1;  // cut to hundredths
    int whole = 1;    // for the time code
};
PreviewRate MakePreviewRate(uint32_t rate, uint32_t scale);

// "hh:mm:ss:ff".
std::string FormatFrameTime(int32_t frame, int wholeRate);

// The group from which each section's decoding starts.
void StoreSectionGops(const GopIndex& index, std::span<const Section> sections,
                      std::span<GopIndexEntry> starts);
