// The multiplexer's writing pass: packs, the system header, and packets of at most 2048 bytes of
// video or audio, each stamped with the time of the first picture or audio frame that starts in it.
#include "mpeg/videoenc/system_mux.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "mpeg/audio/bit_stream.h"
#include "mpeg/video_tables/video_tables.h"
#include "platform/system/file.h"

namespace {

constexpr int64_t kStampInterval = 45000;  // ticks; the standard asks for at most 0.7 s
constexpr int64_t kPackInterval = 45000;
constexpr int kSystemHeaderLength = 12;
constexpr int kStdBufferMax = 8191;  // 13 bits
constexpr int kNoStampByte = 0x0F;
constexpr int kVideoStdScale = 1;  // units of 1024 bytes
constexpr int kAudioStdScale = 0;  // units of 128 bytes
constexpr int kPtsBits = 0x2;
constexpr int kPtsOfPairBits = 0x3;
constexpr int kDtsBits = 0x1;
constexpr int kStampBytes = 5;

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

void PutSystemHeader(bit_stream& bs, const MuxPlan& plan, bool fixedRate) {
    PutStartCode(bs, kSystemHeaderCode);
    bs_put(bs, kSystemHeaderLength, 16);
    bs_put1(bs, 1);
    bs_put(bs, static_cast<uint32_t>(plan.muxRate), 22);  // rate_bound
    bs_put1(bs, 1);
    bs_put(bs, 1, 6);  // audio_bound
    bs_put1(bs, fixedRate ? 1 : 0);
    bs_put1(bs, 1);  // CSPS_flag: the video has constrained parameters
    bs_put1(bs, 1);  // system_audio_lock_flag
    bs_put1(bs, 1);  // system_video_lock_flag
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

// Where the group-of-pictures header that may lead the picture at `start` begins.
int64_t HeaderStart(const File& video, int64_t start) {
    constexpr int kGroupHeaderBytes = 8;
    std::array<uint8_t, 4> code{};
    if (start < kGroupHeaderBytes || video.ReadAt(start - kGroupHeaderBytes, code) != 4)
        return start;
    const bool group = code[0] == 0 && code[1] == 0 && code[2] == 1 && code[3] == kGroupStartCode;
    return group ? start - kGroupHeaderBytes : start;
}

// One elementary stream being cut into packets.
struct Feed {
    File file;
    int64_t size = 0;
    int64_t sent = 0;
    std::vector<int64_t> unitStarts;  // of its pictures or audio frames
    // Where the headers that lead each unit begin: readers differ on whether a stamp may go with
    // a unit whose headers began in an earlier packet, so it never does.
    std::vector<int64_t> headerStarts;
    size_t nextUnit = 0;  // the first unit that starts at or after `sent`
    int64_t lastStamp = 0;
    bool first = true;

    int64_t Left() const { return size - sent; }
    // The first unit that starts in the next `count` bytes, if it may carry a stamp there.
    std::optional<size_t> UnitStartingWithin(int64_t count) const {
        if (nextUnit >= unitStarts.size() || unitStarts[nextUnit] >= sent + count) return {};
        if (!headerStarts.empty() && headerStarts[nextUnit] < sent) return {};
        return nextUnit;
    }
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
    feed.first = false;
    feed.sent += count;
    while (feed.nextUnit < feed.unitStarts.size() && feed.unitStarts[feed.nextUnit] < feed.sent) {
        ++feed.nextUnit;
    }
    return true;
}

// Everything one multiplexing holds while it writes.
struct Multiplex {
    Job& job;
    const MuxParams& params;
    const FrameSizeTable& sizes;
    const ProgressCallback& progress;
    MuxPlan plan;
    Feed video;
    Feed audio;
    bit_stream bs;
    std::vector<uint8_t> payload;
    TimeCodeRate timeRate;
    double ticksPerBit = 0;
    int64_t lastPackScr = 0;
    double interleave = 0.0;  // audio packets owed
    size_t reported = 0;      // pictures reported as sent
};

// Opens both inputs and learns where their pictures and audio frames start.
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
    m.audio.unitStarts = std::move(frames.starts);
    m.plan = PlanMux(m.params, m.sizes, m.audio.size);
    if (m.video.size != m.plan.videoBytes) return kMsgBadStructure;
    // Picture i starts where word i ends; a group's header just before it goes with it.
    int64_t end = 0;
    for (int i = 0; i < m.params.frames; ++i) {
        end += FrameSizeBytes(m.sizes[i]);
        m.video.unitStarts.push_back(end);
        m.video.headerStarts.push_back(i == 0 ? 0 : HeaderStart(m.video.file, end));
    }
    m.timeRate = SetTimeCodeRate(m.params.rate, m.params.scale);
    m.ticksPerBit = double{kMuxClock} / (static_cast<double>(m.plan.muxRate) * 400.0);
    return kOk;
}

// A pack header at the start and whenever the clock has moved on by the pack interval.
void PutPackIfDue(Multiplex& m) {
    const auto scr = static_cast<int64_t>(static_cast<double>(bs_total_bits(m.bs)) * m.ticksPerBit);
    const bool veryFirst = m.video.first && m.audio.first;
    if (!veryFirst && scr - m.lastPackScr <= kPackInterval) return;
    PutPackHeader(m.bs, scr, m.plan.muxRate);
    if (veryFirst) PutSystemHeader(m.bs, m.plan, m.job.inputs.bFixedRate);
    m.lastPackScr = scr;
}

// Reports each picture whose bytes have all been sent.
ResultCode ReportSentPictures(Multiplex& m) {
    const std::vector<int64_t>& starts = m.video.unitStarts;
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

ResultCode PutVideoPacket(Multiplex& m) {
    const int64_t count = std::min<int64_t>(m.video.Left(), kMaxPayload);
    const double T = m.plan.picturePeriod;
    const int64_t D = m.plan.startDelay;
    Stamps stamps;
    if (const auto picture = m.video.UnitStartingWithin(count)) {
        const auto i = static_cast<int64_t>(*picture);
        const int64_t dts = D + static_cast<int64_t>(static_cast<double>(i) * T);
        if (m.video.first || dts - m.video.lastStamp > kStampInterval) {
            // Shown one period after it is decoded at the earliest, in display order.
            const int64_t display = i + DisplayOffset(m.sizes[*picture]);
            const int64_t pts = D + static_cast<int64_t>(static_cast<double>(display + 1) * T);
            stamps = {true, std::max(pts, dts), dts};
            m.video.lastStamp = dts;
        }
    }
    if (!PutPacket(m.bs, m.video, m.payload, kFirstVideoStreamId, kVideoStdScale,
                   m.plan.videoBufferSize, count, stamps)) {
        return kMsgBadStructure;
    }
    m.interleave += m.plan.interleaveRatio;
    return ReportSentPictures(m);
}

ResultCode PutAudioPacket(Multiplex& m) {
    const int64_t count = std::min<int64_t>(m.audio.Left(), kMaxPayload);
    Stamps stamps;
    if (const auto frame = m.audio.UnitStartingWithin(count)) {
        // The sound starts with the first picture, one picture period after D.
        const int64_t pts = m.plan.startDelay + static_cast<int64_t>(m.plan.picturePeriod +
                                                                     static_cast<double>(*frame) *
                                                                         m.plan.audioFrameTicks);
        if (m.audio.first || pts - m.audio.lastStamp > kStampInterval) {
            stamps = {true, pts, pts};
            m.audio.lastStamp = pts;
        }
    }
    if (!PutPacket(m.bs, m.audio, m.payload, kFirstAudioStreamId, kAudioStdScale,
                   m.plan.audioBufferSize, count, stamps)) {
        return kMsgBadStructure;
    }
    m.interleave -= 1.0;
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
        while ((m.video.Left() > 0 || m.audio.Left() > 0) && result == kOk) {
            PutPackIfDue(m);
            const bool audioDue = m.interleave >= 1.0 || m.video.Left() == 0;
            result = m.audio.Left() > 0 && audioDue ? PutAudioPacket(m) : PutVideoPacket(m);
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
