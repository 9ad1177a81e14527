/*
 * Turns what is known about AVI, WAV, MPEG and MP2 sources into display text. For each kind, one
 * function fills the numbered fields of the information dialog and another gives the shorter texts
 * of the status panels. For AVI and WAV, optional SourceFacts take precedence over the values in
 * the file's own record. Wording comes from the string table, while small helpers format sizes,
 * layers, channel modes and rates alike for both uses. Nothing is kept between calls, but
 * AviInfoFields also writes to the record it is given.
 */
#include "app/source_description.h"

#include <cmath>

#include "app/string_table.h"
#include "mpeg/audio/frame_header.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

constexpr uint32_t kSmallFileBytes = 100000;
// All 18 bits of the MPEG-1 bit-rate field set: the standard's mark for a variable rate, not a
// number to convert.
constexpr int32_t kVariableBitRate = 0x3FFFF;
constexpr int kBitRateUnit = 400;  // bit/s of the stream's bit-rate field

std::string Text(int id) {
    return std::string(LoadResString(id));
}

template <typename... Values>
std::string FormatText(int id, Values... values) {
    // The format string is loaded at run time, so the compiler cannot check the arguments against
    // it. Their types and order must fit the string table entry, hence the explicit casts at some
    // calls.
    return Format(Text(id).c_str(), values...);
}

std::string MonoOrStereo(uint32_t channels) {
    // Any count other than 1 reads as stereo.
    return Text(channels == 1 ? kStrMono : kStrStereo);
}

// Frames per second cut to hundredths, as the dialogs show it.
float CutFps(uint32_t rate, uint32_t scale) {
    // A zero scale gives 0, which AviInfoFields tests before it divides by the rate.
    if (scale == 0) return 0;
    // Cuts and does not round: 24000 / 1001 is 23.976, which becomes 23.97.
    return static_cast<float>(std::trunc(static_cast<double>(rate) / scale * 100) * 0.01);
}

struct AviTimes {
    uint32_t rate, scale;
    int64_t frames;
    uint32_t audioRate;
};

// The facts replace all four values together, so a rate from one source is never paired with a
// frame count from the other.
AviTimes TimesOf(const AviFileInfo& info, const std::optional<SourceFacts>& facts) {
    if (facts) return {facts->rate, facts->scale, facts->frames, facts->audioRate};
    return {info.rate, info.scale, info.frames, info.audioRate};
}

}  // namespace

std::string ByteCountText(uint32_t bytes) {
    // Up to 100000 bytes the count is split at the thousands: 45678 gives 45 and 678. Above that
    // it is whole units of 1024, cut down, so 100001 gives 97.
    if (bytes <= kSmallFileBytes) return FormatText(kStrBytesSmall, bytes / 1000, bytes % 1000);
    return FormatText(kStrBytesKb, bytes / 1024);
}

std::string ChannelModeText(ChannelMode mode) {
    switch (mode) {
        case ChannelMode::kMono: return Text(kStrMono);
        case ChannelMode::kStereo: return Text(kStrStereo);
        case ChannelMode::kJointStereo: return Text(kStrJointStereo);
        case ChannelMode::kDualChannel: return Text(kStrDualChannel);
        case ChannelMode::kNone: break;
    }
    return {};
}

std::string LayerText(int32_t layer) {
    switch (layer) {
        case 1: return "I";
        case 2: return "II";
        case 3: return "III";
        default: return {};
    }
}

// The index means nothing without the layer, as MPEG audio has a separate bit-rate table for each
// layer.
std::string AudioBitRateText(int32_t layer, int32_t bitRateIndex) {
    return FormatText(kStrKbitsPerSecond, MpaBitRate(layer, bitRateIndex));
}

// PCM and ADPCM have their own names whatever codecName holds; it counts only for other tags, and
// an empty one gives the unknown text.
std::string FormatTagName(uint16_t formatTag, std::string_view codecName) {
    if (formatTag == WAVE_FORMAT_PCM) return Text(kStrPcm);
    if (formatTag == WAVE_FORMAT_ADPCM) return Text(kStrAdpcm);
    return codecName.empty() ? Text(kStrUnknownCompression) : std::string(codecName);
}

// The record is not const: its duration is set here, and an empty codec description is filled in
// before it is shown.
DialogFields AviInfoFields(AviFileInfo& info, std::string_view path,
                           const std::optional<SourceFacts>& facts,
                           std::string_view audioCodecName) {
    const AviTimes times = TimesOf(info, facts);
    const float fps = CutFps(times.rate, times.scale);
    // Uses the cut rate, so the length agrees with the rate on display: 300 frames at 29.97 give
    // 1001 hundredths, shown as "10.01 Secs". A rate of 0 gives a length of 0.
    const auto hundredths =
        fps > 0 ? static_cast<int64_t>(static_cast<float>(times.frames) / fps * 100) : 0;
    info.duration = static_cast<uint16_t>(hundredths);
    if (FieldText(info.codecDescription).empty()) {
        CopyToField(info.codecDescription, LoadResString(kStrNoCompression));
    }
    DialogFields fields;
    // The numbers have a meaning per dialog only: 22 is the file size here but the format name in
    // WavInfoFields.
    fields[21] = FileNameOf(path);
    fields[22] = ByteCountText(info.fileSize);
    fields[23] = FormatText(kStrFramesPerSecond, static_cast<double>(fps));
    fields[24] = FormatText(kStrFrameCount, static_cast<long long>(times.frames));
    fields[25] = Format("%lld.%02lld Secs", static_cast<long long>(hundredths / 100),
                        static_cast<long long>(hundredths % 100));
    fields[26] = FormatText(kStrBitsAndSize, info.bitCount, info.width, info.height);
    fields[27] = ByteCountText(info.videoBytes);
    fields[28] = std::string(FieldText(info.codecDescription));
    // Compression is held in tenths of a percent: 125 is shown as 12.5%.
    fields[29] = Format("%2d.%d%%", info.compression / 10, info.compression % 10);
    if (info.audioTag == 0) {
        fields[10] = Text(kStrNoAudio);
        fields[11] = fields[12] = "";
    } else {
        fields[10] = FormatTagName(info.audioTag, audioCodecName);
        fields[11] = FormatText(kStrAudioAttributes, times.audioRate * 0.001, info.audioBits,
                                MonoOrStereo(info.audioChannels).c_str());
        fields[12] = ByteCountText(info.audioBytes);
    }
    return fields;
}

DialogFields WavInfoFields(const WavFileInfo& info, const std::optional<SourceFacts>& facts,
                           std::string_view codecName) {
    const uint32_t rate = facts ? facts->audioRate : info.sampleRate;
    const int64_t hundredths = facts ? facts->durationHundredths : info.duration;
    const int64_t seconds = hundredths / 100;
    DialogFields fields;
    fields[21] = FileNameOf(FieldText(info.path));
    fields[22] = Text(kStrWaveFormat);
    fields[23] = FormatTagName(info.formatTag, codecName);
    fields[24] = ByteCountText(info.fileSize);
    fields[25] = FormatText(kStrKHz, rate * 0.001);
    fields[26] = FormatText(kStrBits, info.bits);
    // Stricter than MonoOrStereo: a count other than 1 or 2 leaves the field empty.
    fields[27] = info.channels == 1 ? Text(kStrMono) : info.channels == 2 ? Text(kStrStereo) : "";
    // Hours, minutes, seconds and tenths, the last digit cut: 366190 hundredths are 3661 seconds
    // and 90 hundredths, shown as "01:01:01.9".
    fields[28] =
        Format("%02lld:%02lld:%02lld.%01lld", static_cast<long long>(seconds / 3600),
               static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
               static_cast<long long>(hundredths % 100 / 10));
    return fields;
}

DialogFields MpegInfoFields(const MpegFileInfo& info) {
    DialogFields fields;
    fields[21] = FileNameOf(FieldText(info.path));
    fields[22] = ByteCountText(info.fileSize);
    // A scale of 1 means a whole rate, shown without decimals; 30000 over 1001 shows as 29.970. A
    // scale of 0 leaves the field empty and avoids the division.
    fields[23] = info.scale == 1  ? Format("%d", info.rate)
                 : info.scale > 0 ? Format("%2.3f", static_cast<double>(info.rate) / info.scale)
                                  : "";
    fields[25] = Format("%d Pixels", info.width);
    fields[26] = Format("%d Pixels", info.height);
    // A field value of 3000 is 1,200,000 bits or 150,000 bytes a second, shown as 146 after
    // division by 1024. The product is taken in 64 bits because it would pass the 32-bit range for
    // values above 5,368,709.
    fields[11] = info.bitRate == kVariableBitRate
                     ? Text(kStrVariable)
                     : FormatText(kStrKbPerSecond, static_cast<int>(int64_t{info.bitRate} *
                                                                    kBitRateUnit / 8 / 1024));
    const MpegAudioInfo& audio = info.audio;
    // A sampling rate of 0 stands for a file without audio.
    if (audio.sampleRate == 0) {
        fields[28] = Text(kStrNoAudio);
        fields[29] = fields[10] = fields[12] = fields[13] = "";
    } else {
        // Integer arithmetic cuts to one decimal: 44100 gives 44 and 1, 22050 gives 22 and 0.
        fields[28] =
            FormatText(kStrKHzOneDecimal, audio.sampleRate / 1000, audio.sampleRate % 1000 / 100);
        fields[29] = FormatText(kStrBits, audio.bits);
        fields[10] = ChannelModeText(audio.mode);
        fields[12] = LayerText(audio.layer);
        fields[13] = AudioBitRateText(audio.layer, audio.bitRateIndex);
    }
    return fields;
}

DialogFields Mp2InfoFields(const Mp2FileInfo& info) {
    const MpegAudioInfo& audio = info.audio;
    DialogFields fields;
    fields[21] = FileNameOf(FieldText(info.path));
    fields[22] = ByteCountText(info.fileSize);
    fields[23] = FormatText(kStrKHz, audio.sampleRate * 0.001);
    fields[24] = FormatText(kStrBits, audio.bits);
    fields[25] = ChannelModeText(audio.mode);
    fields[26] = LayerText(audio.layer);
    fields[27] = AudioBitRateText(audio.layer, audio.bitRateIndex);
    return fields;
}

StatusTexts AviStatus(const AviFileInfo& info, const std::optional<SourceFacts>& facts) {
    const AviTimes times = TimesOf(info, facts);
    StatusTexts texts;
    texts.frameRate = Format("%3.2f", static_cast<double>(CutFps(times.rate, times.scale)));
    texts.frameSize = Format("%3d x %3d", info.width, info.height);
    if (info.audioTag == 0) {
        texts.track = Text(kStrNoAudio);
    } else {
        // The time text carries the sampling rate in kHz here, as in the other status functions,
        // and the track text carries the channels. Without audio, time keeps its default.
        texts.time = Format("%3.3f", times.audioRate * 0.001);
        texts.track = MonoOrStereo(info.audioChannels);
    }
    return texts;
}

StatusTexts WavStatus(const WavFileInfo& info, const std::optional<SourceFacts>& facts) {
    const uint32_t rate = facts ? facts->audioRate : info.sampleRate;
    return {.time = Format("%3.3f", rate * 0.001), .track = MonoOrStereo(info.channels)};
}

StatusTexts MpegStatus(const MpegFileInfo& info) {
    StatusTexts texts;
    // Same cases as in MpegInfoFields; with a scale of 0 the frame rate keeps its default.
    if (info.scale == 1) {
        texts.frameRate = Format("%d", info.rate);
    } else if (info.scale > 0) {
        texts.frameRate = Format("%2.3f", static_cast<double>(info.rate) / info.scale);
    }
    texts.frameSize = Format("%3d x %3d", info.width, info.height);
    if (info.audio.sampleRate != 0) {
        texts.time = Format("%2.3f", info.audio.sampleRate * 0.001);
        texts.track = ChannelModeText(info.audio.mode);
    } else {
        texts.track = Text(kStrNoAudio);
    }
    return texts;
}

StatusTexts Mp2Status(const Mp2FileInfo& info) {
    return {.time = Format("%3.3f", info.audio.sampleRate * 0.001),
            .track = ChannelModeText(info.audio.mode)};
}
