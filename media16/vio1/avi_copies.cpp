/*
 * Copies AVI files in two ways. One decodes a range of frames picture by picture, compresses them
 * again with the handler of the source and writes the matching stretch of sound after each frame;
 * the other passes both streams to AVISaveV, which converts the sound to the format in AudioInfo.
 * For the first, Open must succeed before Copy, which relies on the streams it made. Both report
 * progress through the panel functions, and Esc ends either with kStopped.
 */
#include "media16/vio1/avi_copies.h"

#include <algorithm>
#include <vector>

#include "media16/misc/status_panels.h"
#include "media16/misc/utilities.h"
#include "media16/vio1/avi_source.h"

namespace {

constexpr char kConvertingText[] = "Converting File To Specified Format";

// The first audio sample at the time of the frame.
int64_t SampleOfFrame(const AVISTREAMHEADER& video, const AVISTREAMHEADER& audio, int64_t frame) {
    // Three factors of up to 32 bits each need up to 96, hence the wide type. With video at 25
    // frames a second (scale 1, rate 25) and sound at scale 1, rate 22050, frame 10 gives 10 *
    // 22050 / 25 = 8820. The result is rounded down and held to the stream's length.
    const __int128 numerator = __int128{frame} * video.dwScale * audio.dwRate;
    const __int128 denominator = __int128{video.dwRate} * audio.dwScale;
    if (denominator == 0) return 0;
    return static_cast<int64_t>(std::min<__int128>(numerator / denominator, audio.dwLength));
}

class Chop {
  public:
    ResultCode Open(const std::string& sourcePath, const std::string& destinationPath) {
        const std::optional<AviSource> source = OpenAviSource(sourcePath);
        if (!source) return kMsgCannotOpen;
        if (!source->video) return kMsgNoVideo;
        video_ = source->video;
        audio_ = source->audio;
        // The source is tried out before the destination is created, so a file that cannot be
        // decoded leaves the destination untouched.
        frames_ = AVIStreamGetFrameOpen(video_);
        if (!frames_) return kMsgAviDecodeFailed;
        const AVISTREAMHEADER info = AVIStreamInfo(video_);
        const DibView* first = AVIStreamGetFrame(frames_, info.dwStart);
        if (!first) return kMsgCannotReadVideoFormat;

        file_ = AVIFileOpen(destinationPath, OF_CREATE);
        if (!file_) return kMsgCannotCreate;
        AVISTREAMHEADER plainInfo = info;
        // The file's own stream is declared without a handler; the compressor is named in the
        // options of the stream laid over it, to which the plain pictures are written.
        plainInfo.fccHandler = 0;
        const PAVISTREAM plain = AVIFileCreateStream(file_, plainInfo);
        if (!plain) return kMsgCannotCreateVideo;
        if (AVIMakeCompressedStream(target_, plain, {.fccHandler = info.fccHandler}) != AVIERR_OK) {
            return kMsgCannotCreateVideo;
        }
        if (!SetFrameFormat(*first)) return kMsgCannotWriteAvi;
        if (!audio_) return kOk;
        targetAudio_ = AVIFileCreateStream(file_, AVIStreamInfo(audio_));
        if (!targetAudio_) return kMsgCannotCreateAudio;
        return AVIStreamSetFormat(targetAudio_, AVIStreamReadFormat(audio_)) ? kOk
                                                                             : kMsgCannotWriteAvi;
    }

    ResultCode Copy(uint32_t first, uint32_t last, HWND progress) {
        const AVISTREAMHEADER info = AVIStreamInfo(video_);
        if (info.dwLength == 0) return kMsgCannotRead;
        // A length of 0 was ruled out above, so the subtraction cannot wrap; a range that runs
        // past the end is cut to the last frame.
        last = std::min(last, info.dwLength - 1);
        if (first > last) return kMsgCannotRead;
        ShowAsProgressBar(progress);
        for (uint32_t frame = first; frame <= last; ++frame) {
            // Frames 10 to 13 report 0, 250, 500 and 750; the 64-bit product keeps long ranges
            // from overflowing.
            const auto done = static_cast<int>(int64_t{frame - first} * 1000 / (last - first + 1));
            if (ShowProgress(progress, done)) return kStopped;
            const DibView* picture = AVIStreamGetFrame(frames_, info.dwStart + frame);
            if (!picture) return kMsgCannotRead;
            // Each frame comes with the colours of its time; a change becomes a palette change.
            if (picture->format.header.biBitCount == 8 && !SetFrameFormat(*picture)) {
                return WriteFailure();
            }
            if (!AVIStreamWrite(target_, picture->pixels, AVIIF_KEYFRAME)) return WriteFailure();
            // The file's last frame takes the rest of the sound.
            const bool isLast = frame + 1 == info.dwLength;
            if (const ResultCode result = CopySound(info, frame, isLast); result != kOk) {
                return result;
            }
        }
        return AVIFileRelease(file_) ? kOk : kMsgCannotWriteAvi;
    }

  private:
    ResultCode WriteFailure() const {
        return AVIFileFormIsFull(file_) ? kMsgAviTooLong : kMsgCannotWriteAvi;
    }

    bool SetFrameFormat(const DibView& picture) {
        DibFormat format = picture.format;
        // The format goes out with all 256 colours, even where the header counts fewer or has 0.
        if (format.header.biBitCount == 8) format.header.biClrUsed = 256;
        return AVIStreamSetFormat(target_, StoredBytes(format));
    }

    ResultCode CopySound(const AVISTREAMHEADER& video, uint32_t frame, bool isLast) {
        if (!audio_) return kOk;
        const AVISTREAMHEADER audio = AVIStreamInfo(audio_);
        const int64_t begin = SampleOfFrame(video, audio, frame);
        // Each stretch ends where the next frame's begins, so a run of frames leaves no gap or
        // overlap in the sound.
        const int64_t end = isLast ? audio.dwLength : SampleOfFrame(video, audio, frame + 1);
        for (int64_t at = begin; at < end;) {
            // Without a buffer the call gives the size alone. It may cover fewer samples than
            // asked, so the loop goes on from there; no samples at all would repeat for ever and
            // counts as a failed read.
            const AviReadCount size = AVIStreamRead(audio_, audio.dwStart + at, end - at);
            if (size.samples == 0) return kMsgCannotRead;
            sound_.resize(static_cast<size_t>(size.bytes));
            const auto read = AVIStreamRead(audio_, audio.dwStart + at, size.samples, sound_);
            if (!read || !AVIStreamWrite(targetAudio_, sound_, AVIIF_KEYFRAME)) {
                return WriteFailure();
            }
            at += read->samples;
        }
        return kOk;
    }

    PAVISTREAM video_;
    PAVISTREAM audio_;
    PGETFRAME frames_;
    PAVIFILE file_;
    PAVISTREAM target_;
    PAVISTREAM targetAudio_;
    std::vector<uint8_t> sound_;
};

}  // namespace

ResultCode CHOPFILE(const std::string& source, const std::string& destination, uint32_t first,
                    uint32_t last, HWND progress) {
    if (IsVideoForWindowsTooOld()) return kMsgOldVideoForWindows;
    return CatchNoMemory([&] {
        Chop chop;
        const ResultCode result = chop.Open(source, destination);
        return result == kOk ? chop.Copy(first, last, progress) : result;
    });
}

ResultCode CONVERTFILE(const std::string& source, const std::string& destination) {
    const WaveFormat target = AudioInfo();
    if (target.wFormatTag == WAVE_FORMAT_PCM) return kMsgNothingToConvert;
    return CatchNoMemory([&] {
        const std::optional<AviSource> opened = OpenAviSource(source);
        if (!opened) return kMsgCannotOpen;
        if (!opened->video) return kMsgNoVideo;
        if (!opened->audio) return kMsgNothingToConvert;
        const AviSaveStream streams[] = {{CreateEditableStream(opened->video)},
                                         {CreateEditableStream(opened->audio), target}};
        if (!streams[0].stream || !streams[1].stream) return kMsgCannotConvertToNonPcm;
        BeginPanelProgress(kConvertingText);
        const AviResult result = AVISaveV(destination, streams, SAVECALLBACK);
        // Restores the panels before the result is looked at, so they come back after an abort or
        // a failure too.
        EndPanelProgress();
        if (result == AVIERR_USERABORT) return kStopped;
        return result == AVIERR_OK ? kOk : kMsgCannotConvertToNonPcm;
    });
}
