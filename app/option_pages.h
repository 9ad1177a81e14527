// The four conversion pages: what they show of the selected files (common values, or empty where
// the files differ), what a commit reads back from them and checks, and how it reaches the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_dialog_ids.h"

// In a page block: the selected files differ on this field, and applying leaves them unchanged.
constexpr int32_t kMixed = -1;
constexpr uint16_t kMixed16 = 0xFFFF;
constexpr size_t kMaxPageSelection = 100;

enum class PageType { kAvi, kWav, kMpeg, kMp2 };
constexpr std::array<PageType, 4> kPageTypes = {PageType::kAvi, PageType::kWav, PageType::kMpeg,
                                                PageType::kMp2};

struct FailingField {
    int control = 0;  // 0: none
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// The controls of each page, as the window shows them and as a commit reads them.
struct AviPageControls {
    int frameRate = -1;  // list position; -1 none
    bool keepAspectEnabled = true;
    bool keepAspect = false;
    std::string width, height, dataRate, bitRate;
    bool layer1 = false, layer2 = false;
    bool stereo = false, jointStereo = false;
    int bitRateLabel = 0;  // a string-table text
    bool layerEnabled = true, modeEnabled = true;
};

struct WavPageControls {
    bool layer1 = false, layer2 = false;
    bool stereo = false, jointStereo = false;
    std::string bitRate;
    int bitRateLabel = 0;
    bool modeEnabled = true;
};

struct MpegPageControls {
    std::string frameRate;
    bool keepAspectEnabled = true;
    bool keepAspect = false;
    bool audioEnabled = true;  // Audio..., interleave and pack-every
    std::string width, height;
    bool interleave = false;
    std::string packEvery;
    int targetDrive = -1;  // list position; -1 none
    std::string dataRate;
    bool rateLimit = false;
    bool pad = false;
    bool customEnabled = false;  // the data-rate box, edit and spin
    bool padEnabled = true;
};

struct RadioState {
    bool enabled = true;
    bool checked = false;
};

struct Mp2PageControls {
    int format = -1;  // position in the format list
    RadioState rate11, rate22, rate44, rateUser;
    std::string userRate;
    RadioState mono, stereo;
    RadioState bits8, bits16, bitsOther;
    uint16_t otherBits = 0;  // of the chosen format, besides 8 and 16
};

struct PageState {
    AviToMpegOptions avi{};
    WavToMp2Options wav{};
    MpegToAviOptions mpeg{};
    Mp2ToWavOptions mp2{};
    // List positions of the selected files of each type, in list order.
    std::array<std::vector<int>, 4> selection;
    FailingField failing;
    bool aviKeepAspect = false;
    bool mpegKeepAspect = false;
    bool audioFormatChosen = false;
    // Of the first selected AVI and MPEG file, for the keep-aspect link.
    int32_t aviReferenceWidth = 0, aviReferenceHeight = 0;
    int32_t mpegReferenceWidth = 0, mpegReferenceHeight = 0;
    // The tags of the MP2 page's format list, PCM first.
    std::vector<uint16_t> formatTags{WAVE_FORMAT_PCM};
};

// Flags for the fillers.
enum PageFlags : unsigned {
    kFlagAviHasAudio = 1,
    kFlagNotMono = 2,
    kFlagNoAudio = 4,
    kFlagProportionsDiffer = 8,
};

struct MergeResult {
    bool tooMany = false;  // more than 100 selected: nothing was touched
    std::array<unsigned, 4> flags{};
};

// Rebuilds the selections from the list and merges each type's blocks into its page block.
MergeResult MergeSelection(const SourceList& list, PageState& pages);

AviPageControls FillAviToMpegPage(const PageState& pages, unsigned flags);
WavPageControls FillWavToMp2Page(const PageState& pages, unsigned flags);
MpegPageControls FillMpegToAviPage(PageState& pages, unsigned flags);
Mp2PageControls FillMp2ToWavPage(const PageState& pages);

// Each gives false and sets the failing field when a value is out of range.
bool ReadAviToMpegPage(const AviPageControls& controls, PageState& pages);
bool ReadWavToMp2Page(const WavPageControls& controls, PageState& pages);
bool ReadMpegToAviPage(const MpegPageControls& controls, PageState& pages);
bool ReadMp2ToWavPage(const Mp2PageControls& controls, PageState& pages);

void ApplyAviToMpegOptions(AviToMpegOptions& file, const AviToMpegOptions& page);
// The audio bit rate that the AVI page shows for its files once they are committed: the rate
// they are encoded at, or empty where they differ.
std::string CommittedAviBitRate(const SourceList& list, const PageState& pages);
void ApplyWavToMp2Options(WavToMp2Options& file, const WavToMp2Options& page);
void ApplyMpegToAviOptions(MpegToAviOptions& file, const MpegToAviOptions& page,
                           bool audioFormatChosen);
void ApplyMp2ToWavOptions(Mp2ToWavOptions& file, const Mp2ToWavOptions& page);

struct PageControls {
    AviPageControls avi;
    WavPageControls wav;
    MpegPageControls mpeg;
    Mp2PageControls mp2;
};
// Reads every page of a selected type and applies it to its files, in the order of the pages. On
// a rejection the pages before it stay applied; gives the page that rejected, or nothing.
std::optional<PageType> CommitPageSettings(SourceList& list, PageState& pages,
                                           const PageControls& controls);

// 246 for an odd width or height, else 245 with the range.
std::string InvalidOptionText(const FailingField& failing);
// The position among the shown tabs of the page that rejected a value.
int FailingTabIndex(const PageState& pages, PageType failed);

// A playback drive's data rate, and what the choice enables.
constexpr std::array<int32_t, 6> kDriveDataRates = {600, 300, 150, 450, 300, 150};
constexpr int kCustomDrive = 6;
void SetTargetDrive(MpegPageControls& controls, MpegToAviOptions& page, int position);

// The other field of the keep-aspect link: width x reference height / reference width, or the
// other way round, truncated.
int32_t KeepAspect(int32_t value, int32_t referenceFrom, int32_t referenceTo);

// The conversion tabs that a refresh shows, in their order; none means "Nothing Selected".
std::vector<PageType> ShownPages(const PageState& pages);

struct FileButtons {
    bool save = false;     // the list holds a file
    bool remove = false;   // Remove and Remove All: a file is selected
    bool info = false;     // exactly one is selected
    bool scratch = false;  // ... and it is an AVI or MPEG file
};
FileButtons FileButtonStates(const SourceList& list);

// The format that the audio chooser starts from: the page's, or PCM 11025 Hz mono 8-bit where the
// selected files differ.
AudioFormatBlock<512> AudioChooserStart(const MpegToAviOptions& page);

// The MPEG-to-AVI page block's compression fields as the Video Compression dialog shows them:
// where the selected files differ, the first one's values.
MpegToAviOptions CompressionFieldsForDialog(const PageState& pages, const SourceList& list);

// The stored depth is offered again only for the compressor that it was chosen for; compressor
// codes compare without regard to case.
int32_t OfferedDepth(FOURCC selected, const MpegToAviOptions& page);
