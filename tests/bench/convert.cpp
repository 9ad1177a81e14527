// One conversion as a whole process, so that the benchmark can time it and weigh its memory beside
// ffmpeg's. Test equipment: not installed.
//
//   bench_convert wav-to-mp2 SOURCE OUTPUT LAYER KBITS
//   bench_convert mp2-to-wav SOURCE OUTPUT
//   bench_convert mpeg-to-avi SOURCE OUTPUT WIDTH HEIGHT    uncompressed pictures, 16-bit PCM
//   bench_convert avi-to-mpeg SOURCE OUTPUT WIDTH HEIGHT    150 KB/s, layer II at 192 kbit/s
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/avi_job/avi_to_mpeg.h"
#include "app/convert_entry.h"
#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"

namespace {

ProgressAnswer GoOn(const ProgressRecord&, ProgressKind, int) {
    return ProgressAnswer::kGoOn;
}

int Usage() {
    std::fputs(
        "usage: bench_convert wav-to-mp2 SOURCE OUTPUT LAYER KBITS\n"
        "       bench_convert mp2-to-wav SOURCE OUTPUT\n"
        "       bench_convert mpeg-to-avi SOURCE OUTPUT WIDTH HEIGHT\n"
        "       bench_convert avi-to-mpeg SOURCE OUTPUT WIDTH HEIGHT\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string_view kind = argv[1];
    const std::string source = argv[2];
    const std::string output = argv[3];
    Job job;
    ResultCode result = kMsgNotSupported;
    if (kind == "wav-to-mp2" && argc == 6) {
        AudioEncodeParams params{std::atoi(argv[4]), 0, std::atoi(argv[5]), 0};
        result = wav_to_mpa_encode(job, source, output, params, GoOn);
    } else if (kind == "mp2-to-wav" && argc == 4) {
        job.inputs.mp2Options.format = MakePcmFormat(44100, 16, 2);
        result = mpa_decode_file(job, source, output, {1, 16}, GoOn);
    } else if (kind == "mpeg-to-avi" && argc == 6) {
        job.inputs.outputDirectory = DirectoryOf(output);
        MpegToAviOptions& options = job.inputs.mpegOptions;
        options.width = std::atoi(argv[4]);
        options.height = std::atoi(argv[5]);
        options.dataType = 24;
        options.keyFrameEvery = 1;
        options.interleave = 1;
        options.packEvery = 1;
        options.dataRate = UINT16_MAX;
        options.audio.format = MakePcmFormat<WAVEFORMATEX>(44100, 16, 2);
        result = ConvertMPEGtoAVI(job, {.source = source, .destination = output}, GoOn);
    } else if (kind == "avi-to-mpeg" && argc == 6) {
        constexpr int kDataRate = 150;  // KB/s, picture and sound together
        constexpr int kAudioBitRate = 192;
        JobInputs& inputs = job.inputs;
        result = RAVIGetInfo(source.c_str(), &inputs.aviInfo);
        // As the batch does: sound that MPEG audio cannot take first becomes plain PCM in a
        // working file of the temporary name.
        std::optional<PendingOutput> tempPcm;
        const AviFileInfo& info = inputs.aviInfo;
        if (result == kOk && info.audioTag != 0 &&
            !AviAudioIsDirect(info.audioTag, info.audioRate, info.audioBits)) {
            inputs.szTempPcm =
                tempPcm.emplace(JoinPath(DirectoryOf(output), kTempPcmFile)).WorkingPath();
            result = ConvertToPCM(source.c_str(), inputs.szTempPcm.c_str(), &inputs.tempPcmFormat,
                                  &inputs.dwTempPcmFrames);
            inputs.bTempPcm = result == kOk;
        }
        if (result == kOk) {
            job.inputs.outputDirectory = DirectoryOf(output);
            job.inputs.aviOptions = {
                0, kDataRate, 2, 0, kAudioBitRate, 2, std::atoi(argv[4]), std::atoi(argv[5])};
            uint32_t bitRate = kDataRate * 1024 * 8 - kAudioBitRate * 1000;
            AudioEncodeParams audio{2, 0, kAudioBitRate, 0};
            result = ConvertAVItoMPEG(job, source, output, bitRate, audio, GoOn);
        }
    } else {
        return Usage();
    }
    // An output over its data rate is complete all the same.
    if (result == kMsgDataRateExceeded) result = kOk;
    if (result != kOk) std::fprintf(stderr, "bench_convert: result %u\n", result);
    return result == kOk ? 0 : 1;
}
