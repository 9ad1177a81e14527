/*
 * Moves option values between the selected files and the controls of four pages, through one page
 * block per file type held in PageState. MergeSelection goes first: it records the list positions
 * of the selected files and folds their blocks into the page blocks, with a marker where files
 * differ. The Fill functions turn those blocks into control states. CommitPageSettings sends the
 * controls back through the Read functions, which parse and check them into the same blocks, and
 * then has the Apply functions copy the unmarked fields into the files. The recorded positions are
 * plain indexes, so a list that changes needs a new merge first.
 */
#include "app/option_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/option_fields.h"
#include "app/string_table.h"
#include "platform/system/text.h"

namespace {

constexpr int kWavFields = 3;
// Frame rates are kept as thousandths over this scale, so 29.97 is stored as rate 29970, scale
// 1000.
constexpr int32_t kFpsScale = 1000;

// The leading 32-bit fields of a block, by number.
template <typename Block>
int32_t& Field(Block& block, int index) {
    // Index counts 4-byte steps from the start of the block, so the order and width of the leading
    // members of each options struct are part of the contract. Moving a member silently redirects
    // the number lists used by the merge, read and apply functions.
    return reinterpret_cast<int32_t*>(&block)[index];
}
// The read-only form copies the value out, so callers get a snapshot and not a reference into the
// block.
template <typename Block>
int32_t Field(const Block& block, int index) {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&block) + 4 * index, sizeof value);
    return value;
}

// Subtracting one lines the source types up with PageType, so that one index serves both selection
// and the merge flags: 0 AVI, 1 WAV, 2 MPEG, 3 MP2.
size_t TypeIndex(SourceType type) {
    return static_cast<size_t>(type) - 1;
}

template <typename Blocks>
const Blocks& BlocksOf(const SourceList& list, int position) {
    // std::get throws if the entry holds another type's blocks. MergeSelection sorts positions by
    // entry type, and the callers pair each selection with its own block type.
    return std::get<Blocks>(list[position].blocks);
}

// The first file's value, or the marker where another differs.
template <typename Blocks, typename Value, typename Get>
Value Merged(const SourceList& list, const std::vector<int>& selection, Get get, Value marker) {
    // The selection must not be empty, since front() is read before the loop. Widths 320, 320, 352
    // give the marker at the third file; a single file gives its own value.
    const Value first = get(BlocksOf<Blocks>(list, selection.front()));
    for (const int position : selection) {
        if (get(BlocksOf<Blocks>(list, position)) != first) return marker;
    }
    return first;
}

// Only the listed fields of the page block are written; whatever else it holds stays from before.
template <typename Blocks, typename Block>
void MergeFields(const SourceList& list, const std::vector<int>& selection, Block& page,
                 std::initializer_list<int> fields) {
    for (const int index : fields) {
        Field(page, index) = Merged<Blocks>(
            list, selection, [index](const Blocks& b) { return Field(b.options, index); }, kMixed);
    }
}

// WAVEFORMATEX mixes 16-bit and 32-bit members, so it can't go through the numbered 32-bit fields.
// Four members are merged one by one, each with a marker of its own width; the other members of
// the page's format are left as they were.
void MergeFormat(const SourceList& list, const std::vector<int>& selection, WAVEFORMATEX& page,
                 auto formatOf) {
    const auto get = [&](auto member, auto marker) {
        using Value = decltype(marker);
        // Value takes the marker's type, so a 16-bit member is compared with and replaced by
        // 0xFFFF, not a 32-bit -1.
        Value first{};
        bool mixed = false;
        for (const int position : selection) {
            const WAVEFORMATEX format = formatOf(list[position]);
            const Value value = format.*member;
            if (position == selection.front()) {
                first = value;
            } else if (value != first) {
                mixed = true;
            }
        }
        return mixed ? marker : first;
    };
    page.wFormatTag = get(&WAVEFORMATEX::wFormatTag, kMixed16);
    page.nSamplesPerSec = get(&WAVEFORMATEX::nSamplesPerSec, static_cast<uint32_t>(kMixed));
    page.nChannels = get(&WAVEFORMATEX::nChannels, kMixed16);
    page.wBitsPerSample = get(&WAVEFORMATEX::wBitsPerSample, kMixed16);
}

// One differing member is enough to make the whole format unusable as a unit, which is why callers
// test this before copying or offering it.
bool FormatIsMixed(const WAVEFORMATEX& format) {
    return format.wFormatTag == kMixed16 || format.nChannels == kMixed16 ||
           format.nSamplesPerSec == static_cast<uint32_t>(kMixed) ||
           format.wBitsPerSample == kMixed16;
}

std::string NumberOrEmpty(int32_t value) {
    return value == kMixed ? std::string() : Format("%d", value);
}

bool ProportionsDiffer(int32_t width, int32_t height, int32_t firstWidth, int32_t firstHeight) {
    // Cross-multiplying avoids division and rounding: 320x240 against 160x120 gives 320*120 =
    // 240*160 = 38400, so the proportions agree. The 64-bit product keeps large sizes from
    // overflowing.
    return int64_t{width} * firstHeight != int64_t{height} * firstWidth;
}

// The bounds are kept for the message text as well as the control, so they are in the unit the
// user typed, which need not be the unit that was checked.
void Reject(PageState& pages, int control, int32_t minimum, int32_t maximum) {
    pages.failing = {control, minimum, maximum};
}

// Signed comparison: the marker passes.
bool OutsideSigned(int32_t value, int32_t minimum, int32_t maximum) {
    return value != kMixed && (value < minimum || value > maximum);
}

// Unsigned comparison: the marker passes, kFieldNotANumber fails every range.
bool OutsideUnsigned(int32_t value, int32_t minimum, int32_t maximum) {
    if (value == kMixed) return false;
    // As unsigned, a negative value becomes huge and fails the upper bound: -5 turns into
    // 4294967291. The marker is -1 and would fail too, hence the earlier return.
    const auto v = static_cast<uint32_t>(value);
    return v < static_cast<uint32_t>(minimum) || v > static_cast<uint32_t>(maximum);
}

// A mixed layer checks neither button but still needs a label, and takes the one for layer 1.
void FillLayer(int32_t layer, bool& layer1, bool& layer2, int& label) {
    layer1 = layer == 1;
    layer2 = layer == 2;
    label = layer == 2 ? kStrBitrateLayer2 : kStrBitrateLayer1;
}

// With neither button checked the answer is the marker, so applying the page leaves the files' own
// choice alone.
int32_t RadioValue(bool first, bool second, int32_t firstValue, int32_t secondValue) {
    if (first) return firstValue;
    if (second) return secondValue;
    return kMixed;
}

}  // namespace

MergeResult MergeSelection(const SourceList& list, PageState& pages) {
    MergeResult result;
    const auto selected = std::ranges::count_if(list, &SourceEntry::selected);
    // Exactly 100 selected files are accepted, 101 are not. The test comes before the selections
    // are cleared, so a refusal leaves the earlier page state whole.
    if (static_cast<size_t>(selected) > kMaxPageSelection) {
        result.tooMany = true;
        return result;
    }
    for (auto& selection : pages.selection) selection.clear();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const SourceEntry& entry = list[i];
        // An entry still holding the variant's first alternative has no options to merge and is
        // left out, even though it counts towards the limit above.
        if (entry.selected && entry.type != SourceType::kUnsupported && entry.blocks.index() != 0) {
            pages.selection[TypeIndex(entry.type)].push_back(i);
        }
    }

    if (const auto& avi = pages.selection[0]; !avi.empty()) {
        // Page blocks are only rewritten for types that have a selection; the others keep their
        // last contents and are ignored through their empty selection.
        MergeFields<AviSource>(list, avi, pages.avi, {5, 6, 7, 0, 1, 2, 3, 4});
        const AviFileInfo& first = BlocksOf<AviSource>(list, avi.front()).info;
        pages.aviReferenceWidth = first.width;
        pages.aviReferenceHeight = first.height;
        unsigned& flags = result.flags[0];
        // The flags gather over the whole selection: a single AVI file with sound sets the audio
        // flag, and a single one whose sound is not mono sets the other.
        for (const int position : avi) {
            const AviFileInfo& info = BlocksOf<AviSource>(list, position).info;
            if (ProportionsDiffer(info.width, info.height, first.width, first.height)) {
                flags |= kFlagProportionsDiffer;
            }
            if (info.audioTag != 0) flags |= kFlagAviHasAudio;
            if (info.audioTag != 0 && info.audioChannels != 1) flags |= kFlagNotMono;
        }
    }
    if (const auto& wav = pages.selection[1]; !wav.empty()) {
        MergeFields<WavSource>(list, wav, pages.wav, {0, 1, 2});
        for (const int position : wav) {
            if (BlocksOf<WavSource>(list, position).info.channels != 1)
                result.flags[1] |= kFlagNotMono;
        }
    }
    if (const auto& mpeg = pages.selection[2]; !mpeg.empty()) {
        const MpegSource& first = BlocksOf<MpegSource>(list, mpeg.front());
        MergeFields<MpegSource>(list, mpeg, pages.mpeg,
                                {0, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 12, 13, 14, 16});
        MergeFormat(list, mpeg, pages.mpeg.audio.format, [](const SourceEntry& e) {
            return std::get<MpegSource>(e.blocks).options.audio.format;
        });
        // When the four merged members agree, the first file's whole audio block is taken,
        // including the bytes that follow the header. This has to come after MergeFormat, which
        // fills in only those four.
        if (!FormatIsMixed(pages.mpeg.audio.format)) pages.mpeg.audio = first.options.audio;
        pages.mpegReferenceWidth = first.info.width;
        pages.mpegReferenceHeight = first.info.height;
        unsigned& flags = result.flags[2];
        // Starts from no audio and is cleared by the first file that has channels, so the flag
        // survives only if every selected MPEG file is silent.
        flags |= kFlagNoAudio;
        for (const int position : mpeg) {
            const MpegFileInfo& info = BlocksOf<MpegSource>(list, position).info;
            if (info.audio.channels != 0) flags &= ~unsigned{kFlagNoAudio};
            if (ProportionsDiffer(info.width, info.height, first.info.width, first.info.height)) {
                flags |= kFlagProportionsDiffer;
            }
        }
    }
    if (const auto& mp2 = pages.selection[3]; !mp2.empty()) {
        // A single file gives its complete options. Several files give only the four merged format
        // members.
        if (mp2.size() == 1) {
            pages.mp2 = BlocksOf<Mp2Source>(list, mp2.front()).options;
        } else {
            MergeFormat(list, mp2, pages.mp2.format, [](const SourceEntry& e) {
                return std::get<Mp2Source>(e.blocks).options.format;
            });
        }
    }
    return result;
}

AviPageControls FillAviToMpegPage(const PageState& pages, unsigned flags) {
    const AviToMpegOptions& page = pages.avi;
    AviPageControls c;
    c.frameRate = page.frameRateIndex;
    c.keepAspectEnabled = (flags & kFlagProportionsDiffer) == 0;
    // Files of different proportions have no common ratio to keep, so the box is cleared as well
    // as disabled, while the stored preference in pages stays for a later selection.
    c.keepAspect = c.keepAspectEnabled && pages.aviKeepAspect;
    c.width = NumberOrEmpty(page.width);
    c.height = NumberOrEmpty(page.height);
    c.dataRate = NumberOrEmpty(page.dataRate);
    FillLayer(page.layer, c.layer1, c.layer2, c.bitRateLabel);
    c.stereo = page.jointStereo == 0;
    c.jointStereo = page.jointStereo == 1;
    c.bitRate = NumberOrEmpty(page.bitRate);
    c.layerEnabled = (flags & kFlagAviHasAudio) != 0;
    // The mode choice needs sound that is not mono in at least one file, and NotMono is set for
    // AVI files only along with the audio flag.
    c.modeEnabled = (flags & kFlagAviHasAudio) != 0 && (flags & kFlagNotMono) != 0;
    return c;
}

WavPageControls FillWavToMp2Page(const PageState& pages, unsigned flags) {
    const WavToMp2Options& page = pages.wav;
    WavPageControls c;
    FillLayer(page.layer, c.layer1, c.layer2, c.bitRateLabel);
    c.stereo = page.jointStereo == 0;
    c.jointStereo = page.jointStereo == 1;
    c.bitRate = NumberOrEmpty(page.bitRate);
    c.modeEnabled = (flags & kFlagNotMono) != 0;
    return c;
}

MpegPageControls FillMpegToAviPage(PageState& pages, unsigned flags) {
    MpegToAviOptions& page = pages.mpeg;
    MpegPageControls c;
    if (page.packedRate != kMixed) {
        // The packed value holds the rate in the upper 16 bits and the scale in the lower 16.
        // 1638401000 splits into 25000 and 1000 and shows "25"; 29970 over 1000 shows "29.97". The
        // cast to unsigned keeps the shift from dragging a sign bit down.
        const auto rate = static_cast<int32_t>(static_cast<uint32_t>(page.packedRate) >> 16);
        const int32_t scale = page.packedRate & 0xFFFF;
        if (scale != 0 && rate % scale == 0) {
            c.frameRate = Format("%d", rate / scale);
        } else if (scale != 0) {
            c.frameRate = Format("%3.2f", static_cast<double>(rate) / scale);
        }
    }
    c.keepAspectEnabled = (flags & kFlagProportionsDiffer) == 0;
    c.keepAspect = c.keepAspectEnabled && pages.mpegKeepAspect;
    c.audioEnabled = (flags & kFlagNoAudio) == 0;
    c.width = NumberOrEmpty(page.width);
    c.height = NumberOrEmpty(page.height);
    c.interleave = page.interleave == 1;
    c.packEvery = NumberOrEmpty(page.packEvery);
    c.targetDrive = page.targetDrive;
    // May write a data rate into the page block, which is why this filler takes pages by non-const
    // reference. It must run before the data rate text and the limit box are set below, as both
    // replace what it put there. A mixed drive is handled as the custom one, though the list
    // itself shows no choice.
    SetTargetDrive(c, page, page.targetDrive == kMixed ? kCustomDrive : page.targetDrive);
    c.dataRate = NumberOrEmpty(page.dataRate);
    c.rateLimit = page.rateLimit == 1 || page.targetDrive != kCustomDrive;
    c.pad = page.pad == 1;
    return c;
}

Mp2PageControls FillMp2ToWavPage(const PageState& pages) {
    const WAVEFORMATEX& format = pages.mp2.format;
    Mp2PageControls c;
    c.mono.checked = format.nChannels == 1;
    c.stereo.checked = format.nChannels == 2;
    const uint32_t rate = format.nSamplesPerSec;
    c.rate11.checked = rate == 11025;
    c.rate22.checked = rate == 22050;
    c.rate44.checked = rate == 44100;
    // A rate that is neither standard nor mixed goes to the user field in kHz. The three-digit
    // padding matters: 8050 must read "8.050", not "8.50".
    if (!c.rate11.checked && !c.rate22.checked && !c.rate44.checked &&
        rate != static_cast<uint32_t>(kMixed)) {
        c.rateUser.checked = true;
        c.userRate = Format("%u.%03u", rate / 1000, rate % 1000);
    }
    const uint16_t bits = format.wBitsPerSample;
    c.bits8.checked = bits == 8;
    c.bits16.checked = bits == 16;
    c.bitsOther.checked = bits != 8 && bits != 16 && bits != kMixed16;
    // A mixed or unknown tag shows PCM.
    const uint16_t tag = format.wFormatTag == kMixed16 ? WAVE_FORMAT_PCM : format.wFormatTag;
    const auto found = std::ranges::find(pages.formatTags, tag);
    // A tag that is not in the list falls back to position 0.
    c.format =
        found == pages.formatTags.end() ? 0 : static_cast<int>(found - pages.formatTags.begin());
    return c;
}

bool ReadAviToMpegPage(const AviPageControls& c, PageState& pages) {
    AviToMpegOptions& page = pages.avi;
    // No choice in the list becomes the marker, so the files keep their frame rates.
    page.frameRateIndex = c.frameRate < 0 ? kMixed : c.frameRate;
    page.width = ParseNumberField(c.width);
    page.height = ParseNumberField(c.height);
    page.dataRate = ParseNumberField(c.dataRate);
    page.bitRate = ParseNumberField(c.bitRate);
    page.layer = RadioValue(c.layer1, c.layer2, 1, 2);
    page.jointStereo = RadioValue(c.stereo, c.jointStereo, 0, 1);
    // The checks run in a fixed order and stop at the first failure, so one control is reported at
    // a time. Range comes before parity: 500 is reported as out of range, 321 passes the range and
    // is then reported as odd. An empty field holds the marker and passes both.
    if (OutsideSigned(page.width, 32, 480) || page.width == kFieldNotANumber) {
        Reject(pages, kIdAviWidth, 32, 480);
    } else if (OutsideSigned(page.height, 32, 480) || page.height == kFieldNotANumber) {
        Reject(pages, kIdAviHeight, 32, 480);
    } else if (page.width != kMixed && page.width % 2 != 0) {
        // The pair 2, 2 is not a real range; InvalidOptionText recognises it for these two
        // controls and picks the odd-size text.
        Reject(pages, kIdAviWidth, 2, 2);
    } else if (page.height != kMixed && page.height % 2 != 0) {
        Reject(pages, kIdAviHeight, 2, 2);
    } else if (OutsideSigned(page.dataRate, 60, 200) || page.dataRate == kFieldNotANumber) {
        Reject(pages, kIdAviDataRate, 60, 200);
    } else if (OutsideSigned(page.bitRate, 32, 448) || page.bitRate == kFieldNotANumber) {
        Reject(pages, kIdAviBitRate, 32, 448);
    } else {
        return true;
    }
    return false;
}

bool ReadWavToMp2Page(const WavPageControls& c, PageState& pages) {
    WavToMp2Options& page = pages.wav;
    page.layer = RadioValue(c.layer1, c.layer2, 1, 2);
    page.jointStereo = RadioValue(c.stereo, c.jointStereo, 0, 1);
    page.bitRate = ParseNumberField(c.bitRate);
    if (OutsideSigned(page.bitRate, 32, 448) || page.bitRate == kFieldNotANumber) {
        Reject(pages, kIdWavBitRate, 32, 448);
        return false;
    }
    return true;
}

bool ReadMpegToAviPage(const MpegPageControls& c, PageState& pages) {
    MpegToAviOptions& page = pages.mpeg;
    // Clears what an earlier merge or read left, so that a field the controls don't supply ends up
    // as mixed. Fields 10 and up, apart from the rate limit, are not reset, because this page has
    // no controls for them.
    for (int index = 0; index <= 9; ++index) Field(page, index) = kMixed;
    page.rateLimit = kMixed;

    int32_t packBound = 30;
    const FixedValue rate = ParseFixedField(c.frameRate, 3, 1, 30, false);
    if (rate.status == FixedStatus::kAccepted) {
        // "29.97" gives 29 * 1000 + 970 = 29970, packed as 29970 * 65536 + 1000. The upper half
        // must stay below 32768 for the signed product to fit, which a whole part of at most 30
        // ensures.
        page.rate = rate.integer * kFpsScale + rate.fraction;
        page.scale = kFpsScale;
        page.packedRate = page.rate * 65536 + kFpsScale;
        // Pack-every may not exceed the whole frames per second: 29.97 allows up to 29. Without a
        // usable frame rate the bound stays 30.
        packBound = rate.integer;
    } else if (rate.status != FixedStatus::kEmpty) {
        // Zero is not a rate but makes the range check below fail, so unreadable text is reported
        // as a frame rate error, while an empty field stays mixed and passes.
        page.rate = 0;
    }
    page.width = ParseNumberField(c.width);
    page.height = ParseNumberField(c.height);
    page.packEvery = ParseNumberField(c.packEvery);
    page.interleave = c.interleave ? 1 : 0;
    page.pad = c.pad ? 1 : 0;
    if (c.targetDrive >= 0) page.targetDrive = c.targetDrive;
    page.rateLimit = c.rateLimit ? 1 : 0;
    page.dataRate = ParseNumberField(c.dataRate);
    // An empty data rate means the files differ or keep theirs, so the limit setting is left to
    // each file too. Otherwise any drive but the custom one forces the limit on.
    if (page.dataRate == kMixed) {
        page.rateLimit = kMixed;
    } else if (page.targetDrive != kCustomDrive) {
        page.rateLimit = 1;
    }

    // The block holds thousandths, the message whole frames: 5 fps is accepted by the parser as
    // 5000 and rejected here with the range 10 to 30.
    if (OutsideUnsigned(page.rate, 10000, 30000)) {
        Reject(pages, kIdMpegFrameRate, 10, 30);
    } else if (OutsideUnsigned(page.width, 1, 999)) {
        Reject(pages, kIdMpegWidth, 1, 999);
    } else if (OutsideUnsigned(page.height, 1, 999)) {
        Reject(pages, kIdMpegHeight, 1, 999);
    } else if (OutsideUnsigned(page.packEvery, 1, packBound)) {
        Reject(pages, kIdMpegPackEvery, 1, packBound);
    } else if (page.targetDrive == kCustomDrive && OutsideUnsigned(page.dataRate, 10, 1000)) {
        Reject(pages, kIdMpegDataRate, 10, 1000);
    } else {
        return true;
    }
    return false;
}

bool ReadMp2ToWavPage(const Mp2PageControls& c, PageState& pages) {
    WAVEFORMATEX& format = pages.mp2.format;
    // Everything starts as mixed, so a group with no button checked leaves that member of the
    // files unchanged.
    format.wFormatTag = kMixed16;
    format.nChannels = kMixed16;
    format.wBitsPerSample = kMixed16;
    format.nSamplesPerSec = static_cast<uint32_t>(kMixed);
    if (c.format >= 0 && c.format < static_cast<int>(pages.formatTags.size())) {
        format.wFormatTag = pages.formatTags[c.format];
    }
    // A button that is checked but disabled doesn't count, since the chosen format doesn't offer
    // it.
    const auto on = [](const RadioState& radio) { return radio.enabled && radio.checked; };
    int32_t rate = 0;
    if (on(c.rate11)) {
        rate = 11025;
    } else if (on(c.rate22)) {
        rate = 22050;
    } else if (on(c.rate44)) {
        rate = 44100;
    } else {
        rate = ParseKHz(c.userRate.substr(0, std::min<size_t>(c.userRate.size(), 64)));
    }
    format.nSamplesPerSec = static_cast<uint32_t>(rate);
    if (on(c.mono)) {
        format.nChannels = 1;
    } else if (on(c.stereo)) {
        format.nChannels = 2;
    }
    if (on(c.bits8)) {
        format.wBitsPerSample = 8;
    } else if (on(c.bits16)) {
        format.wBitsPerSample = 16;
    } else if (on(c.bitsOther)) {
        format.wBitsPerSample = c.otherBits;
    } else if (!c.bits8.enabled && !c.bits16.enabled && !c.bitsOther.enabled) {
        // A format that offers no sample size.
        format.wBitsPerSample = 0;
    }
    if (rate != kMixed && (rate < 5125 || rate > 48000)) {
        Reject(pages, kIdMp2UserRate, 6, 48);
        return false;
    }
    return true;
}

void ApplyAviToMpegOptions(AviToMpegOptions& file, const AviToMpegOptions& page) {
    // Each marked field is skipped, so typing only a width changes the width of all selected files
    // and nothing else.
    for (const int index : {5, 6, 7, 0, 1, 2, 3, 4}) {
        if (Field(page, index) != kMixed) Field(file, index) = Field(page, index);
    }
}

namespace {

// The file keeps the audio rate that its sound is encoded at, so that the page shows it.
void KeepEncodedAudioRate(AviSource& blocks) {
    AviToMpegOptions& options = blocks.options;
    // Runs after the page is applied, on the file's own merged result, because layer, mode or rate
    // may have come from the file where the page was mixed. Values outside the layers and range
    // the page accepts are left as stored.
    if ((options.layer == 1 || options.layer == 2) && options.bitRate >= 32 &&
        options.bitRate <= 448) {
        options.bitRate = EncodedAudioRate(options.layer, options.jointStereo, options.bitRate,
                                           blocks.info.audioChannels);
    }
}

}  // namespace

void ApplyWavToMp2Options(WavToMp2Options& file, const WavToMp2Options& page) {
    for (int index = 0; index < kWavFields; ++index) {
        if (Field(page, index) != kMixed) Field(file, index) = Field(page, index);
    }
}

void ApplyMpegToAviOptions(MpegToAviOptions& file, const MpegToAviOptions& page,
                           bool audioFormatChosen) {
    // Rate, scale and packed value describe one frame rate and are copied together or not at all;
    // page.rate decides for all three.
    if (page.rate != kMixed) {
        file.packedRate = page.packedRate;
        file.scale = page.scale;
        file.rate = page.rate;
    }
    for (const int index : {3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 12, 13, 14, 16}) {
        if (Field(page, index) != kMixed) Field(file, index) = Field(page, index);
    }
    // The audio block is replaced only after the user chose a format and if that format is
    // complete. The copy covers the header plus its cbSize extra bytes, capped at the block's
    // size; bytes beyond that keep the file's earlier content.
    if (audioFormatChosen && !FormatIsMixed(page.audio.format)) {
        const size_t size =
            std::min(sizeof(WAVEFORMATEX) + page.audio.format.cbSize, sizeof page.audio);
        std::memcpy(&file.audio, &page.audio, size);
    }
}

void ApplyMp2ToWavOptions(Mp2ToWavOptions& file, const Mp2ToWavOptions& page) {
    const WAVEFORMATEX& from = page.format;
    WAVEFORMATEX& to = file.format;
    if (from.wFormatTag != kMixed16) to.wFormatTag = from.wFormatTag;
    if (from.nSamplesPerSec != static_cast<uint32_t>(kMixed))
        to.nSamplesPerSec = from.nSamplesPerSec;
    if (from.nChannels != kMixed16) to.nChannels = from.nChannels;
    if (from.wBitsPerSample != kMixed16) to.wBitsPerSample = from.wBitsPerSample;
}

std::optional<PageType> CommitPageSettings(SourceList& list, PageState& pages,
                                           const PageControls& controls) {
    // Clears an old rejection first, so a successful commit leaves no failing control behind.
    pages.failing = {};
    for (const PageType type : kPageTypes) {
        const std::vector<int>& selection = pages.selection[static_cast<size_t>(type)];
        if (selection.empty()) continue;
        bool accepted = false;
        switch (type) {
            case PageType::kAvi: accepted = ReadAviToMpegPage(controls.avi, pages); break;
            case PageType::kWav: accepted = ReadWavToMp2Page(controls.wav, pages); break;
            case PageType::kMpeg: accepted = ReadMpegToAviPage(controls.mpeg, pages); break;
            case PageType::kMp2: accepted = ReadMp2ToWavPage(controls.mp2, pages); break;
        }
        // The files of the rejecting page are untouched, but its page block already holds the
        // values just read.
        if (!accepted) return type;
        for (const int position : selection) {
            std::visit(
                [&](auto& blocks) {
                    using Blocks = std::decay_t<decltype(blocks)>;
                    if constexpr (std::is_same_v<Blocks, AviSource>) {
                        ApplyAviToMpegOptions(blocks.options, pages.avi);
                        KeepEncodedAudioRate(blocks);
                    } else if constexpr (std::is_same_v<Blocks, WavSource>) {
                        ApplyWavToMp2Options(blocks.options, pages.wav);
                    } else if constexpr (std::is_same_v<Blocks, MpegSource>) {
                        ApplyMpegToAviOptions(blocks.options, pages.mpeg, pages.audioFormatChosen);
                    } else if constexpr (std::is_same_v<Blocks, Mp2Source>) {
                        ApplyMp2ToWavOptions(blocks.options, pages.mp2);
                    }
                },
                list[position].blocks);
        }
    }
    return std::nullopt;
}

std::string CommittedAviBitRate(const SourceList& list, const PageState& pages) {
    const std::vector<int>& selection = pages.selection[0];
    if (selection.empty()) return "";
    // Reads the files again instead of the page block, because KeepEncodedAudioRate works per
    // file: one typed rate can end up different for files with different layers, modes or channel
    // counts.
    return NumberOrEmpty(Merged<AviSource>(
        list, selection, [](const AviSource& blocks) { return blocks.options.bitRate; }, kMixed));
}

std::string InvalidOptionText(const FailingField& failing) {
    if (failing.minimum == 2 && failing.maximum == 2 &&
        (failing.control == kIdAviWidth || failing.control == kIdAviHeight)) {
        return std::string(LoadResString(kStrOddSize));
    }
    // The resource text serves as the format string and must take exactly two integers, minimum
    // then maximum.
    return Format(std::string(LoadResString(kStrInvalidRange)).c_str(), failing.minimum,
                  failing.maximum);
}

int FailingTabIndex(const PageState& pages, PageType failed) {
    int index = -1;
    for (const PageType type : kPageTypes) {
        // Counts the shown pages up to and including the failed one. With AVI and MP2 files
        // selected, a failure on the MP2 page gives 1. The tabs must follow the order of
        // ShownPages for this to match.
        if (!pages.selection[static_cast<size_t>(type)].empty() && type <= failed) ++index;
    }
    return index;
}

void SetTargetDrive(MpegPageControls& c, MpegToAviOptions& page, int position) {
    if (position >= 0 && position < kCustomDrive) {
        page.dataRate = kDriveDataRates[position];
        c.dataRate = Format("%d", page.dataRate);
    } else if (position == kCustomDrive) {
        // Zero means no rate yet and becomes 150; left alone, the clamp below would raise it only
        // to 10. The marker is tested before the clamp for the same reason, as -1 would turn into
        // a real rate of 10 for every file.
        if (page.dataRate == 0) page.dataRate = 150;
        if (page.dataRate == kMixed) {
            c.dataRate.clear();
        } else {
            page.dataRate = std::clamp(page.dataRate, 10, 1000);
            c.dataRate = Format("%d", page.dataRate);
        }
    } else {
        if (page.dataRate == 0) page.dataRate = 150;
        c.dataRate.clear();
    }
    // For the custom drive the limit box is left as it is, since there the limit is the user's
    // choice.
    if (position != kCustomDrive) c.rateLimit = true;
    c.customEnabled = position == kCustomDrive;
    c.padEnabled = position != 0 && position != 1 && position != 2;
}

int32_t KeepAspect(int32_t value, int32_t referenceFrom, int32_t referenceTo) {
    // Without a reference size there is no ratio, and the value is returned as it came. Otherwise
    // 160 with reference 320 to 240 gives 120.
    if (referenceFrom == 0) return value;
    // A typed number can be far beyond any frame; the answer stays a number the field can hold.
    const double other = static_cast<double>(value) * referenceTo / referenceFrom;
    return static_cast<int32_t>(std::clamp<double>(other, INT32_MIN, INT32_MAX));
}

MpegToAviOptions CompressionFieldsForDialog(const PageState& pages, const SourceList& list) {
    // Works on a copy, so the markers stay in the page block and files that differ are not
    // levelled just because the dialog was opened.
    MpegToAviOptions shown = pages.mpeg;
    const std::vector<int>& mpeg = pages.selection[2];
    if (mpeg.empty()) return shown;
    const MpegToAviOptions& first = BlocksOf<MpegSource>(list, mpeg.front()).options;
    for (const int index : {10, 11, 12, 13, 14, 16}) {
        if (Field(shown, index) == kMixed) Field(shown, index) = Field(first, index);
    }
    return shown;
}

std::vector<PageType> ShownPages(const PageState& pages) {
    std::vector<PageType> shown;
    for (const PageType type : kPageTypes) {
        if (!pages.selection[static_cast<size_t>(type)].empty()) shown.push_back(type);
    }
    return shown;
}

FileButtons FileButtonStates(const SourceList& list) {
    const auto selected = std::ranges::count_if(list, &SourceEntry::selected);
    FileButtons buttons{.save = !list.empty(), .remove = selected > 0, .info = selected == 1};
    if (buttons.info) {
        const auto entry = std::ranges::find_if(list, &SourceEntry::selected);
        // The type is taken from the path, not from the entry's stored type. The lookup above
        // can't miss, since exactly one entry is selected here.
        const SourceType type = GetSourceType(entry->path);
        buttons.scratch = type == SourceType::kAvi || type == SourceType::kMpeg;
    }
    return buttons;
}

AudioFormatBlock<512> AudioChooserStart(const MpegToAviOptions& page) {
    // A complete format is returned with its extra bytes, so the chooser can start from a
    // compressed format as well.
    if (!FormatIsMixed(page.audio.format)) return page.audio;
    AudioFormatBlock<512> start{};
    start.format = MakePcmFormat(11025, 8, 1);
    return start;
}

int32_t OfferedDepth(FOURCC selected, const MpegToAviOptions& page) {
    constexpr FOURCC kLowerCase = 0x20202020;
    // Without a compressor the stored depth stays too: OK must not turn 24 bits into the first.
    if (selected == 0 && page.compressor == 0) return page.dataType;
    // Setting bit 0x20 in each byte lowers the stored code's letters, "CVID" to "cvid", and leaves
    // digits and spaces alone. Only the stored side is lowered, so selected must already be in
    // lower case. No match gives depth 0.
    return selected == (page.compressor | kLowerCase) ? page.dataType : 0;
}
