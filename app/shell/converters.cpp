/*
 * Supplies the table of functions through which the program starts its conversions. With
 * MOXAN_HAS_AVI_JOB defined the whole table comes from BindConverters; otherwise it is put
 * together here from the separate converters.
 */
#include "app/shell/converters.h"

#ifndef MOXAN_HAS_AVI_JOB
#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videodec/frame_count.h"
#endif

Converters MakeConverters() {
#ifdef MOXAN_HAS_AVI_JOB
    return BindConverters();
#else
    // Until the AVI-to-MPEG job is in this build, that conversion reports "Not supported.".
    return {
        .aviToMpeg = [](Job&, const std::string&, const std::string&, uint32_t&, AudioEncodeParams&,
                        const ProgressCallback&) { return kMsgNotSupported; },
        .wavToMp2 = wav_to_mpa_encode,
        .mpegToAvi = ConvertMPEGtoAVI,
        .mp2ToWav = mpa_decode_file,
        .countMpegFrames = CountMpegFrames,
        .closeSource = [] { CloseMPEGDecode(); },
        .convertToPcm =
            [](const std::string& avi, const std::string& pcm, PCMWAVEFORMAT& format,
               uint32_t& sampleFrames) {
                // The callee takes pointers, so its results land directly in the caller's format
                // and sampleFrames.
                return ConvertToPCM(avi.c_str(), pcm.c_str(), &format, &sampleFrames);
            },
    };
#endif
}
