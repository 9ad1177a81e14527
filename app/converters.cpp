// The conversions that the program runs.
#include "app/converters.h"

#include "app/avi_job/avi_to_mpeg.h"
#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videodec/frame_count.h"

// A member not bound here would be an empty std::function, which throws when called; closeSource
// alone has a default that can be called.
Converters BindConverters() {
    return {
        .aviToMpeg = ConvertAVItoMPEG,
        .wavToMp2 = wav_to_mpa_encode,
        .mpegToAvi = ConvertMPEGtoAVI,
        .mp2ToWav = mpa_decode_file,
        .countMpegFrames = CountMpegFrames,
        .closeSource = [] { CloseMPEGDecode(); },
        .convertToPcm =
            [](const std::string& avi, const std::string& pcm, PCMWAVEFORMAT& format,
               uint32_t& sampleFrames) {
                // The pointers into both strings hold only for the duration of this call.
                return ConvertToPCM(avi.c_str(), pcm.c_str(), &format, &sampleFrames);
            },
    };
}
