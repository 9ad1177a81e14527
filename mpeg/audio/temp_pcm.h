// The headerless PCM file in which a system stream's audio waits for the AVI save.
#pragma once

#include "include/job.h"

PCMWAVEFORMAT TempPcmFormat(const MpegAudioInfo& audio, const AudioDecodeFormat& format);
