/*
 * Keeps a list of frame sections in order, works out where a jump lands, and turns rates and frame
 * numbers into displayable values. The functions hold no state between calls; they work on the
 * spans and the group index handed to them. MergeSections puts the sections into the form that the
 * frame test relies on, with first not above last. The jumps take a null index to mean a file
 * without groups.
 */
#include "app/dialogs/scratch_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int MergeSections(std::span<Section> sections, int count) {
    // The count is clamped to the span, so a negative or oversized one cannot reach outside it.
    const auto used =
        sections.first(static_cast<size_t>(std::clamp(count, 0, int(sections.size()))));
    for (Section& section : used) {
        if (section.first > section.last) std::swap(section.first, section.last);
    }
    // The order by first frame lets the loop below compare each section with only the last one
    // kept.
    std::ranges::sort(used, [](const Section& a, const Section& b) {
        return a.first != b.first ? a.first < b.first : a.last < b.last;
    });
    // A section that shares a frame with the one before joins it, so a section of one frame, or
    // one that begins where another ends, is never dropped.
    int merged = 0;
    // Merging in place works because the write position never passes the read position. {30,40},
    // {10,20}, {20,25} become {10,25}, {30,40} and give 2; {10,20} and {21,30} share no frame and
    // stay apart. Entries past the returned count are leftovers.
    for (const Section& section : used) {
        if (merged > 0 && section.first <= used[merged - 1].last) {
            used[merged - 1].last = std::max(used[merged - 1].last, section.last);
        } else {
            used[merged++] = section;
        }
    }
    return merged;
}

bool IsFrameInSection(std::span<const Section> sections, int32_t frame) {
    return std::ranges::any_of(sections, [frame](const Section& section) {
        return section.first <= frame && frame <= section.last;
    });
}

namespace {

// The first group whose first picture satisfies the test, or the end.
template <typename Test>
size_t FirstGroup(const GopIndex& index, Test test) {
    const auto found = std::ranges::find_if(
        index.entries, [&](const GopIndexEntry& entry) { return test(entry.firstPicture); });
    return static_cast<size_t>(found - index.entries.begin());
}

}  // namespace

int32_t JumpForward(const GopIndex* index, int32_t current, int32_t frameCount) {
    const int32_t last = std::max(frameCount - 1, 0);
    if (index == nullptr) return std::min(current + frameCount / 10, last);
    const size_t next = FirstGroup(*index, [current](int32_t first) { return first > current; });
    if (next == index->entries.size()) return last;
    return std::min(index->entries[next].firstPicture, last);
}

int32_t JumpBackward(const GopIndex* index, int32_t current, int32_t frameCount) {
    if (index == nullptr) return std::max(current - frameCount / 10, 0);
    const size_t count = index->entries.size();
    // With groups at 0, 15 and 30, frame 20 finds the group at 30 and steps back to 15, while
    // frame 15 finds itself and goes to 0. Frame 35 finds none, so two groups back from the end
    // gives 15 as well.
    const size_t k = FirstGroup(*index, [current](int32_t first) { return first >= current; });
    size_t target = 0;
    if (k == count) {
        if (k == 0) return 0;
        target = k >= 2 ? k - 2 : k - 1;
    } else {
        if (k == 0) return 0;
        target = k - 1;
    }
    return std::max(index->entries[target].firstPicture, 0);
}

PreviewRate MakePreviewRate(uint32_t rate, uint32_t scale) {
    if (rate == 0 || scale == 0) return {};
    float exact = static_cast<float>(rate) / static_cast<float>(scale);
    // 30000/1001 is cut to 29.97, and the whole rate rounds to 30. A rate under one half would
    // round to 0, so the whole rate is held at 1 or more.
    exact = std::trunc(exact * 100.0f) * 0.01f;
    const int whole = static_cast<int>(exact + 0.5f);
    return {exact, std::max(whole, 1)};
}

std::string FormatFrameTime(int32_t frame, int wholeRate) {
    // The floor of 1 keeps the divisions below from dividing by zero. Frame 2000 at 30 gives
    // 00:01:06:20.
    const int rate = std::max(wholeRate, 1);
    const int32_t frames = frame % rate;
    const int32_t seconds = frame / rate;
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, frames);
    return text;
}

void StoreSectionGops(const GopIndex& index, std::span<const Section> sections,
                      std::span<GopIndexEntry> starts) {
    // The shorter span ends the loop; starts beyond the last section keep their old values.
    for (size_t s = 0; s < sections.size() && s < starts.size(); ++s) {
        starts[s] = FindGopEntry(index, sections[s].first);
    }
}
