/*
 * Works out the delay of the sound, in ticks of the system clock, from the first time stamps of
 * the audio and video streams. The picture stamped first need not be the first one shown, so the
 * video stamp is moved back by that picture's display number. Each step opens the file with a
 * reader of its own and runs only if the one before gave a result; otherwise the default timing
 * comes back.
 */
#include "mpeg/videodec/sound_timing.h"

#include <algorithm>
#include <optional>

#include "mpeg/videodec/stream_reader.h"
#include "mpeg/videodec/unit_reader.h"

using namespace videodec;

namespace {

// Time stamps count the system clock modulo 2^33.
constexpr int64_t kTimeStampWrap = int64_t{1} << 33;

struct FirstStamp {
    int64_t time = 0;
    StreamPosition packet;
    int64_t payloadOffset = 0;  // of the packet's payload in the stream
};

std::optional<FirstStamp> FirstTimeStamp(const std::string& path, StreamKind kind) {
    StreamReader reader;
    if (reader.MpegSysOpen(path, kind) != kOk) return std::nullopt;
    int64_t offset = 0;
    for (Payload payload = reader.NextPayload(); !payload.bytes.empty();
         payload = reader.NextPayload()) {
        if (payload.timeStamp) return FirstStamp{*payload.timeStamp, payload.position, offset};
        offset += std::ssize(payload.bytes);
    }
    return std::nullopt;
}

// The display number of the picture that a packet's time stamp belongs to: the first whose start
// code begins in the packet or after it.
std::optional<int64_t> StampedPicture(const std::string& path, StreamPosition packet) {
    UnitReader units;
    if (units.Open(path) != kOk) return std::nullopt;
    int64_t pictures = 0;
    int64_t groupStart = 0;
    for (; const VideoUnit* unit = units.Peek(); units.Advance()) {
        if (unit->code == kGroupStartCode) groupStart = pictures;
        if (unit->code != kPictureStartCode) continue;
        // The pictures of earlier groups are all shown before this group, so their count plus the
        // place in the group is the display number: reference 2 in a group after 12 pictures gives
        // 14.
        if (!unit->position.IsBefore(packet)) return groupStart + TemporalReference(unit->data);
        ++pictures;
    }
    return std::nullopt;
}

}  // namespace

SoundTiming MpegSoundTiming(const std::string& path, const PictureRate& rate, int64_t frames) {
    const auto sound = FirstTimeStamp(path, StreamKind::kAudio);
    const auto video = sound ? FirstTimeStamp(path, StreamKind::kVideo) : std::nullopt;
    const auto picture = video ? StampedPicture(path, video->packet) : std::nullopt;
    if (!picture || rate.rate <= 0 || rate.scale <= 0) return {};

    const auto ticksOf = [&](int64_t pictures) {
        return pictures * kSystemClockRate * rate.scale / rate.rate;
    };
    // The remainder keeps the sign of the difference, so it takes both corrections to bring it
    // within half a wrap of zero. With the sound at 100 and the pictures starting at 2^33 - 200,
    // the difference 300 - 2^33 becomes a delay of 300.
    int64_t delay = (sound->time - (video->time - ticksOf(*picture))) % kTimeStampWrap;
    if (delay >= kTimeStampWrap / 2) delay -= kTimeStampWrap;
    if (delay < -kTimeStampWrap / 2) delay += kTimeStampWrap;
    return {sound->payloadOffset, std::min(delay, ticksOf(frames))};
}
