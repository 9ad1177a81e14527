/*
 * Turns names from a dialog, the command line or a drop into list entries that already hold their
 * probed facts and default options. Text is split into names, each name becomes a full path, and
 * each path is checked, probed by its type and only then appended. The MPEG and MP2 probes run the
 * converters themselves and pick up the results from the shared job in the application state, so
 * they must be read before another job overwrites them.
 */
#include "app/source_probe.h"

#include <algorithm>
#include <cstring>

#include "app/messages.h"
#include "bridge32/clipio32.h"
#include "platform/media/mmio.h"
#include "platform/media/wave_file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

constexpr size_t kMaxFormatChunk = 1024;
constexpr AudioDecodeFormat kProbeFormat{2, 8};

ProgressAnswer GoOn(const ProgressRecord&, ProgressKind, int) {
    return ProgressAnswer::kGoOn;
}

// A size beyond 32 bits is held at the largest value, so 5,000,000,000 bytes reads as
// 4,294,967,295. A file without a status reads as 0, the same as an empty one.
uint32_t SizeOf(const std::string& path) {
    const std::optional<FileStatus> status = GetFileStatus(path);
    return status ? static_cast<uint32_t>(std::min<int64_t>(status->size, UINT32_MAX)) : 0;
}

// The name field has room for 63 bytes: a longer path keeps as much of its file name as fits,
// cut between characters.
void StoreAviName(AviFileInfo& info, const std::string& path) {
    const bool fits = path.size() < sizeof info.name;
    CopyToField(info.name, fits ? path : FileNameOf(path));
}

// Reads the record first and then opens the video for its exact timing. Either step failing shows
// its message and refuses the file, but a file without audio passes.
bool ProbeAvi(AppState& app, const std::string& path, AviSource& blocks, SourceFacts& facts) {
    AviFileInfo& info = blocks.info;
    const ResultCode result = RAVIGetInfo(path.c_str(), &info);
    if (result != kOk && result != kMsgNoAudio) {
        ErrorMessage(app, result, path);
        return false;
    }
    StoreAviName(info, path);
    info.fileSize = SizeOf(path);
    FrameRequest request{};
    AviTiming timing{};
    const ResultCode opened = RAVIOpen(&request, &timing, path.c_str());
    if (opened != kOk) {
        ErrorMessage(app, opened, path);
        return false;
    }
    (void)RAVIClose();
    facts.rate = timing.rate;
    // The scale is never left at 0, so later code can divide by it.
    facts.scale = timing.scale == 0 ? 1 : timing.scale;
    facts.frames = timing.length;
    if (facts.rate != 0) {
        // Multiplying first, in 64 bits, keeps the fraction of a second: 900 frames at 2997/100
        // give 9000000 / 2997 = 3003 hundredths. With a rate of 0 the duration stays 0.
        facts.durationHundredths = facts.frames * 100 * facts.scale / facts.rate;
    }
    facts.audioRate = info.audioRate;
    if (info.audioTag != 0) {
        PCMWAVEFORMAT format{};
        AviTiming range{};
        // The opened stream gives the sampling rate in full. Failure here is no error: the rate
        // from the record stays, and the video can still be used.
        if (RAVIAudioOpen(&format, &range, path.c_str()) == kOk) {
            facts.audioRate = format.nSamplesPerSec;
            (void)RAVIAudioClose();
        }
    }
    return true;
}

// The converter is run on the range 0 to 0 and leaves what it learned in the job's inputs. These
// are cleared first, so that nothing from an earlier file can be taken for this one.
bool ProbeMpeg(AppState& app, const std::string& path, MpegSource& blocks) {
    JobInputs& inputs = app.job.inputs;
    inputs.mpegOptions = {};
    inputs.mpegInfo = {};
    DecodeRequest request;
    request.source = path;
    request.audio = kProbeFormat;
    request.first = 0;
    request.last = 0;
    const ResultCode result = app.converters.mpegToAvi(app.job, request, GoOn);
    if (IsFailure(result)) {
        ErrorMessage(app, result, path);
        return false;
    }
    // Replaces the whole block, so the path and size have to be set after it.
    blocks.info = inputs.mpegInfo;
    CopyToField(blocks.info.path, path);
    blocks.info.fileSize = SizeOf(path);
    return true;
}

// Unlike the other converter probe, this one refuses a file without a message. The audio facts
// come from the job's progress record.
bool ProbeMp2(AppState& app, const std::string& path, Mp2Source& blocks) {
    const ResultCode result =
        app.converters.mp2ToWav(app.job, path, std::nullopt, kProbeFormat, GoOn);
    if (result != kOk) return false;
    blocks.info = {};
    CopyToField(blocks.info.path, path);
    blocks.info.fileSize = SizeOf(path);
    blocks.info.audio = app.job.progress.audio;
    return true;
}

}  // namespace

// Walks the RIFF form to the format chunk and on to the data chunk, and fails when one of them
// cannot be found. The path and size are already filled in by then, so info counts only when the
// result is true.
bool ReadWavInfo(const std::string& path, WavFileInfo& info, SourceFacts& facts) {
    info = {};
    CopyToField(info.path, path);
    info.fileSize = SizeOf(path);
    HMMIO file = mmioOpen(path, MMIO_READ);
    if (!file) return false;
    const std::optional<MMCKINFO> form = mmioDescend(file, nullptr, MMIO_FINDRIFF, kWaveForm);
    if (!form) return false;
    const std::optional<MMCKINFO> chunk =
        mmioDescend(file, &*form, MMIO_FINDCHUNK, kWaveFormatChunk);
    if (!chunk) return false;
    WAVEFORMATEX format{};
    if (chunk->cksize < kMaxFormatChunk) {
        const auto bytes = mmioReadChunk(file, *chunk, sizeof format);
        // A plain PCM chunk has 16 bytes, two fewer than WAVEFORMATEX, so the shorter
        // PCMWAVEFORMAT is the least accepted. Fields that the chunk lacks stay 0.
        if (!bytes || bytes->size() < sizeof(PCMWAVEFORMAT)) return false;
        std::memcpy(&format, bytes->data(), std::min(bytes->size(), sizeof format));
    }
    // Leaves the format chunk, so that the search for the data starts at the next chunk header and
    // not among the format bytes.
    mmioAscend(file, *chunk);
    const std::optional<MMCKINFO> data = mmioDescend(file, &*form, MMIO_FINDCHUNK, kWaveDataChunk);
    if (!data) return false;
    info.formatTag = format.wFormatTag;
    // A rate above 65535 loses its high bits here: 96000 becomes 30464. The facts below keep
    // 96000.
    info.sampleRate = static_cast<uint16_t>(format.nSamplesPerSec);
    info.bits = format.wBitsPerSample;
    info.channels = format.nChannels;
    facts.rate = format.nSamplesPerSec;
    facts.audioRate = format.nSamplesPerSec;
    if (format.nAvgBytesPerSec != 0) {
        // 441000 bytes at 176400 a second are 2.5 seconds, stored as 250.
        facts.durationHundredths = static_cast<int64_t>(static_cast<double>(data->cksize) /
                                                        format.nAvgBytesPerSec * 100.0);
    }
    // The stored field keeps its 16 bits; the facts keep the whole length.
    info.duration = static_cast<uint16_t>(facts.durationHundredths);
    return true;
}

// The entry's type must be set before the call, as it chooses the probe. The entry is written only
// on success, so a failed probe leaves its blocks and facts as they were.
bool GetInfo(AppState& app, const std::string& path, SourceEntry& entry) {
    if (!FileExists(path)) return false;
    SourceFacts facts;
    bool usable = false;
    switch (entry.type) {
        case SourceType::kAvi: {
            AviSource blocks{};
            usable = ProbeAvi(app, path, blocks, facts);
            if (usable) {
                blocks.options = DefaultAviOptions(blocks.info, facts);
                entry.blocks = blocks;
            }
            break;
        }
        case SourceType::kWav: {
            WavSource blocks{};
            usable = ReadWavInfo(path, blocks.info, facts);
            if (usable) {
                blocks.options = DefaultWavOptions();
                entry.blocks = blocks;
            }
            break;
        }
        case SourceType::kMpeg: {
            MpegSource blocks{};
            usable = ProbeMpeg(app, path, blocks);
            if (usable) {
                blocks.options = DefaultMpegOptions(blocks.info);
                facts.rate = static_cast<uint32_t>(blocks.info.rate);
                // At least 1, as for AVI, so that the rate can be divided by it.
                facts.scale = static_cast<uint32_t>(std::max(blocks.info.scale, 1));
                facts.audioRate = static_cast<uint32_t>(blocks.info.audio.sampleRate);
                entry.blocks = blocks;
            }
            break;
        }
        case SourceType::kMp2: {
            Mp2Source blocks{};
            usable = ProbeMp2(app, path, blocks);
            if (usable) {
                blocks.options = DefaultMp2Options(blocks.info);
                facts.rate = facts.audioRate = static_cast<uint32_t>(blocks.info.audio.sampleRate);
                entry.blocks = blocks;
            }
            break;
        }
        case SourceType::kUnsupported: break;
    }
    // Reached after a failed probe as well as a good one, which is why the cases break instead of
    // returning.
    app.converters.closeSource();
    if (usable) entry.facts = facts;
    return usable;
}

// Paths are compared exactly, so a different spelling of the same file counts as another. The
// cheap checks come before the probe, and duplicates and unknown types are refused without a
// message.
bool AddFileEntry(AppState& app, const std::string& path) {
    if (std::ranges::any_of(app.list, [&](const SourceEntry& e) { return e.path == path; })) {
        return false;
    }
    SourceEntry entry;
    entry.type = GetSourceType(path);
    if (entry.type == SourceType::kUnsupported) return false;
    // Lists and the batch keep paths of 127 bytes; a longer one is refused, never cut.
    if (path.size() > kMaxSourcePath) {
        ErrorMessage(app, kMsgCannotOpen, path);
        return false;
    }
    if (!GetInfo(app, path, entry)) return false;
    entry.path = path;
    app.list.push_back(std::move(entry));
    return true;
}

// New entries go to the end, so the old length divides old from new: with 3 entries and 2 added, 3
// and 4 become selected. A refused name beeps and the rest still go on.
bool AddFileNames(AppState& app, std::span<const std::string> names, bool deselectOld) {
    const size_t old = app.list.size();
    for (const std::string& name : names) {
        if (!AddFileEntry(app, GetFullPathName(name))) app.view->Beep(BeepSound::kDefault);
    }
    if (deselectOld) {
        for (size_t i = 0; i < old; ++i) app.list[i].selected = false;
    }
    for (size_t i = old; i < app.list.size(); ++i) app.list[i].selected = true;
    // With nothing added, the loop above may have cleared the whole selection, so the first entry
    // takes it.
    if (app.list.size() == old && !app.list.empty()) app.list.front().selected = true;
    return app.list.size() > old;
}

bool AddFilesToList(AppState& app, std::string_view text, bool deselectOld) {
    std::vector<std::string> names = NamesInText(text);
    if (names.empty()) {
        app.view->Beep(BeepSound::kDefault);
        return false;
    }
    // Several names follow the directory that the dialog was in, which need not be the current
    // one: the names are taken inside it.
    if (names.size() > 1) {
        // A copy, because the erase moves the next name into the front element.
        const std::string directory = names.front();
        names.erase(names.begin());
        for (std::string& name : names) name = JoinPath(directory, name);
    }
    return AddFileNames(app, names, deselectOld);
}
