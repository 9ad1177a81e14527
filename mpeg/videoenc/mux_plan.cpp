// The multiplexer's plan: a first guess of the multiplex rate from the lengths, then the order of
// the packets, the rate, the start-up delay and the buffer sizes from a model of the system target
// decoder (ISO/IEC 11172-1, 2.4.2): bytes enter a stream's buffer as the packs' clock says, and a
// picture or audio frame leaves it whole at its decoding time. Each stream is sent no further
// ahead than its buffer allows, and padding fills the time in which neither may be sent, so that
// bytes arrive at the announced rate however long the streams are.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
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
constexpr int64_t kPackInterval = 45000;  // ticks
// Ticks after which a stream's next unit takes a stamp: with a unit's period on top, stamps stay
// within the 0.7 s that ISO/IEC 11172-1 allows between them, as packs do between their SCRs.
constexpr int64_t kStampInterval = 45000;
// A decoding time in a stamp is cut to whole ticks; the time units are held to is one earlier.
constexpr double kStampRounding = 1.0;
constexpr double kSameTime = 1e-6;  // ticks
// Rounds of laying out the packets for a delay and taking the delay that layout needs; a search
// that finds none in time after a few gives up on the buffers it has.
constexpr int kScheduleRounds = 10;
constexpr int kMissesBeforeGivingUp = 3;
constexpr double kCloseEnough = 90;  // ticks: a millisecond
// Buffers that are too small are doubled up to what their fields can say, so many times at most.
constexpr int kAttempts = 12;
constexpr int kStdSizeField = 8191;  // 13 bits
constexpr int kAudioSide = 0;
constexpr int kVideoSide = 1;
constexpr double kLongestPacketTime = 0.1;  // seconds
constexpr int64_t kSmallestPayload = 64;
constexpr int64_t kSmallestPadding = 16;  // bytes of a whole padding packet
constexpr int kTenths = 10;
// ISO/IEC 11172-1, 2.4.6: a constrained stream's buffers and its packets per second, which may
// grow with the rate above 5 Mbit/s.
constexpr int64_t kConstrainedVideoBuffer = 46 * 1024;
constexpr int64_t kConstrainedAudioBuffer = 4096;
constexpr double kConstrainedPacketRate = 300;
constexpr double kConstrainedRateStep = 5e6;  // bits per second
constexpr std::array<int64_t, 2> kLargestBounds{int64_t{kStdSizeField} * kAudioBufferUnit,
                                                int64_t{kStdSizeField} * kVideoBufferUnit};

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
    // Lets every unit due before `time` leave.
    void LeaveBefore(double time) {
        for (; next < stream.begins.size() && delay + stream.decoding[next] < time; ++next) {
            removed += stream.End(next) - stream.Begin(next);
        }
    }
    int64_t Held() const { return arrived - removed; }
    // When enough units will have left for `count` more bytes to stay within `bound`.
    double RoomAt(int64_t count, int64_t bound) const {
        int64_t held = Held();
        for (size_t unit = next; unit < stream.begins.size(); ++unit) {
            held -= stream.End(unit) - stream.Begin(unit);
            if (held + count <= bound) return delay + stream.decoding[unit];
        }
        return std::numeric_limits<double>::infinity();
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
    // Where the bytes that go with unit u begin: its headers, or its key.
    int64_t Lead(size_t unit) const {
        return stream.headers.empty() ? stream.keys[unit] : stream.headers[unit];
    }
    // The next packet of at most `largest` bytes, and the unit whose stamps it carries, or -1.
    // A packet stops short of a unit whose stamp is due, so that the unit starts the next one.
    std::pair<int64_t, int32_t> Next(int64_t largest) const {
        int64_t count = std::min(Left(), largest);
        int32_t stamped = -1;
        int64_t last = lastStamp;
        size_t unit = nextKey;
        const auto due = [&](size_t u) { return stream.stamped[u] - last > kStampInterval; };
        // Readers differ on whether a stamp may go with a unit whose headers began in an earlier
        // packet, so it never does.
        if (unit < stream.keys.size() && stream.keys[unit] < sent + count && Lead(unit) >= sent &&
            (first || due(unit))) {
            stamped = static_cast<int32_t>(unit);
            last = stream.stamped[unit];
            ++unit;
        }
        for (; unit < stream.keys.size() && Lead(unit) < sent + count; ++unit) {
            if (Lead(unit) > sent && due(unit)) {
                count = Lead(unit) - sent;
                break;
            }
        }
        return {count, stamped};
    }
    void Advance(int64_t count, int32_t stamped) {
        if (stamped >= 0) lastStamp = stream.stamped[static_cast<size_t>(stamped)];
        first = false;
        sent += count;
        while (nextKey < stream.keys.size() && stream.keys[nextKey] < sent) ++nextKey;
        while (whole < stream.begins.size() && stream.End(whole) <= sent) ++whole;
    }
    // When the first unit not yet wholly sent must be in its buffer.
    double Deadline(double delay) const {
        return whole < stream.decoding.size() ? delay + stream.decoding[whole]
                                              : std::numeric_limits<double>::infinity();
    }
};

// How the packets are paced: the mux rate, the longest packet it allows, and how many bytes each
// buffer may hold (audio first).
struct Pacing {
    int64_t muxRate = 0;
    std::array<int64_t, 2> bounds{};

    double TicksPerByte() const {
        return 8.0 * kMuxClock / (static_cast<double>(muxRate) * kBitsPerMuxRateUnit);
    }
    // A packet takes a tenth of a second at most, so that packs and stamps can follow each other
    // closely at any rate.
    int64_t LargestPayload() const {
        const double bytes = kMuxClock / TicksPerByte();
        return std::clamp<int64_t>(
            static_cast<int64_t>(bytes * kLongestPacketTime) - kLargestPacketHeader,
            kSmallestPayload, kMaxPayload);
    }
};

// What a layout sent: its bytes other than padding, and the most packets in any second.
struct Layout {
    int64_t data = 0;
    int packetsPerSecond = 0;
};

// The packets in order for a start-up delay: of the streams whose next packet fits in its buffer,
// the one whose next unit is due first; padding when neither fits.
Layout LayOut(const Pacing& pacing, double delay, std::array<Buffer, 2>& buffers,
              std::vector<PlannedPacket>* packets) {
    const double ticksPerByte = pacing.TicksPerByte();
    const int64_t largest = pacing.LargestPayload();
    std::array<Cursor, 2> cursors{Cursor{buffers[0].stream}, Cursor{buffers[1].stream}};
    Cursor& picture = cursors[kVideoSide];
    int64_t at = 0;  // bytes written
    Layout layout;
    std::deque<double> lastSecond;  // when the packets of the last second began
    int64_t packScr = 0;
    int64_t packStart = 0;
    bool veryFirst = true;
    while (cursors[0].Left() > 0 || cursors[1].Left() > 0) {
        // A unit that leaves before the packet begins leaves room for it.
        const double now = static_cast<double>(at) * ticksPerByte - kStampRounding;
        int side = -1;
        std::pair<int64_t, int32_t> next{0, -1};
        double room = std::numeric_limits<double>::infinity();  // when one of them will fit
        for (int s = 0; s < 2; ++s) {
            Cursor& cursor = cursors[s];
            buffers[s].LeaveBefore(now);
            if (cursor.Left() == 0) continue;
            const auto candidate = cursor.Next(largest);
            const bool fits = buffers[s].Held() + candidate.first <= pacing.bounds[s];
            if (!fits) room = std::min(room, buffers[s].RoomAt(candidate.first, pacing.bounds[s]));
            // The stream begins with a picture.
            const bool mayGo = s == kVideoSide || !picture.first;
            if (fits && mayGo &&
                (side < 0 || cursor.Deadline(delay) < cursors[side].Deadline(delay))) {
                side = s;
                next = candidate;
            }
        }
        PlannedPacket packet;
        packet.kind = side < 0             ? PacketKind::kPadding
                      : side == kVideoSide ? PacketKind::kVideo
                                           : PacketKind::kAudio;
        int64_t length = 0;  // of the whole packet
        if (side < 0) {
            const double wait = std::min(room - now, kMuxClock * kLongestPacketTime);
            const auto bytes = static_cast<int64_t>(std::ceil(wait / ticksPerByte)) + 1;
            length = std::clamp<int64_t>(bytes, kSmallestPadding,
                                         largest + kPacketStartBytes + kNoStampBytes);
            packet.count = static_cast<int32_t>(length - kPacketStartBytes - kNoStampBytes);
        } else {
            packet.count = static_cast<int32_t>(next.first);
            packet.stampedUnit = next.second;
            const Stream& stream = cursors[side].stream;
            const int stampBytes =
                next.second < 0 ? kNoStampBytes
                                : (stream.pairs[static_cast<size_t>(next.second)] ? kPtsAndDtsBytes
                                                                                  : kPtsBytes);
            length = kPacketStartBytes + kStdFieldBytes + stampBytes + packet.count;
        }
        // A new pack before a packet that would end later than the pack interval allows.
        const auto scr = static_cast<int64_t>(static_cast<double>(at) * ticksPerByte);
        if (veryFirst ||
            static_cast<double>(at + length) * ticksPerByte - static_cast<double>(packScr) >
                kPackInterval) {
            packet.pack = true;
            packet.scr = scr;
            packScr = scr;
            packStart = at;
            const int64_t headers = kPackHeaderBytes + (veryFirst ? kSystemHeaderBytes : 0);
            at += headers;
            layout.data += headers;
            veryFirst = false;
        }
        const double begins = static_cast<double>(at) * ticksPerByte;
        while (!lastSecond.empty() && begins - lastSecond.front() >= kMuxClock) {
            lastSecond.pop_front();
        }
        lastSecond.push_back(begins);
        layout.packetsPerSecond =
            std::max(layout.packetsPerSecond, static_cast<int>(lastSecond.size()));
        if (side >= 0) {
            const int64_t payload = at + length - packet.count;
            const double origin = static_cast<double>(packScr) -
                                  static_cast<double>(packStart + kScrByte) * ticksPerByte;
            buffers[side].Take({cursors[side].sent, packet.count,
                                origin + static_cast<double>(payload) * ticksPerByte,
                                ticksPerByte});
            cursors[side].Advance(packet.count, packet.stampedUnit);
            layout.data += length;
        }
        at += length;
        if (packets) packets->push_back(packet);
    }
    return layout;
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

// How long the streams last after the start-up delay, in ticks: the pictures to the end of the
// last one's period, the sound to the end of its last frame.
double Span(const MuxPlan& plan, int frames, size_t audioFrames) {
    const double pictures = PictureTime(plan, frames);
    return audioFrames == 0
               ? pictures
               : std::max(pictures, AudioFrameTime(plan, static_cast<int64_t>(audioFrames)));
}

// The least mux rate that carries `bytes` in `span` ticks.
int64_t RateFor(int64_t bytes, double span) {
    const double seconds = span / kMuxClock;
    return std::max<int64_t>(1, Ceil(static_cast<double>(bytes) / seconds / kMuxRateUnit));
}

// The least mux rate that brings in time what both streams have due by the end of each and by
// each tenth of the longer one: by then it must have carried all of it but what the buffers held
// at the start, when they may be full. When one stream ends long before the other, both are
// carried at once until then. `data` is what a layout sent, so that the headers are counted in
// the same proportion; half the buffers is counted, so that whole packets fit in them.
int64_t RateInTime(const Pacing& pacing, int64_t data, const Stream& audio, const Stream& video,
                   double span) {
    const double payload = static_cast<double>(audio.size + video.size);
    if (payload <= 0) return 1;
    const double overhead = static_cast<double>(data) / payload;
    std::vector<double> moments;
    for (const Stream* stream : {&audio, &video}) {
        if (!stream->decoding.empty()) moments.push_back(stream->decoding.back());
    }
    for (int tenth = 1; tenth <= kTenths; ++tenth) moments.push_back(span * tenth / kTenths);
    const double ahead =
        static_cast<double>(pacing.bounds[kAudioSide] + pacing.bounds[kVideoSide]) / 2;
    int64_t rate = 1;
    for (const double moment : moments) {
        int64_t due = 0;
        for (const Stream* stream : {&audio, &video}) {
            const auto units = static_cast<size_t>(
                std::upper_bound(stream->decoding.begin(), stream->decoding.end(), moment) -
                stream->decoding.begin());
            if (units > 0) due += stream->End(units - 1);
        }
        const double bytes = static_cast<double>(due) * overhead - ahead;
        if (bytes > 0 && moment > 0)
            rate = std::max(rate, RateFor(static_cast<int64_t>(bytes), moment));
    }
    return rate;
}

// One layout and what the buffers made of it.
struct Outcome {
    std::array<Buffer, 2> buffers;
    int64_t data = 0;
    int packetsPerSecond = 0;
    double Needed() const {
        return std::ceil(std::max(buffers[kAudioSide].needed, buffers[kVideoSide].needed));
    }
};

Outcome Run(const Pacing& pacing, double delay, const Stream& audio, const Stream& video,
            std::vector<PlannedPacket>* packets) {
    Outcome outcome{{Buffer{audio, delay}, Buffer{video, delay}}};
    const Layout layout = LayOut(pacing, delay, outcome.buffers, packets);
    outcome.data = layout.data;
    outcome.packetsPerSecond = layout.packetsPerSecond;
    return outcome;
}

// The least start-up delay found for which every unit is in time, and which streams came late
// when none was.
struct Delay {
    double delay = 0;
    bool found = false;
    std::array<bool, 2> late{};
};

// Every stream is laid out anew for each delay, so a delay that suffices is searched for: from
// the first guess up to what its layout needed, then down to the least between the most that
// did not suffice and the least that did. A stream that stays late whatever the delay has too
// small a buffer.
Delay SearchDelay(const Pacing& pacing, const Stream& audio, const Stream& video, double start) {
    Delay result;
    double delay = start;
    double tooEarly = -1;
    int misses = 0;
    for (int round = 0; round < kScheduleRounds; ++round) {
        const Outcome outcome = Run(pacing, delay, audio, video, nullptr);
        const double needed = outcome.Needed();
        double next = 0;
        if (needed <= delay) {
            result.delay = delay;
            result.found = true;
            next = needed < delay && needed > tooEarly ? needed : std::ceil((tooEarly + delay) / 2);
            if (tooEarly < 0 && needed >= delay) break;
        } else {
            tooEarly = delay;
            for (int s = 0; s < 2; ++s) result.late[s] = outcome.buffers[s].needed > delay;
            if (!result.found && ++misses == kMissesBeforeGivingUp) break;
            next = result.found ? std::ceil((tooEarly + result.delay) / 2) : needed;
        }
        if (result.found && result.delay - std::max(tooEarly, 0.0) <= kCloseEnough) break;
        if (next == delay) break;
        delay = next;
    }
    if (!result.found) result.delay = delay;
    return result;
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

    // The longer of the two streams: the sound lasts as many frames as its bytes make.
    double duration = plan.picturePeriod * frames / kMuxClock;
    if (plan.audioFrameBytes > 0 && audioBytes > 0) {
        const double soundFrames =
            std::round(static_cast<double>(audioBytes) / plan.audioFrameBytes);
        duration =
            std::max(duration, AudioFrameTime(plan, static_cast<int64_t>(soundFrames)) / kMuxClock);
    }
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
    const double span = Span(plan, std::max(params.frames, 1), units.frameStarts.size());
    Pacing pacing{plan.muxRate, {kConstrainedAudioBuffer, kConstrainedVideoBuffer}};
    const auto start = static_cast<double>(plan.startDelay);
    // The rate is that which carries the stream's own bytes, headers and all, in time; padding
    // fills the rest. The packets and so their headers depend a little on the rate, which
    // therefore follows the layout it is given.
    const auto rateFor = [&](const Outcome& outcome) {
        return std::max(RateFor(outcome.data, span),
                        RateInTime(pacing, outcome.data, audio, video, span));
    };
    pacing.muxRate = rateFor(Run(pacing, start, audio, video, nullptr));
    Delay found;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        found = SearchDelay(pacing, audio, video, start);
        if (found.found) {
            const int64_t rate = rateFor(Run(pacing, found.delay, audio, video, nullptr));
            if (rate <= pacing.muxRate) break;
            pacing.muxRate = rate;
            continue;
        }
        // A buffer that is too small for what the stream asks of it is doubled.
        bool raised = false;
        for (int s = 0; s < 2; ++s) {
            if (!found.late[s] || pacing.bounds[s] >= kLargestBounds[s]) continue;
            pacing.bounds[s] = std::min(2 * pacing.bounds[s], kLargestBounds[s]);
            raised = true;
        }
        if (!raised) break;
    }

    MuxSchedule schedule;
    schedule.muxRate = pacing.muxRate;
    // Should no delay have sufficed, even with buffers as large as their fields can say, the
    // stamps still go by the layout, so that the buffers hold what they announce.
    const Outcome outcome = Run(pacing, found.delay, audio, video, &schedule.packets);
    schedule.startDelay = static_cast<int64_t>(found.delay);
    schedule.videoBufferSize =
        Ceil(static_cast<double>(outcome.buffers[kVideoSide].peak) / kVideoBufferUnit);
    schedule.audioBufferSize =
        Ceil(static_cast<double>(outcome.buffers[kAudioSide].peak) / kAudioBufferUnit);
    const double bitRate = static_cast<double>(pacing.muxRate) * kBitsPerMuxRateUnit;
    schedule.constrained =
        units.constrainedVideo &&
        schedule.videoBufferSize * kVideoBufferUnit <= kConstrainedVideoBuffer &&
        schedule.audioBufferSize * kAudioBufferUnit <= kConstrainedAudioBuffer &&
        outcome.packetsPerSecond <=
            kConstrainedPacketRate * std::max(1.0, bitRate / kConstrainedRateStep);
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
