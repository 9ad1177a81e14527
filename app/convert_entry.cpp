/*
 * Turns one entry of the list into its outputs, one for the whole file or one for each section.
 * ConvertEntry names an output, refuses it if it would overwrite something the batch needs, and
 * lets RunConverter choose the routine for the blocks the entry holds; that routine fills
 * job.inputs and calls the matching converter. job.inputs and the temporary PCM file carry over
 * between sections, so the first pass has to come first. Any result but kOk ends the entry.
 */
#include "app/convert_entry.h"

#include <algorithm>
#include <array>

#include "app/batch.h"
#include "app/messages.h"
#include "app/option_fields.h"
#include "app/progress_callback.h"
#include "app/string_table.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

namespace {

constexpr size_t kSectionBaseCharacters = 5;
constexpr int32_t kMaxAudioShare = 56;  // KB/s
constexpr uint32_t kBitsPerKilobyte = 8192;
constexpr std::array<uint32_t, 9> kMpegAudioRates = {8000,  11025, 12000, 16000, 22050,
                                                     24000, 32000, 44100, 48000};
constexpr size_t kTargetFormatBytes = 20;

const char* OutputExtension(SourceType type) {
    switch (type) {
        case SourceType::kAvi: return ".mpg";
        case SourceType::kWav: return ".mp2";
        case SourceType::kMpeg: return ".avi";
        case SourceType::kMp2: return ".wav";
        case SourceType::kUnsupported: break;
    }
    return "";
}

// The first characters of a UTF-8 text, never half of one.
std::string FirstCharacters(const std::string& text, size_t count) {
    // Here end counts bytes while characters counts code points: a byte of the form 10xxxxxx
    // continues the one before it, so é takes two bytes but one place. A shorter text comes back
    // whole.
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

bool SamePlace(const std::string& a, const std::string& b) {
    return GetFullPathName(a) == GetFullPathName(b) || IsSameFile(a, b);
}

// An output must not take the place of a file that the batch still needs or has just made.
bool OutputIsTaken(const AppState& app, const std::string& output) {
    // Section names keep five characters of the source, so holiday1.avi and holiday2.avi both give
    // holid001.mpg; in one directory, the second is refused here because written holds the first.
    const auto same = [&](const std::string& other) { return SamePlace(output, other); };
    return std::ranges::any_of(app.batch.written, same) ||
           std::ranges::any_of(app.list,
                               [&](const SourceEntry& entry) { return same(entry.path); });
}

void WarnOfDataRate(AppState& app) {
    AddStatusLine(app, LoadResString(kStrRateWarning));
    app.job.flags.bRateWarning = true;
}

// Holds references to ConvertEntry's locals and parameters, so it must not outlive the call it is
// made for. tempPcm belongs to the entry, not to the section.
struct OutputJob {
    AppState& app;
    const std::string& source;
    const std::string& output;
    std::optional<int> section;
    bool firstPass;
    // The AVI's sound as plain PCM for all the entry's outputs: a working file of the temporary
    // name, so that a user's file of that name is never touched. It goes when it is reset.
    std::optional<PendingOutput>& tempPcm;
};

ResultCode ConvertAvi(const OutputJob& out, const AviSource& blocks, const SourceEntry& entry) {
    AppState& app = out.app;
    JobInputs& inputs = app.job.inputs;
    // Refilled from the entry on each pass, which is why the PCM format is laid over it again
    // below for later sections too.
    inputs.aviInfo = blocks.info;
    inputs.aviOptions = blocks.options;
    // A local copy, since the converter writes the rates it used back into it; the next section
    // starts again from the options.
    AudioEncodeParams audio{blocks.options.layer, blocks.options.jointStereo != 0,
                            blocks.options.bitRate, 0};

    if (out.firstPass) {
        // blocks.info keeps the rate in 16 bits, where 96000 would read as 30464, so a non-zero
        // rate in facts comes first.
        const uint32_t audioRate = entry.facts && entry.facts->audioRate != 0
                                       ? entry.facts->audioRate
                                       : blocks.info.audioRate;
        if (blocks.info.audioTag != 0 &&
            !AviAudioIsDirect(blocks.info.audioTag, audioRate, blocks.info.audioBits)) {
            const PendingOutput& pcm =
                out.tempPcm.emplace(MakeDestPath(inputs.outputDirectory, kStrTempPcm));
            if (!pcm) {
                // pcm refers into tempPcm, so the failure is read from it before the reset
                // destroys it.
                const ResultCode result = CreateFailure(app.job.flags, pcm);
                out.tempPcm.reset();
                return result;
            }
            inputs.szTempPcm = pcm.WorkingPath();
            const ResultCode result = app.converters.convertToPcm(
                out.source, inputs.szTempPcm, inputs.tempPcmFormat, inputs.dwTempPcmFrames);
            app.view->ClearStatusPanels();
            if (result != kOk) {
                if (result == kStopped) app.job.flags.bConvAbort = true;
                // A full disk ends the batch, whichever file filled it.
                if (result == kMsgDiskFull) app.job.flags.bWriteFailed = true;
                out.tempPcm.reset();
                return result;
            }
            inputs.bTempPcm = true;
        }
    }
    // Every section reads the temporary file, as the first did.
    if (inputs.bTempPcm) {
        inputs.aviInfo.audioTag = WAVE_FORMAT_PCM;
        inputs.aviInfo.audioRate = static_cast<uint16_t>(inputs.tempPcmFormat.nSamplesPerSec);
        inputs.aviInfo.audioBits = inputs.tempPcmFormat.wBitsPerSample;
        inputs.aviInfo.audioChannels = inputs.tempPcmFormat.nChannels;
    }
    // Computed after the PCM format is in place, because the sound's share depends on the channels
    // that will be encoded.
    uint32_t videoBitRate = VideoBitRate(blocks.options, inputs.aviInfo.audioChannels);
    if (out.section) {
        inputs.section = entry.sections[*out.section];
    } else {
        // job.inputs outlives the entry, so a section left by an earlier one must be cleared.
        inputs.section.reset();
    }
    ResultCode result = app.converters.aviToMpeg(app.job, out.source, out.output, videoBitRate,
                                                 audio, MakeProgressCallback(app));
    if (result == kMsgDataRateExceeded) {
        // The file is complete; it only plays less smoothly than asked.
        result = kOk;
        WarnOfDataRate(app);
    }
    return result;
}

ResultCode ConvertWav(const OutputJob& out, const WavSource& blocks) {
    AudioEncodeParams audio{blocks.options.layer, blocks.options.jointStereo != 0,
                            blocks.options.bitRate, 0};
    out.app.view->RefreshViewFrame();
    return out.app.converters.wavToMp2(out.app.job, out.source, out.output, audio,
                                       MakeProgressCallback(out.app));
}

ResultCode ConvertMpeg(const OutputJob& out, const MpegSource& blocks, const SourceEntry& entry) {
    AppState& app = out.app;
    JobInputs& inputs = app.job.inputs;
    inputs.mpegOptions = blocks.options;
    inputs.mpegInfo = blocks.info;
    inputs.nMpegFrames = app.converters.countMpegFrames(out.source);
    app.view->RefreshViewFrame();
    app.view->SetPanelText(StatusPanel::kFrameSize,
                           Format("%3d x %3d", blocks.options.width, blocks.options.height));
    if (blocks.options.scale != 0) {
        app.view->SetPanelText(
            StatusPanel::kFrameRate,
            Format("%3.2f", static_cast<double>(blocks.options.rate) / blocks.options.scale));
    }
    DecodeRequest request;
    request.source = out.source;
    request.destination = out.output;
    request.audio = {1, blocks.info.audio.bits};
    if (out.section) {
        const Section range = entry.sections[*out.section];
        request.first = range.first;
        request.last = range.last;
        inputs.sectionStart = entry.sectionStarts[*out.section];
    } else {
        inputs.sectionStart.reset();
    }
    ResultCode result = app.converters.mpegToAvi(app.job, request, MakeProgressCallback(app));
    inputs.sectionStart.reset();
    // ConvertEntry takes any code but kOk as a failure, and kFinished is a normal end.
    if (result == kFinished) result = kOk;
    if (result == kMsgDataRateExceeded) {
        // The file is complete; it only plays less smoothly than asked.
        result = kOk;
        // Going over the rate brings a warning only with rateLimit at 1; otherwise it passes as
        // plain success.
        if (blocks.options.rateLimit == 1) WarnOfDataRate(app);
    }
    return result;
}

ResultCode ConvertMp2(const OutputJob& out, const Mp2Source& blocks) {
    AppState& app = out.app;
    JobInputs& inputs = app.job.inputs;
    inputs.mp2Info = blocks.info;
    // Only the format itself; the writer works out the rest.
    std::copy_n(reinterpret_cast<const uint8_t*>(&blocks.options), kTargetFormatBytes,
                reinterpret_cast<uint8_t*>(&inputs.mp2Options));
    const uint32_t target = blocks.options.format.nSamplesPerSec;
    const auto source = static_cast<uint32_t>(std::max(blocks.info.audio.sampleRate, 0));
    // A whole-number step from source to target: 44100 to 22050 gives 2, 48000 to 44100 gives 1. A
    // zero target, or one above the source, also gives 1.
    const AudioDecodeFormat format{target == 0 ? 1 : std::max<int32_t>(source / target, 1),
                                   blocks.options.format.wBitsPerSample};
    app.view->RefreshViewFrame();
    return app.converters.mp2ToWav(app.job, out.source, out.output, format,
                                   MakeProgressCallback(app));
}

// The type held in entry.blocks decides, not entry.type, which chooses the extension. A new
// alternative without a branch here still compiles and ends as kMsgNotSupported.
ResultCode RunConverter(const OutputJob& out, const SourceEntry& entry) {
    return std::visit(
        [&](const auto& blocks) -> ResultCode {
            using Blocks = std::decay_t<decltype(blocks)>;
            if constexpr (std::is_same_v<Blocks, AviSource>) return ConvertAvi(out, blocks, entry);
            if constexpr (std::is_same_v<Blocks, WavSource>) return ConvertWav(out, blocks);
            if constexpr (std::is_same_v<Blocks, MpegSource>)
                return ConvertMpeg(out, blocks, entry);
            if constexpr (std::is_same_v<Blocks, Mp2Source>) return ConvertMp2(out, blocks);
            return kMsgNotSupported;
        },
        entry.blocks);
}

std::optional<std::string_view> NameFor(ResultCode code, const std::string& source,
                                        const std::string& output) {
    // These two codes concern one particular file, so the message gets its name; other codes go
    // without one.
    if (code == kMsgCannotOpen) return source;
    if (code == kMsgCannotCreate) return output;
    return std::nullopt;
}

}  // namespace

std::string OutputName(std::string_view source, SourceType type, std::optional<int> section) {
    std::string base = StemOf(source);
    if (section)
        base = FirstCharacters(base, kSectionBaseCharacters) + Format("%03d", *section + 1);
    return base + OutputExtension(type);
}

std::string OutputPath(std::string_view outputDirectory, std::string_view source, SourceType type,
                       std::optional<int> section) {
    return WithTrailingSlash(outputDirectory) + OutputName(source, type, section);
}

// Takes the sound's share off the total data rate. With 150 KB/s and sound at 224 kbit/s the share
// is 28, which leaves 122 * 8192 = 999424 bits per second. The share is capped at 56, and a total
// below the share gives 0.
uint32_t VideoBitRate(const AviToMpegOptions& options, int channels) {
    const int32_t audio =
        EncodedAudioRate(options.layer, options.jointStereo, options.bitRate, channels);
    const int32_t audioShare = std::clamp(audio / 8, 0, kMaxAudioShare);
    return static_cast<uint32_t>(std::max(options.dataRate - audioShare, 0)) * kBitsPerKilobyte;
}

// Sound that passes is used without the temporary PCM file; other sound is converted into that
// file first. 22050 Hz PCM at 16 bits passes, while 96000 Hz or 24 bits does not. The table holds
// no rate twice, so a count of 1 means found.
bool AviAudioIsDirect(uint16_t formatTag, uint32_t sampleRate, uint16_t bits) {
    return formatTag == WAVE_FORMAT_PCM && std::ranges::count(kMpegAudioRates, sampleRate) == 1 &&
           (bits == 8 || bits == 16);
}

EntryOutcome ConvertEntry(AppState& app, int index, const std::string& source,
                          const std::string& outputDirectory) {
    JobInputs& inputs = app.job.inputs;
    const SourceEntry& entry = app.list[index];
    inputs.bTempPcm = false;
    inputs.bFixedRate = true;
    inputs.outputDirectory = outputDirectory;
    std::optional<PendingOutput> tempPcm;
    ResultCode result = kOk;
    // The k == 0 test gives an entry without sections its single pass.
    for (int k = 0; k == 0 || k < entry.sectionCount; ++k) {
        inputs.nSourceType = GetSourceType(source);
        const std::optional<int> section =
            entry.sectionCount > 0 ? std::optional<int>(k) : std::nullopt;
        const std::string output = OutputPath(outputDirectory, source, entry.type, section);
        app.view->SetCaption(section
                                 ? Format(std::string(LoadResString(kStrConvertingSection)).c_str(),
                                          source.c_str(), k, output.c_str())
                                 : Format(std::string(LoadResString(kStrConvertingFile)).c_str(),
                                          source.c_str(), output.c_str()));

        // Asked before the job runs, since afterwards its own output would look like an old one. A
        // source or earlier output that caused the refusal exists too, and so is not deleted
        // below.
        const bool existed = PathExists(output);
        // A folder in the output's place is known before the job, which could never replace it.
        if (OutputIsTaken(app, output) || IsDirectory(output)) {
            result = kMsgCannotCreate;
        } else {
            const bool failedBefore = app.job.flags.bWriteFailed;
            result = RunConverter({app, source, output, section, k == 0, tempPcm}, entry);
            // A write or close that failed is a failure, whatever the converter answered; one of
            // the log's before it is not this output's.
            if (result == kOk && app.job.flags.bWriteFailed && !failedBefore) result = kMsgDiskFull;
        }
        app.view->ClearStatusPanels();
        if (result != kOk) {
            ErrorMessage(app, result, NameFor(result, source, output));
            // Only what this job made goes; an output that was there before stays as it was.
            if (!existed) DeleteFile(output);
            tempPcm.reset();
            inputs.bTempPcm = false;
            AddStatusLine(app, kStrFailureToWrite, output);
            break;
        }
        AddStatusLine(app, kStrWrite, output);
        // Recorded only after success, so a failed name stays free for a later entry.
        app.batch.written.push_back(output);
    }
    app.converters.closeSource();
    tempPcm.reset();
    inputs.bTempPcm = false;
    app.view->SetCaption(LoadResString(kStrTitle));
    // A stop is reported through stopBatch with kOk as the failure, so it is not counted as an
    // error. bConvAbort is tested too, for a stop whose converter returned another code.
    if (result == kStopped || app.job.flags.bConvAbort) return {true, kOk};
    return {false, IsFailure(result) ? result : kOk};
}
