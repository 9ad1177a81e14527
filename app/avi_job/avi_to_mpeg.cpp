#include "app/avi_job/avi_to_mpeg.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/avi_job/frame_plan.h"
#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videoenc/system_mux.h"
#include "mpeg/videoenc/video_encoder.h"
#include "platform/system/file.h"
#include "platform/system/media_formats.h"
#include "platform/system/pending_output.h"

namespace {

// A file this much over the data rate asked for cannot be played at that rate.
constexpr double kDataRateTolerance = 1.05;
constexpr double kBytesPerKilobyte = 1024;

size_t FrameBytes(const BITMAPINFOHEADER& header) {
    const auto stride = static_cast<size_t>(DibStride(header.biWidth, 24));
    return std::max<size_t>(header.biSizeImage,
                            stride * static_cast<size_t>(std::abs(header.biHeight)));
}

// Encodes the open AVI's video into `path`.
ResultCode EncodeVideo(Job& job, const FrameRatePlan& plan, const std::string& path,
                       uint32_t videoBitRate, FrameSizeTable& sizes,
                       const ProgressCallback& progress, BITMAPINFOHEADER& header) {
    std::vector<uint8_t> frame(FrameBytes(header));
    job.progress.frameHeader = &header;
    job.progress.framePixels = frame.data();
    job.hooks.showTargetFormat();
    job.hooks.refreshViewFrame();
    const VideoEncodeSettings settings{header.biWidth,      std::abs(header.biHeight),
                                       plan.nOutputFrames,  plan.target.pictureRateCode,
                                       plan.target.fps1000, videoBitRate};
    const FrameFetch fetch = [&](int32_t display, int32_t& sourceFrame) {
        sourceFrame = MapOutputFrame(plan, display);
        return RAVIGetFrame(static_cast<uint32_t>(sourceFrame), frame.data());
    };
    const ResultCode result = EncodeMPEGVideo(job, path, settings, sizes, fetch, progress);
    job.progress.frameHeader = nullptr;
    job.progress.framePixels = nullptr;
    return result;
}

// Whether the written file takes more than the data rate allows for its pictures' time.
bool ExceedsDataRate(const std::string& output, const FrameRatePlan& plan, int32_t dataRate) {
    const std::optional<FileStatus> status = GetFileStatus(output);
    if (!status || plan.target.rate <= 0 || dataRate <= 0) return false;
    const double seconds =
        static_cast<double>(plan.nOutputFrames) * plan.target.scale / plan.target.rate;
    return static_cast<double>(status->size) >
           kDataRateTolerance * dataRate * kBytesPerKilobyte * seconds;
}

}  // namespace

ResultCode ConvertAVItoMPEG(Job& job, const std::string& source, const std::string& output,
                            uint32_t& videoBitRate, AudioEncodeParams& audio,
                            const ProgressCallback& progress) {
    return CatchNoMemory([&]() -> ResultCode {
        JobInputs& inputs = job.inputs;
        const bool hasAudio = inputs.aviInfo.audioTag != 0;
        if (!hasAudio) {
            job.progress.audio = {};
            job.progress.audioLength = 0;
        }
        FrameRequest request{};
        request.biSize = kFrameRequestResample;
        request.biWidth = inputs.aviOptions.width;
        request.biHeight = inputs.aviOptions.height;
        AviTiming timing{};
        if (const ResultCode result = RAVIOpen(&request, &timing, source.c_str()); result != kOk) {
            return result;
        }
        // The stream's own length: the 16-bit count of the file information may have wrapped.
        inputs.nAviFrames = timing.length;
        const std::optional<Section>& section = inputs.section;
        if (timing.length == 0 ||
            (section && (section->first < 0 || section->last < section->first ||
                         static_cast<uint32_t>(section->last) >= timing.length))) {
            RAVIClose();
            return timing.length == 0 ? kMsgNoVideo : kMsgCannotRead;
        }
        const FrameRatePlan plan = PlanFrameRate(inputs.aviOptions.frameRateIndex, timing.rate,
                                                 timing.scale, timing.length, section);
        job.progress.totalFrames = plan.nOutputFrames;
        job.progress.rate = plan.target.rate;
        job.progress.scale = plan.target.scale;

        // The output is written under its working name, so an earlier file of that name stays as
        // it was until the new one is complete.
        PendingOutput pending(output);
        // With sound the two streams wait in working files of the temporary names, so that files
        // which already bear those names are never touched; both go with the job.
        std::optional<PendingOutput> videoStream;
        std::optional<PendingOutput> audioStream;
        if (hasAudio) {
            videoStream.emplace(MakeDestPath(inputs, kTempVideoStream));
            audioStream.emplace(MakeDestPath(inputs, kTempAudioStream));
        }
        for (const PendingOutput* file : {&pending, videoStream ? &*videoStream : nullptr,
                                          audioStream ? &*audioStream : nullptr}) {
            if (file != nullptr && !*file) {
                RAVIClose();
                return CreateFailure(job.flags, *file);
            }
        }
        const std::string videoPath = hasAudio ? videoStream->WorkingPath() : pending.WorkingPath();
        FrameSizeTable sizes;
        ResultCode result =
            EncodeVideo(job, plan, videoPath, videoBitRate, sizes, progress, request);
        // The audio encoder opens the same AVI, and only one may be open.
        RAVIClose();
        if (hasAudio && result == kOk) {
            job.hooks.refreshViewFrame();
            const std::string& audioPath = audioStream->WorkingPath();
            result = mpa_encode_run(job, source, audioPath, audio, AudioSourceKind::kAvi, progress);
            if (result == kOk) {
                const MuxParams mux{plan.target.rate, plan.target.scale, plan.nOutputFrames,
                                    audio.layer,      audio.bit_rate,    audio.sample_rate};
                result = MpegSysMux(job, pending.WorkingPath(), videoPath, audioPath, mux, sizes,
                                    progress);
            }
        }
        if (result == kOk && !pending.Commit()) result = CreateFailure(job.flags, pending);
        // The file is complete; it only takes more than the chosen rate.
        if (result == kOk && ExceedsDataRate(output, plan, inputs.aviOptions.dataRate)) {
            result = kMsgDataRateExceeded;
        }
        return result;
    });
}
