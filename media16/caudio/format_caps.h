// What the formats of an audio format tag offer, for the audio format controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/media_records.h"

// False, and nothing written, for a tag that no codec writes.
bool GETACMFORMAT2(uint16_t tag, AcmFormatCaps& caps);

struct ListedTag {
    uint16_t tag;
    std::string name;
};
// The tags that codecs read and write, PCM aside, in the order of the codecs.
std::vector<ListedTag> ListCodecTags();
