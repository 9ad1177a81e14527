// The multiplexer's writing pass: packs, the system header, and packets of at most 2048 bytes of
// video or audio in the order of the schedule, each stamped with the time of the first picture or
// audio frame that starts in it.
#include "mpeg/videoenc/system_mux.h"

#include <algorithm>
#include <array>

#include "mpeg/audio/bit_stream.h"
#include "mpeg/video_tables/video_tables.h"
#include "platform/system/file.h"

namespace {

constexpr int kSystemHeaderLength = 12;
constexpr int kStdBufferMax = 8191;  // 13 bits
constexpr int kNoStampByte = 0x0F;
constexpr int kVideoStdScale = 1;  // units of 1024 bytes
constexpr int kAudioStdScale = 0;  // units of 128 bytes
constexpr int kPtsBits = 0x2;
constexpr int kPtsOfPairBits = 0x3;
constexpr int kDtsBits = 0x1;
constexpr int kStampBytes = 5;
constexpr uint8_t kPaddingStreamId = 0xBE;
constexpr uint8_t kPaddingByte = 0xFF;

// A 33-bit time in the layout of the SCR and the time stamps (ISO/IEC 11172-1, 2.4.3.2).
void PutTime(bit_stream& bs, int prefix, int64_t time) {
    const auto t = static_cast<uint64_t>(time) & ((uint64_t{1} << 33) - 1);
    bs_put(bs, static_cast<uint32_t>(prefix), 4);
    bs_put(bs, static_cast<uint32_t>(t >> 30), 3);
    bs_put1(bs, 1);
    bs_put(bs, static_cast<uint32_t>(t >> 15) & 0x7FFF, 15);
    bs_put1(bs, 1);
    bs_put(bs, static_cast<uint32_t>(t) & 0x7FFF, 15);
    bs_put1(bs, 1);
}

void PutStartCode(bit_stream& bs, uint8_t code) {
    bs_put(bs, kStartCodePrefix << 8 | code, 32);
}

int StdSize(int64_t size) {
    return static_cast<int>(std::clamp<int64_t>(size, 0, kStdBufferMax));
}

void PutPackHeader(bit_stream& bs, int64_t scr, int64_t muxRate) {
    PutStartCode(bs, kPackStartCode);
    PutTime(bs, 0x2, scr);
    bs_put1(bs, 1);
    bs_put(bs, static_cast<uint32_t>(muxRate), 22);
    bs_put1(bs, 1);
}

void PutSystemHeader(bit_stream& bs, int64_t muxRate, const MuxSchedule& plan, bool fixedRate) {
    PutStartCode(bs, kSystemHeaderCode);
    bs_put(bs, kSystemHeaderLength, 16);
    bs_put1(bs, 1);
    bs_put(bs, static_cast<uint32_t>(muxRate), 22);  // rate_bound
    bs_put1(bs, 1);
    bs_put(bs, 1, 6);  // audio_bound
    bs_put1(bs, fixedRate ? 1 : 0);
    bs_put1(bs, plan.constrained ? 1 : 0);  // CSPS_flag
    bs_put1(bs, 1);                         // system_audio_lock_flag
    bs_put1(bs, 1);                         // system_video_lock_flag
    bs_put1(bs, 1);
    bs_put(bs, 1, 5);  // video_bound
    bs_put(bs, 0xFF, 8);
    bs_put(bs, kFirstAudioStreamId, 8);
    bs_put(bs, 0x3, 2);
    bs_put1(bs, kAudioStdScale);
    bs_put(bs, static_cast<uint32_t>(StdSize(plan.audioBufferSize)), 13);
    bs_put(bs, kFirstVideoStreamId, 8);
    bs_put(bs, 0x3, 2);
    bs_put1(bs, kVideoStdScale);
    bs_put(bs, static_cast<uint32_t>(StdSize(plan.videoBufferSize)), 13);
}

// Where a picture starts and where the group-of-pictures header that may lead it begins. The size
// table counts whole bytes, so the start code of the picture that follows word i comes where word
// i ends or, after a picture that ended inside a byte, one byte later.
struct PictureStart {
    int64_t code = 0;
    int64_t headers = 0;
};
PictureStart FindPictureStart(const File& video, int64_t end) {
    constexpr int kGroupHeaderBytes = 8;
    constexpr int kBefore = kGroupHeaderBytes + 1;
    std::array<uint8_t, kBefore + 5> bytes{};
    const int64_t from = std::max<int64_t>(end - kBefore, 0);
    const int64_t got = video.ReadAt(from, bytes);
    const auto isCode = [&](int64_t at, uint8_t code) {
        const int64_t k = at - from;
        return k >= 0 && k + 4 <= got && bytes[k] == 0 && bytes[k + 1] == 0 && bytes[k + 2] == 1 &&
               bytes[k + 3] == code;
    };
    const int64_t code =
        !isCode(end, kPictureStartCode) && isCode(end + 1, kPictureStartCode) ? end + 1 : end;
    const int64_t group = code - kGroupHeaderBytes;
    return {code, isCode(group, kGroupStartCode) ? group : code};
}

// The sequence header's constrained_parameters_flag: the 30th bit after its picture rate.
bool HasConstrainedParameters(const File& video) {
    constexpr int kFlagByte = 11;
    constexpr uint8_t kFlagBit = 0x04;
    std::array<uint8_t, kFlagByte + 1> header{};
    return video.ReadAt(0, header) == std::ssize(header) && header[3] == kSequenceHeaderCode &&
           (header[kFlagByte] & kFlagBit) != 0;
}

// One elementary stream being cut into packets.
struct Feed {
    File file;
    int64_t size = 0;
    int64_t sent = 0;
};

struct Stamps {
    bool present = false;
    int64_t pts = 0;
    int64_t dts = 0;
};

// Copies the next `count` bytes of the feed as one packet. False on a short read.
bool PutPacket(bit_stream& bs, Feed& feed, std::vector<uint8_t>& payload, uint8_t streamId,
               int stdScale, int64_t stdSize, int64_t count, const Stamps& stamps) {
    payload.resize(static_cast<size_t>(count));
    if (feed.file.Read(payload) != count) return false;
    const bool pair = stamps.present && stamps.dts != stamps.pts;
    const int64_t stampBytes = !stamps.present ? 1 : pair ? 2 * kStampBytes : kStampBytes;
    PutStartCode(bs, streamId);
    bs_put(bs, static_cast<uint32_t>(count + 2 + stampBytes), 16);
    bs_put(bs, 0x1, 2);
    bs_put1(bs, static_cast<uint32_t>(stdScale));
    bs_put(bs, static_cast<uint32_t>(StdSize(stdSize)), 13);
    if (!stamps.present) {
        bs_put(bs, kNoStampByte, 8);
    } else if (pair) {
        PutTime(bs, kPtsOfPairBits, stamps.pts);
        PutTime(bs, kDtsBits, stamps.dts);
    } else {
        PutTime(bs, kPtsBits, stamps.pts);
    }
    bs_put_bytes(bs, payload);
    feed.sent += count;
    return true;
}

// A packet of the padding stream: it says it has no stamps, and its bytes are thrown away.
void PutPadding(bit_stream& bs, std::vector<uint8_t>& payload, int64_t count) {
    payload.assign(static_cast<size_t>(count), kPaddingByte);
    PutStartCode(bs, kPaddingStreamId);
    bs_put(bs, static_cast<uint32_t>(count + 1), 16);
    bs_put(bs, kNoStampByte, 8);
    bs_put_bytes(bs, payload);
}

// Everything one multiplexing holds while it writes.
struct Multiplex {
    Job& job;
    const MuxParams& params;
    const FrameSizeTable& sizes;
    const ProgressCallback& progress;
    MuxPlan plan;
    MuxUnits units;
    MuxSchedule schedule;
    Feed video;
    Feed audio;
    bit_stream bs;
    std::vector<uint8_t> payload;
    TimeCodeRate timeRate;
    size_t reported = 0;  // pictures reported as sent
};

// Opens both inputs, learns where their pictures and audio frames start, and schedules them.
ResultCode OpenFeeds(Multiplex& m, const std::string& videoPath, const std::string& audioPath) {
    m.audio.file = File::Open(audioPath);
    m.video.file = File::Open(videoPath);
    if (!m.audio.file || !m.video.file || m.params.frames < 1 ||
        m.sizes.size() != static_cast<size_t>(m.params.frames) + 1) {
        return kMsgBadStructure;
    }
    m.video.size = m.video.file.Size();
    // Only whole frames are sent: the byte that ends an audio stream file is not one.
    AudioFrames frames = ScanAudioFrames(m.audio.file);
    m.audio.size = frames.end;
    m.plan = PlanMux(m.params, m.sizes, m.audio.size);
    if (m.video.size != m.plan.videoBytes) return kMsgBadStructure;
    MuxUnits& units = m.units;
    units.videoBytes = m.video.size;
    units.audioBytes = m.audio.size;
    units.frameStarts = std::move(frames.starts);
    units.constrainedVideo = HasConstrainedParameters(m.video.file);
    // Picture i starts where word i ends; a group's header just before it goes with it.
    int64_t end = 0;
    for (int i = 0; i < m.params.frames; ++i) {
        end += FrameSizeBytes(m.sizes[i]);
        const PictureStart start = FindPictureStart(m.video.file, end);
        units.pictureStarts.push_back(start.code);
        units.pictureHeaders.push_back(i == 0 ? 0 : start.headers);
    }
    m.schedule = ScheduleMux(m.params, m.plan, m.sizes, units);
    m.timeRate = SetTimeCodeRate(m.params.rate, m.params.scale);
    return kOk;
}

// Reports each picture whose bytes have all been sent.
ResultCode ReportSentPictures(Multiplex& m) {
    const std::vector<int64_t>& starts = m.units.pictureStarts;
    while (m.reported < starts.size()) {
        const int64_t end = m.reported + 1 < starts.size() ? starts[m.reported + 1] : m.video.size;
        if (end > m.video.sent) break;
        ProgressRecord& record = m.job.progress;
        record.frameNumber = static_cast<int32_t>(m.reported);
        record.pictureType = PictureType::kNone;
        record.time = FrameToTimeCode(m.timeRate, static_cast<int64_t>(m.reported));
        const int frames = m.params.frames;
        const int permille =
            frames > 1
                ? static_cast<int>(static_cast<int64_t>(m.reported) * kPermilleDone / (frames - 1))
                : kPermilleDone;
        ++m.reported;
        if (m.progress(record, ProgressKind::kInterleaving, permille) == ProgressAnswer::kStop) {
            return kStopped;
        }
        if (m.bs.failed || m.job.flags.bWriteFailed) return kMsgDiskFull;
    }
    return kOk;
}

ResultCode PutVideoPacket(Multiplex& m, const PlannedPacket& packet) {
    const int64_t D = m.schedule.startDelay;
    Stamps stamps;
    if (packet.stampedUnit >= 0) {
        const int64_t i = packet.stampedUnit;
        const int64_t dts = D + static_cast<int64_t>(PictureTime(m.plan, i));
        // Shown one period after it is decoded at the earliest, in display order.
        const int64_t display = i + DisplayOffset(m.sizes[static_cast<size_t>(i)]);
        const int64_t pts = D + static_cast<int64_t>(PictureTime(m.plan, display + 1));
        stamps = {true, std::max(pts, dts), dts};
    }
    if (!PutPacket(m.bs, m.video, m.payload, kFirstVideoStreamId, kVideoStdScale,
                   m.schedule.videoBufferSize, packet.count, stamps)) {
        return kMsgBadStructure;
    }
    return ReportSentPictures(m);
}

ResultCode PutAudioPacket(Multiplex& m, const PlannedPacket& packet) {
    Stamps stamps;
    if (packet.stampedUnit >= 0) {
        const int64_t pts = m.schedule.startDelay +
                            static_cast<int64_t>(AudioFrameTime(m.plan, packet.stampedUnit));
        stamps = {true, pts, pts};
    }
    if (!PutPacket(m.bs, m.audio, m.payload, kFirstAudioStreamId, kAudioStdScale,
                   m.schedule.audioBufferSize, packet.count, stamps)) {
        return kMsgBadStructure;
    }
    return kOk;
}

}  // namespace

ResultCode MpegSysMux(Job& job, const std::string& output, const std::string& videoPath,
                      const std::string& audioPath, const MuxParams& params,
                      const FrameSizeTable& sizes, const ProgressCallback& progress) {
    return CatchNoMemory([&]() -> ResultCode {
        Multiplex m{job, params, sizes, progress};
        if (const ResultCode result = OpenFeeds(m, videoPath, audioPath); result != kOk) {
            return result;
        }
        if (const ResultCode result = bs_open_write(m.bs, output); result != kOk) return result;
        job.progress.frameHeader = nullptr;
        job.progress.framePixels = nullptr;
        ResultCode result = kOk;
        for (size_t k = 0; k < m.schedule.packets.size() && result == kOk; ++k) {
            const PlannedPacket& packet = m.schedule.packets[k];
            if (packet.pack) {
                PutPackHeader(m.bs, packet.scr, m.schedule.muxRate);
                if (k == 0) {
                    PutSystemHeader(m.bs, m.schedule.muxRate, m.schedule, m.job.inputs.bFixedRate);
                }
            }
            switch (packet.kind) {
                case PacketKind::kVideo: result = PutVideoPacket(m, packet); break;
                case PacketKind::kAudio: result = PutAudioPacket(m, packet); break;
                case PacketKind::kPadding: PutPadding(m.bs, m.payload, packet.count); break;
            }
        }
        // Even a stopped stream ends properly.
        PutStartCode(m.bs, kSystemEndCode);
        if (!bs_close_write(m.bs)) {
            job.flags.bWriteFailed = true;
            if (result == kOk) result = kMsgDiskFull;
        }
        return result;
    });
}
