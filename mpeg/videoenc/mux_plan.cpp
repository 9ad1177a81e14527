// The multiplexer's plan: the multiplex rate from the lengths, then the order of the packets, the
// start-up delay and the buffer sizes from a model of the system target decoder (ISO/IEC 11172-1,
// 2.4.2): bytes enter a stream's buffer as the packs' clock says, and a picture or audio frame
// leaves it whole at its decoding time.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "mpeg/audio/frame_header.h"
#include "mpeg/videoenc/system_mux.h"
#include "platform/system/file.h"

namespace {

constexpr int64_t kVideoBufferUnit = 1024;
constexpr int64_t kAudioBufferUnit = 128;
constexpr int kPacketHeaderBytes = 9;
constexpr int kPackAllowance = 25;
constexpr int kSystemHeaderBytes = 18;
constexpr int kPacksPerSecond = 2;
constexpr double kMuxRateUnit = 50.0;
constexpr int kBitsPerMuxRateUnit = 400;

constexpr int kPackHeaderBytes = 12;
constexpr int kPacketStartBytes = 6;  // start code, stream id, packet_length
constexpr int kStdFieldBytes = 2;
constexpr int kNoStampBytes = 1;
constexpr int kPtsBytes = 5;
constexpr int kPtsAndDtsBytes = 10;
constexpr int kLargestPacketHeader = kPacketStartBytes + kStdFieldBytes + kPtsAndDtsBytes;
// The SCR gives the arrival of the byte that ends its own field, the ninth of the pack.
constexpr int kScrByte = 8;
constexpr int64_t kPackInterval = 45000;   // ticks
constexpr int64_t kStampInterval = 45000;  // ticks; the standard asks for at most 0.7 s
// A decoding time in a stamp is cut to whole ticks; the time units are held to is one earlier.
constexpr double kStampRounding = 1.0;
constexpr double kSameTime = 1e-6;  // ticks
// Rounds of laying out the packets for a delay and taking the delay that layout needs.
constexpr int kScheduleRounds = 10;
constexpr double kCloseEnough = 90;  // ticks: a millisecond
// ISO/IEC 11172-1, 2.4.6: a constrained stream's buffers and its packets per second, which may
// grow with the rate above 5 Mbit/s.
constexpr int64_t kConstrainedVideoBuffer = 46 * 1024;
constexpr int64_t kConstrainedAudioBuffer = 4096;
constexpr double kConstrainedPacketRate = 300;
constexpr double kConstrainedRateStep = 5e6;  // bits per second

int64_t Ceil(double value) {
    return static_cast<int64_t>(std::ceil(value));
}

// One stream while its packets are laid out: its units in order, each with the byte that its
// stamp goes by, the bytes it occupies, and its decoding time after the start-up delay.
struct Stream {
    std::span<const int64_t> keys;     // picture start codes or sync words
    std::span<const int64_t> headers;  // where the headers that lead each unit begin, if apart
    std::span<const int64_t> begins;   // unit u takes from begins[u] (0 for the first) on
    std::vector<double> decoding;      // ticks after D
    std::vector<int64_t> stamped;      // the stamp's time after D, cut to ticks
    std::vector<bool> pairs;           // a PTS before the DTS
    int64_t size = 0;

    int64_t Begin(size_t unit) const { return unit == 0 ? 0 : begins[unit]; }
    int64_t End(size_t unit) const { return unit + 1 < begins.size() ? begins[unit + 1] : size; }
};

// Where a packet's payload lies in its stream and when its bytes arrive.
struct Arrival {
    int64_t offset = 0;
    int64_t count = 0;
    double first = 0;  // ticks
    double byteTicks = 0;
    double At(int64_t byte) const { return first + static_cast<double>(byte - offset) * byteTicks; }
};

// One stream's buffer followed through the packets as they are laid out: the delay that its units
// need to be whole in time, and the most bytes it holds when they leave at their decoding times
// after `delay`, arrivals first where the two meet.
struct Buffer {
    const Stream& stream;
    double delay = 0;
    double needed = 0;
    size_t completed = 0;  // units whose last byte has been placed
    size_t next = 0;       // the next unit to leave
    int64_t arrived = 0;
    int64_t removed = 0;
    int64_t peak = 0;

    void Take(const Arrival& packet) {
        const int64_t end = packet.offset + packet.count;
        for (; completed < stream.begins.size() && stream.End(completed) <= end; ++completed) {
            const double last = packet.At(stream.End(completed) - 1);
            needed = std::max(needed, last - stream.decoding[completed] + kStampRounding);
        }
        const double last = packet.At(end - 1);
        for (; next < stream.begins.size() && delay + stream.decoding[next] < last - kSameTime;
             ++next) {
            const double time = delay + stream.decoding[next];
            const int64_t in =
                time < packet.first
                    ? 0
                    : std::min<int64_t>(packet.count,
                                        static_cast<int64_t>((time - packet.first + kSameTime) /
                                                             packet.byteTicks) +
                                            1);
            peak = std::max(peak, arrived + in - removed);
            removed += stream.End(next) - stream.Begin(next);
        }
        arrived += packet.count;
        peak = std::max(peak, arrived - removed);
    }
};

// Where a stream stands while it is laid out.
struct Cursor {
    const Stream& stream;
    int64_t sent = 0;
    size_t nextKey = 0;  // the first unit whose key is at or after `sent`
    size_t whole = 0;    // units wholly sent
    int64_t lastStamp = 0;
    bool first = true;

    int64_t Left() const { return stream.size - sent; }
    // The unit whose stamps the next `count` bytes carry, or -1.
    int32_t Stamp(int64_t count) {
        const size_t unit = nextKey;
        if (unit >= stream.keys.size() || stream.keys[unit] >= sent + count) return -1;
        // Readers differ on whether a stamp may go with a unit whose headers began in an
        // earlier packet, so it never does.
        if (!stream.headers.empty() && stream.headers[unit] < sent) return -1;
        if (!first && stream.stamped[unit] - lastStamp <= kStampInterval) return -1;
        lastStamp = stream.stamped[unit];
        return static_cast<int32_t>(unit);
    }
    void Advance(int64_t count) {
        first = false;
        sent += count;
        while (nextKey < stream.keys.size() && stream.keys[nextKey] < sent) ++nextKey;
        while (whole < stream.begins.size() && stream.End(whole) <= sent) ++whole;
    }
};

// The packets in order for a start-up delay: video as fast as the rate allows, and a packet of
// sound whenever the sound in the buffer would run out within the time of two packets.
void LayOut(const MuxPlan& plan, double delay, Buffer& videoBuffer, Buffer& audioBuffer,
            std::vector<PlannedPacket>* packets) {
    const Stream& video = videoBuffer.stream;
    const Stream& audio = audioBuffer.stream;
    const double ticksPerByte =
        8.0 * kMuxClock / (static_cast<double>(plan.muxRate) * kBitsPerMuxRateUnit);
    const double lead =
        (2.0 * (kMaxPayload + kLargestPacketHeader) + kPackHeaderBytes) * ticksPerByte;
    Cursor cursors[2] = {{audio}, {video}};
    Cursor& sound = cursors[0];
    Cursor& picture = cursors[1];
    int64_t at = 0;  // bytes written
    int64_t packScr = 0;
    int64_t packStart = 0;
    while (sound.Left() > 0 || picture.Left() > 0) {
        PlannedPacket packet;
        const auto scr = static_cast<int64_t>(static_cast<double>(at) * ticksPerByte);
        const bool veryFirst = sound.first && picture.first;
        if (veryFirst || scr - packScr > kPackInterval) {
            packet.pack = true;
            packet.scr = scr;
            packScr = scr;
            packStart = at;
            at += kPackHeaderBytes + (veryFirst ? kSystemHeaderBytes : 0);
        }
        const double now = static_cast<double>(at) * ticksPerByte;
        const double soundLasts = sound.whole < audio.decoding.size()
                                      ? delay + audio.decoding[sound.whole]
                                      : std::numeric_limits<double>::infinity();
        const bool soundDue = sound.Left() > 0 &&
                              (picture.Left() == 0 || (!picture.first && soundLasts < now + lead));
        Cursor& cursor = soundDue ? sound : picture;
        packet.video = !soundDue;
        packet.count = static_cast<int32_t>(std::min<int64_t>(cursor.Left(), kMaxPayload));
        packet.stampedUnit = cursor.Stamp(packet.count);
        const int stampBytes =
            packet.stampedUnit < 0
                ? kNoStampBytes
                : (cursor.stream.pairs[static_cast<size_t>(packet.stampedUnit)] ? kPtsAndDtsBytes
                                                                                : kPtsBytes);
        const int64_t payload = at + kPacketStartBytes + kStdFieldBytes + stampBytes;
        const double origin =
            static_cast<double>(packScr) - static_cast<double>(packStart + kScrByte) * ticksPerByte;
        (packet.video ? videoBuffer : audioBuffer)
            .Take({cursor.sent, packet.count, origin + static_cast<double>(payload) * ticksPerByte,
                   ticksPerByte});
        at = payload + packet.count;
        cursor.Advance(packet.count);
        if (packets) packets->push_back(packet);
    }
}

Stream VideoStream(const MuxPlan& plan, const FrameSizeTable& sizes, const MuxUnits& units) {
    Stream video;
    video.size = units.videoBytes;
    video.keys = units.pictureStarts;
    video.headers = units.pictureHeaders;
    video.begins = units.pictureHeaders;
    for (size_t i = 0; i < units.pictureStarts.size(); ++i) {
        const double decoding = PictureTime(plan, static_cast<int64_t>(i));
        video.decoding.push_back(decoding);
        video.stamped.push_back(static_cast<int64_t>(decoding));
        // Shown one period after it is decoded at the earliest: a reference picture later.
        video.pairs.push_back(DisplayOffset(sizes[i]) >= 0);
    }
    return video;
}

Stream AudioStream(const MuxPlan& plan, const MuxUnits& units) {
    Stream audio;
    audio.size = units.audioBytes;
    audio.keys = units.frameStarts;
    audio.begins = units.frameStarts;
    for (size_t k = 0; k < units.frameStarts.size(); ++k) {
        const double decoding = AudioFrameTime(plan, static_cast<int64_t>(k));
        audio.decoding.push_back(decoding);
        audio.stamped.push_back(static_cast<int64_t>(decoding));
        audio.pairs.push_back(false);
    }
    return audio;
}

}  // namespace

MuxPlan PlanMux(const MuxParams& params, const FrameSizeTable& sizes, int64_t audioBytes) {
    MuxPlan plan;
    const int frames = std::max(params.frames, 1);
    plan.picturePeriod = double{kMuxClock} * params.scale / params.rate;
    plan.audioBytes = audioBytes;
    for (const uint32_t word : sizes) plan.videoBytes += FrameSizeBytes(word);
    if (params.audioSampleRate > 0) {
        const double samples = MpaFrameSamples(params.audioLayer);
        plan.audioFrameTicks = samples / params.audioSampleRate * kMuxClock;
        plan.audioFrameBytes = plan.audioFrameTicks * params.audioBitRate / 720.0;
    }

    // A decoder buffer filled at the average rate from the start: picture i, which word i + 1
    // ends, must be in it by D + i T.
    const double average = static_cast<double>(plan.videoBytes) / frames;
    double through = 0;
    double periods = 0;
    for (size_t k = 0; k < sizes.size(); ++k) {
        through += FrameSizeBytes(sizes[k]);
        if (k >= 1 && average > 0) {
            periods = std::max(periods, through / average - static_cast<double>(k - 1));
        }
    }
    plan.startDelay = Ceil(periods * plan.picturePeriod);

    const double duration = plan.picturePeriod * frames / kMuxClock;
    plan.packs = Ceil(duration * kPacksPerSecond);
    plan.videoPackets = Ceil(static_cast<double>(plan.videoBytes) / kMaxPayload);
    plan.audioPackets = Ceil(static_cast<double>(audioBytes) / kMaxPayload);
    // Each pack is counted with room for a packet's time stamps.
    plan.estimatedTotal = kPacketHeaderBytes * (plan.videoPackets + plan.audioPackets) +
                          kSystemHeaderBytes + kPackAllowance * plan.packs + plan.videoBytes +
                          audioBytes;
    plan.muxRate = Ceil(static_cast<double>(plan.estimatedTotal) / duration / kMuxRateUnit);
    return plan;
}

MuxSchedule ScheduleMux(const MuxParams& params, const MuxPlan& plan, const FrameSizeTable& sizes,
                        const MuxUnits& units) {
    const Stream video = VideoStream(plan, sizes, units);
    const Stream audio = AudioStream(plan, units);
    // The sound's place in the order depends on the delay, and the delay on the order: lay the
    // packets out for one delay after another and keep the least that suffices for its own layout,
    // between the most that did not and the least that did.
    double delay = static_cast<double>(plan.startDelay);
    double best = -1;
    double tooEarly = -1;
    for (int round = 0; round < kScheduleRounds; ++round) {
        Buffer videoBuffer{video, delay};
        Buffer audioBuffer{audio, delay};
        LayOut(plan, delay, videoBuffer, audioBuffer, nullptr);
        const double needed = std::ceil(std::max(videoBuffer.needed, audioBuffer.needed));
        double next = needed;
        if (needed <= delay) {
            best = delay;
            // The sound keeps to the delay that it is laid out for: only the pictures set a floor.
            next = std::ceil(videoBuffer.needed);
            if (next >= best) break;
            if (next <= tooEarly) next = std::ceil((tooEarly + best) / 2);
        } else {
            tooEarly = delay;
            if (best >= 0) next = std::ceil((tooEarly + best) / 2);
        }
        if (best >= 0 && best - tooEarly <= kCloseEnough) break;
        if (best < 0 && round + 1 == kScheduleRounds) best = needed;
        delay = next;
    }
    // The layout for that delay, now with its packets and its buffers' peaks. A later start than
    // the layout was made for only brings every unit in earlier.
    MuxSchedule schedule;
    Buffer videoBuffer{video, best};
    Buffer audioBuffer{audio, best};
    LayOut(plan, best, videoBuffer, audioBuffer, &schedule.packets);
    const double needed = std::ceil(std::max(videoBuffer.needed, audioBuffer.needed));
    schedule.startDelay = static_cast<int64_t>(std::max(best, needed));
    int64_t videoPeak = videoBuffer.peak;
    int64_t audioPeak = audioBuffer.peak;
    if (needed > best) {
        Buffer videoLater{video, needed};
        Buffer audioLater{audio, needed};
        LayOut(plan, best, videoLater, audioLater, nullptr);
        videoPeak = videoLater.peak;
        audioPeak = audioLater.peak;
    }
    schedule.videoBufferSize = Ceil(static_cast<double>(videoPeak) / kVideoBufferUnit);
    schedule.audioBufferSize = Ceil(static_cast<double>(audioPeak) / kAudioBufferUnit);
    const double duration = plan.picturePeriod * std::max(params.frames, 1) / kMuxClock;
    const double bitRate = static_cast<double>(plan.muxRate) * kBitsPerMuxRateUnit;
    const double packetRate = static_cast<double>(schedule.packets.size()) / duration;
    schedule.constrained =
        units.constrainedVideo &&
        schedule.videoBufferSize * kVideoBufferUnit <= kConstrainedVideoBuffer &&
        schedule.audioBufferSize * kAudioBufferUnit <= kConstrainedAudioBuffer &&
        packetRate <= kConstrainedPacketRate * std::max(1.0, bitRate / kConstrainedRateStep);
    return schedule;
}

AudioFrames ScanAudioFrames(const File& file) {
    AudioFrames frames;
    const int64_t size = file.Size();
    std::array<uint8_t, kMpaHeaderBytes> bytes{};
    while (file.ReadAt(frames.end, bytes) == kMpaHeaderBytes) {
        const uint32_t word = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                              uint32_t{bytes[2]} << 8 | bytes[3];
        if (word >> (32 - kMpaSyncBits) != kMpaSyncWord) break;
        const mpa_header header = frame_header_read(word);
        const int length = IsDecodable(header) ? MpaFrameBytes(header) : 0;
        if (length <= 0 || frames.end + length > size) break;
        frames.starts.push_back(frames.end);
        frames.end += length;
    }
    return frames;
}
