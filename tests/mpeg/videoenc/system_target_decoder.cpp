#include "tests/mpeg/videoenc/system_target_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/system/text.h"

namespace {

constexpr double kClock = 90000.0;
constexpr int kVideoId = 0xE0;
constexpr int kAudioId = 0xC0;
constexpr int kPackCode = 0xBA;
constexpr int kSystemHeaderCode = 0xBB;
constexpr int kEndCode = 0xB9;
constexpr int kPaddingId = 0xBE;
constexpr int kPictureCode = 0x00;
constexpr int kSequenceHeaderCode = 0xB3;
constexpr int kGroupCode = 0xB8;
constexpr int kSequenceEndCode = 0xB7;
constexpr int kLastSliceCode = 0xAF;
// Where the SCR field ends in a pack header: the clock refers to that byte.
constexpr size_t kScrLastByte = 8;
constexpr int kMuxRateUnit = 50;  // bytes per second
constexpr int kTenths = 10;
// ISO/IEC 11172-1, 2.4.6: a constrained stream's buffers and packets per second, which may grow
// with the rate above 5 Mbit/s; 2.4.5: the most time between two SCRs or two stamps of a stream.
constexpr int64_t kConstrainedVideo = 46 * 1024;
constexpr int64_t kConstrainedAudio = 4096;
constexpr int kConstrainedPacketRate = 300;
constexpr double kConstrainedRateStep = 5e6 / 8;  // bytes per second
constexpr int64_t kLongestGap = 63000;            // 0.7 s

// ISO/IEC 11172-2, 2.4.3.2: picture_rate codes 1 to 8, as periods in 90 kHz ticks.
constexpr std::array<double, 9> kPicturePeriods{0,    3753.75, 3750,   3600, 3003,
                                                3000, 1800,    1501.5, 1500};
// ISO/IEC 11172-3, 2.4.2.3: kbit/s by layer I, II and bitrate_index; Hz by sampling_frequency.
constexpr std::array<std::array<int, 15>, 2> kAudioRates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
}};
constexpr std::array<int, 3> kSamplingRates{44100, 48000, 32000};

// One packet's payload: where it lies in its elementary stream and when its bytes arrive.
struct Payload {
    int64_t offset = 0;  // in the elementary stream
    int64_t count = 0;
    double firstArrival = 0;  // ticks
    double byteTicks = 0;
    std::optional<double> stamp;  // the DTS, or the PTS when there is no DTS
    int64_t announced = 0;        // STD_buffer_size in bytes
    double Arrival(int64_t at) const {
        return firstArrival + static_cast<double>(at - offset) * byteTicks;
    }
};

struct Elementary {
    Bytes bytes;
    std::vector<Payload> payloads;
};

// An access unit: its bytes, the byte its stamp goes by (picture start code or sync word), and
// the time it leaves the buffer.
struct Unit {
    int64_t start = 0;
    int64_t end = 0;
    int64_t key = 0;
    double period = 0;  // ticks to the next unit's decoding
    std::optional<double> decodingTime;
};

class Reader {
  public:
    explicit Reader(const Bytes& bytes, size_t at) : bytes_(bytes), at_(at) {}
    uint32_t Bits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const size_t byte = at_ + bit_ / 8;
            const int bit = byte < bytes_.size() ? bytes_[byte] >> (7 - bit_ % 8) & 1 : 0;
            value = value << 1 | static_cast<uint32_t>(bit);
            ++bit_;
        }
        return value;
    }
    // A 33-bit time after its four-bit prefix, markers skipped.
    int64_t Time() {
        int64_t time = static_cast<int64_t>(Bits(3)) << 30;
        Bits(1);
        time |= static_cast<int64_t>(Bits(15)) << 15;
        Bits(1);
        time |= Bits(15);
        Bits(1);
        return time;
    }
    size_t Byte() const { return at_ + bit_ / 8; }

  private:
    const Bytes& bytes_;
    size_t at_;
    size_t bit_ = 0;
};

// The pictures, each with the sequence and group headers that lead it; the end code goes with the
// last one.
std::vector<Unit> Pictures(const Bytes& video) {
    std::vector<Unit> units;
    double period = 0;
    int64_t headers = -1;  // where the headers before the next picture began
    for (size_t at = 0; at + 3 < video.size(); ++at) {
        if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1) continue;
        const int code = video[at + 3];
        const auto here = static_cast<int64_t>(at);
        if (code == kSequenceHeaderCode && at + 7 < video.size()) {
            const int rateCode = video[at + 7] & 0xF;
            if (rateCode > 0 && rateCode < std::ssize(kPicturePeriods))
                period = kPicturePeriods[rateCode];
        }
        if ((code == kSequenceHeaderCode || code == kGroupCode) && headers < 0) headers = here;
        if (code == kPictureCode) {
            const int64_t start = units.empty() ? 0 : headers >= 0 ? headers : here;
            if (!units.empty()) units.back().end = start;
            units.push_back({start, std::ssize(video), here, period, {}});
            headers = -1;
        }
        if (code > kPictureCode && code <= kLastSliceCode) headers = -1;
        if (code == kSequenceEndCode) break;
        at += 3;
    }
    for (Unit& unit : units) unit.period = period;
    return units;
}

// The length of the audio frame at `at`, by its header, and its duration; 0 when none starts there.
int64_t AudioFrameLength(const Bytes& audio, size_t at, double& ticks) {
    if (at + 4 > audio.size() || audio[at] != 0xFF || (audio[at + 1] & 0xF0) != 0xF0) return 0;
    const int layer = 4 - (audio[at + 1] >> 1 & 3);
    const int rateIndex = audio[at + 2] >> 4;
    const int frequency = audio[at + 2] >> 2 & 3;
    const int padding = audio[at + 2] >> 1 & 1;
    if (layer < 1 || layer > 2 || rateIndex == 0 || rateIndex == 15 || frequency == 3) return 0;
    const int64_t bitRate = 1000LL * kAudioRates[layer - 1][rateIndex];
    const int64_t sampling = kSamplingRates[frequency];
    ticks = (layer == 1 ? 384.0 : 1152.0) / static_cast<double>(sampling) * kClock;
    return layer == 1 ? (12 * bitRate / sampling + padding) * 4
                      : 144 * bitRate / sampling + padding;
}

// The audio frames, by the lengths their headers give.
std::vector<Unit> AudioFrames(const Bytes& audio) {
    std::vector<Unit> units;
    int64_t at = 0;
    while (true) {
        double ticks = 0;
        const int64_t length = AudioFrameLength(audio, static_cast<size_t>(at), ticks);
        if (length <= 0 || at + length > std::ssize(audio)) break;
        units.push_back({at, at + length, at, ticks, {}});
        at += length;
    }
    return units;
}

// A packet's stamp goes with the first unit that starts in it; the units between two stamps
// follow each other at their period. False when a unit comes before any stamp.
bool TimeUnits(const std::vector<Payload>& payloads, std::vector<Unit>& units) {
    for (const Payload& payload : payloads) {
        if (!payload.stamp) continue;
        const auto unit = std::ranges::lower_bound(units, payload.offset, {}, &Unit::key);
        if (unit != units.end() && unit->key < payload.offset + payload.count)
            unit->decodingTime = payload.stamp;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].decodingTime) continue;
        if (i == 0) return false;
        units[i].decodingTime = *units[i - 1].decodingTime + units[i - 1].period;
    }
    return true;
}

// Follows the buffer of one stream through its packets: bytes in as they arrive, units out at
// their decoding times, arrivals first where the two meet.
// `end` is the time of the stream's last byte, by which its tenths are told.
void FollowBuffer(const Elementary& stream, const std::vector<Unit>& units, double end,
                  BufferReport& report) {
    report.bytes = std::ssize(stream.bytes);
    report.units = static_cast<int>(units.size());
    std::optional<double> lastStamp;
    for (const Payload& payload : stream.payloads) {
        report.announced = std::max(report.announced, payload.announced);
        if (!payload.stamp) continue;
        if (lastStamp) {
            report.largestStampGap =
                std::max(report.largestStampGap, static_cast<int64_t>(*payload.stamp - *lastStamp));
        }
        lastStamp = payload.stamp;
    }

    // When the last byte of each unit arrives.
    size_t packet = 0;
    for (const Unit& unit : units) {
        while (packet < stream.payloads.size() &&
               stream.payloads[packet].offset + stream.payloads[packet].count < unit.end) {
            ++packet;
        }
        if (packet == stream.payloads.size()) break;
        const double late = stream.payloads[packet].Arrival(unit.end - 1) - *unit.decodingTime;
        if (late > 0) {
            ++report.lateUnits;
            report.latest = std::max(report.latest, late);
        }
    }

    int64_t arrived = 0;
    int64_t removed = 0;
    size_t next = 0;  // the next unit to leave
    const auto check = [&](int64_t held, int64_t bound, double time) {
        report.peak = std::max(report.peak, held);
        const auto tenth = std::clamp(static_cast<int>(time / end * kTenths), 0, kTenths - 1);
        report.peakByTenth[tenth] = std::max(report.peakByTenth[tenth], held);
        if (held > bound) ++report.overflows;
    };
    for (const Payload& payload : stream.payloads) {
        const double last = payload.Arrival(payload.offset + payload.count - 1);
        while (next < units.size() && *units[next].decodingTime < last) {
            const double time = *units[next].decodingTime;
            int64_t in = 0;
            if (time >= payload.firstArrival) {
                in = std::min<int64_t>(
                    payload.count,
                    static_cast<int64_t>((time - payload.firstArrival) / payload.byteTicks) + 1);
            }
            check(arrived + in - removed, payload.announced, time);
            removed += units[next].end - units[next].start;
            ++next;
        }
        arrived += payload.count;
        check(arrived - removed, payload.announced, last);
    }
}

// One packet of the stream: its STD buffer fields, stamps and payload.
std::string ReadPacket(const Bytes& stream, size_t at, size_t end, double arrivalAt,
                       double byteTicks, Elementary& into) {
    size_t field = at + 6;
    while (field < end && stream[field] == 0xFF) ++field;  // stuffing
    Payload payload;
    if (field + 2 <= end && stream[field] >> 6 == 1) {
        const int scale = stream[field] >> 5 & 1;
        const int size = (stream[field] & 0x1F) << 8 | stream[field + 1];
        payload.announced = static_cast<int64_t>(size) * (scale ? 1024 : 128);
        field += 2;
    }
    if (field >= end) return "a packet ends in its header";
    Reader reader(stream, field);
    const uint32_t prefix = reader.Bits(4);
    if (prefix == 0x2) {
        payload.stamp = static_cast<double>(reader.Time());
    } else if (prefix == 0x3) {
        const int64_t pts = reader.Time();
        reader.Bits(4);
        const int64_t dts = reader.Time();
        payload.stamp = static_cast<double>(dts);
        if (pts < dts) return "a presentation time before its decoding time";
    } else if (stream[field] == 0x0F) {
        reader.Bits(4);
    } else {
        return "a packet header that is neither stamped nor marked unstamped";
    }
    const size_t data = reader.Byte();
    if (data > end) return "a packet ends in its header";
    payload.offset = std::ssize(into.bytes);
    payload.count = static_cast<int64_t>(end - data);
    payload.byteTicks = byteTicks;
    payload.firstArrival = arrivalAt + static_cast<double>(data) * byteTicks;
    if (payload.count == 0) return "an empty packet";
    into.bytes.insert(into.bytes.end(), stream.begin() + static_cast<ptrdiff_t>(data),
                      stream.begin() + static_cast<ptrdiff_t>(end));
    into.payloads.push_back(payload);
    return {};
}

// The bounds of the system header, in bytes, by stream.
void ReadSystemHeader(const Bytes& stream, size_t at, size_t end, TargetDecoderReport& report) {
    Reader reader(stream, at + 6);
    reader.Bits(24);  // marker, rate_bound, marker
    reader.Bits(6);   // audio_bound
    reader.Bits(1);   // fixed_flag
    report.constrained = reader.Bits(1) == 1;
    reader.Bits(3 + 5 + 8);
    for (size_t bound = reader.Byte(); bound + 3 <= end; bound += 3) {
        const int id = stream[bound];
        const int scale = stream[bound + 1] >> 5 & 1;
        const int size = (stream[bound + 1] & 0x1F) << 8 | stream[bound + 2];
        const int64_t bytes = static_cast<int64_t>(size) * (scale ? 1024 : 128);
        if (id == kVideoId) report.video.headerBound = bytes;
        if (id == kAudioId) report.audio.headerBound = bytes;
    }
}

}  // namespace

TargetDecoderReport RunTargetDecoder(const Bytes& stream) {
    TargetDecoderReport report;
    Elementary video;
    Elementary audio;
    // The arrival of byte i is origin + i x byteTicks, from the last pack header.
    double origin = 0;
    double byteTicks = 0;
    std::optional<int64_t> lastScr;
    std::vector<double> packetArrivals;
    bool ended = false;
    size_t at = 0;
    while (at + 4 <= stream.size() && !ended) {
        if (stream[at] != 0 || stream[at + 1] != 0 || stream[at + 2] != 1) {
            report.error = Format("no start code at byte %zu", at);
            return report;
        }
        const int code = stream[at + 3];
        if (code == kEndCode) {
            ended = true;
            break;
        }
        if (code == kPackCode) {
            Reader reader(stream, at + 4);
            reader.Bits(4);
            const int64_t scr = reader.Time();
            reader.Bits(1);
            report.muxRate = reader.Bits(22);
            if (report.muxRate == 0) {
                report.error = "a mux rate of 0";
                return report;
            }
            // Bytes arrive at the mux rate throughout: each SCR lies on the line of the one before.
            const double expected = origin + static_cast<double>(at + kScrLastByte) * byteTicks;
            if (lastScr && std::abs(static_cast<double>(scr) - expected) > 1) ++report.offRate;
            if (lastScr) report.largestScrGap = std::max(report.largestScrGap, scr - *lastScr);
            lastScr = scr;
            byteTicks = kClock / static_cast<double>(report.muxRate * kMuxRateUnit);
            origin = static_cast<double>(scr) - static_cast<double>(at + kScrLastByte) * byteTicks;
            at += 12;
            continue;
        }
        if (at + 6 > stream.size() || byteTicks == 0) {
            report.error = Format("a packet outside a pack at byte %zu", at);
            return report;
        }
        const size_t end = at + 6 + (size_t{stream[at + 4]} << 8 | stream[at + 5]);
        if (end > stream.size()) {
            report.error = Format("a packet cut short at byte %zu", at);
            return report;
        }
        if (code != kSystemHeaderCode)
            packetArrivals.push_back(origin + static_cast<double>(at) * byteTicks);
        std::string error;
        if (code == kSystemHeaderCode) {
            ReadSystemHeader(stream, at, end, report);
        } else if (code == kVideoId) {
            error = ReadPacket(stream, at, end, origin, byteTicks, video);
        } else if (code == kAudioId) {
            error = ReadPacket(stream, at, end, origin, byteTicks, audio);
        } else if (code == kPaddingId) {
            report.paddingBytes += static_cast<int64_t>(end - at);
        }
        if (!error.empty()) {
            report.error = error + Format(" at byte %zu", at);
            return report;
        }
        at = end;
    }
    if (!ended) {
        report.error = "no end code";
        return report;
    }
    if (at + 4 != stream.size()) {
        report.error = Format("%zu bytes after the end code", stream.size() - at - 4);
        return report;
    }
    std::vector<Unit> pictures = Pictures(video.bytes);
    std::vector<Unit> frames = AudioFrames(audio.bytes);
    if (!TimeUnits(video.payloads, pictures) || !TimeUnits(audio.payloads, frames)) {
        report.error = "a unit before the first time stamp of its stream";
        return report;
    }
    const double end = origin + static_cast<double>(at) * byteTicks;
    FollowBuffer(video, pictures, end, report.video);
    FollowBuffer(audio, frames, end, report.audio);
    constexpr size_t kFlagByte = 11;
    report.videoConstrained = video.bytes.size() > kFlagByte &&
                              video.bytes[3] == kSequenceHeaderCode &&
                              (video.bytes[kFlagByte] & 0x04) != 0;
    for (size_t first = 0, last = 0; last < packetArrivals.size(); ++last) {
        while (packetArrivals[last] - packetArrivals[first] >= kClock) ++first;
        report.maxPacketsPerSecond =
            std::max(report.maxPacketsPerSecond, static_cast<int>(last - first + 1));
    }
    const double bytesPerSecond = static_cast<double>(report.muxRate) * kMuxRateUnit;
    report.withinConstrained =
        report.videoConstrained && report.video.headerBound <= kConstrainedVideo &&
        report.audio.headerBound <= kConstrainedAudio &&
        report.maxPacketsPerSecond <=
            kConstrainedPacketRate * std::max(1.0, bytesPerSecond / kConstrainedRateStep);
    return report;
}

std::string TargetDecoderFaults(const TargetDecoderReport& report) {
    if (!report.error.empty()) return report.error;
    std::string faults;
    const auto judge = [&](const char* name, const BufferReport& buffer) {
        if (buffer.lateUnits > 0) {
            faults += Format("%s: %d of %d units late, by up to %.0f ticks; ", name,
                             buffer.lateUnits, buffer.units, buffer.latest);
        }
        if (buffer.overflows > 0) {
            faults += Format("%s: %d overflows, %lld bytes held in %lld announced; ", name,
                             buffer.overflows, static_cast<long long>(buffer.peak),
                             static_cast<long long>(buffer.announced));
        }
        if (buffer.announced > buffer.headerBound) {
            faults += Format("%s: packets announce %lld bytes, the system header %lld; ", name,
                             static_cast<long long>(buffer.announced),
                             static_cast<long long>(buffer.headerBound));
        }
        if (buffer.bytes > 0 && buffer.headerBound == 0)
            faults += Format("%s: a buffer of 0 bytes for %lld; ", name,
                             static_cast<long long>(buffer.bytes));
    };
    judge("video", report.video);
    judge("audio", report.audio);
    if (report.constrained && !report.withinConstrained) {
        faults +=
            Format("constrained, with buffers of %lld and %lld bytes, %d packets a second; ",
                   static_cast<long long>(report.video.headerBound),
                   static_cast<long long>(report.audio.headerBound), report.maxPacketsPerSecond);
    }
    if (report.largestScrGap > kLongestGap) {
        faults += Format("SCRs %lld ticks apart; ", static_cast<long long>(report.largestScrGap));
    }
    if (report.offRate > 0) faults += Format("%d packs off the mux rate; ", report.offRate);
    for (const auto& [name, buffer] :
         {std::pair{"video", &report.video}, {"audio", &report.audio}}) {
        if (buffer->largestStampGap > kLongestGap) {
            faults += Format("%s stamps %lld ticks apart; ", name,
                             static_cast<long long>(buffer->largestStampGap));
        }
    }
    return faults;
}
