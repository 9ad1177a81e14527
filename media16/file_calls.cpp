// The calls that read and write files.
#include "include/result_code.h"
#include "media16/dispatch.h"
#include "media16/vio1/avi_copies.h"
#include "media16/vio1/avi_info.h"
#include "media16/vio1/avi_reader.h"
#include "media16/vio1/stream_writer.h"
#include "media16/vio2/avi_save.h"
#include "media16/wav/wav_reader.h"
#include "media16/wav/wav_writer.h"

using enum ThunkFunctionId;

namespace {

// One AVI file at a time is open for frames, for audio or for writing.
enum class OpenStatus { kClosed, kReadingVideo, kReadingAudio, kWriting };
using enum OpenStatus;

// Shared by all calls in the rule table and changed only in RunInState.
OpenStatus nOpenStatus = kClosed;

// One row per call: the status it needs, the answer when the status is another, and the status it
// leaves behind.
struct StateRule {
    ThunkFunctionId id;
    OpenStatus needed;
    ResultCode refusal;
    OpenStatus after;  // an open that fails leaves it closed
};

// Every open needs kClosed, so a second one is refused until the matching close has run. Reads and
// writes keep their status. The last two rows need a closed state and keep it, because their work
// begins and ends within one call.
constexpr StateRule kStateRules[] = {
    {kAviOpen, kClosed, kMsgBusyForVideo, kReadingVideo},
    {kAviGetFrame, kReadingVideo, kMsgVideoNotOpen, kReadingVideo},
    {kAviClose, kReadingVideo, kMsgVideoNotOpen, kClosed},
    {kAviAudioOpen, kClosed, kMsgBusyForAudio, kReadingAudio},
    {kAviAudioRead, kReadingAudio, kMsgAudioNotOpen, kReadingAudio},
    {kAviAudioClose, kReadingAudio, kMsgAudioNotOpen, kClosed},
    {kAviCreate, kClosed, kMsgBusyForWriting, kWriting},
    {kAviAddFrame, kWriting, kMsgWriterNotOpen, kWriting},
    {kAviAudioWrite, kWriting, kMsgWriterNotOpen, kWriting},
    {kAviCloseWriter, kWriting, kMsgWriterNotOpen, kClosed},
    {kAviGetInfo, kClosed, kMsgBusyForVideo, kClosed},
    {kChopFile, kClosed, kMsgBusyForVideo, kClosed},
};

// Unpacks the slots for each call. It does not look at the status, so it must be reached through
// RunInState.
ResultCode RunAviCall(ThunkFunctionId id, Arguments a) {
    switch (id) {
        case kAviOpen: return OpenAviFrames(a.At<FrameRequest>(0), a.At<AviTiming>(1), a.Text(2));
        case kAviGetFrame: return ReadAviFrame(a.Long(0), a.Pieces(1));
        case kAviAudioOpen:
            return OpenAviAudio(a.At<PCMWAVEFORMAT>(0), a.At<AviTiming>(1), a.Text(2));
        case kAviAudioRead: return ReadAviAudio(a.Pointer<uint8_t>(0), a.At<uint32_t>(1));
        // One routine closes both kinds of reader; the rule table has already checked that the
        // close matches the open.
        case kAviClose:
        case kAviAudioClose: return CloseAviReader();
        case kAviCreate:
            return CreateAviStreams(a.Pointer<BITMAPINFOHEADER>(0), a.Pointer<PCMWAVEFORMAT>(1),
                                    a.At<AviSaveRecord>(2), a.Text(3), a.At<MpegToAviOptions>(4));
        case kAviAddFrame: return WriteAviFrame(a.Pieces(0));
        case kAviAudioWrite: return WriteAviAudio(a.Long(0), a.Pieces(1));
        case kAviCloseWriter: return CloseAviStreams();
        case kAviGetInfo: return DescribeAvi(a.Text(0), a.At<AviFileInfo>(1));
        case kChopFile: return CHOPFILE(a.Text(0), a.Text(1), a.Long(2), a.Long(3), a.Window(4));
        default: return kMsgNoFunction;
    }
}

ResultCode RunInState(const StateRule& rule, Arguments arguments) {
    if (nOpenStatus != rule.needed) return rule.refusal;
    // Closing takes effect before the work is done, so a close that fails or runs out of memory
    // still lets the next open through.
    if (rule.after == kClosed) nOpenStatus = kClosed;
    const ResultCode result = RunAviCall(rule.id, arguments);
    // Only success moves the status on. A failed kAviOpen therefore stays at kClosed, while a
    // failed kAviGetFrame stays at kReadingVideo and the file can still be closed.
    if (result == kOk && rule.after != kClosed) nOpenStatus = rule.after;
    return result;
}

ResultCode BeginSave(Arguments a) {
    const auto& record = a.At<AviSaveRecord>(2);
    // The frame count comes from its own slot, the rate and scale from the record.
    AviSaveSource source = {.scale = record.scale, .rate = record.rate, .frames = a.Long(5)};
    // Sound is saved only when a format, a path and a length above 0 are all given; otherwise the
    // source keeps its default audio.
    if (a.Pointer<PCMWAVEFORMAT>(1) && a.Text(6) && record.audioBytes > 0) {
        source.audio = {a.Text(6), a.At<PCMWAVEFORMAT>(1), record.audioBytes};
    }
    return MAPVIOERRORCODE(AVISAVEBEGIN(a.Text(3), a.At<MpegToAviOptions>(4), source));
}

ResultCode SaveFrame(Arguments a) {
    const auto& header = a.At<BITMAPINFOHEADER>(1);
    // Must outlive the picture, whose pixels may lie in it when the pieces do not adjoin.
    std::vector<uint8_t> spare;
    // The header's biSizeImage decides how many slots are read from slot 10 on, so the caller must
    // set it; with 0 the picture has no pixels.
    const DibView picture = {{header},
                             a.Pieces(kSaveFramePieceSlot).Gather(header.biSizeImage, spare)};
    return MAPVIOERRORCODE(AVISAVEFRAME(picture, a.Long(0)));
}

}  // namespace

std::optional<uint32_t> DispatchFileCall(ThunkFunctionId id, Arguments a) {
    // A call with a rule is answered here even when it is refused, so the switch below sees only
    // the others, which run whatever nOpenStatus says.
    for (const StateRule& rule : kStateRules) {
        if (rule.id == id) return RunInState(rule, a);
    }
    switch (id) {
        case kWavOutputBegin:
            // Slots 2 to 4 carry the sampling rate, the bits and the channels, in that order.
            return WAVOUTPUTBEGIN(a.Text(0), a.At<WAVEFORMATEX>(1),
                                  MakePcmFormat(a.Long(2), a.Word(3), a.Word(4)));
        // The length crosses as a count of 16-bit samples: 1000 stands for 2000 bytes.
        case kWavOutput: return WAVOUTPUT({a.Pointer<uint8_t>(0), a.Long(1) * sizeof(int16_t)});
        case kWavOutputEnd: return WAVOUTPUTEND();
        case kGetAudioTagName: MYGETWAVECODECNAME(a.Word(0), a.Pointer<char>(1)); return kOk;

        case kConvertToNonPcm: return CONVERTFILE(a.Text(0), a.Text(1));

        case kSaveBegin: return BeginSave(a);
        case kSaveFrame: return SaveFrame(a);
        case kSaveEnd: return MAPVIOERRORCODE(AVISAVEEND());

        case kWaveOpen: return wav::OpenWaveFile(a.Text(0), a.At<WaveReadInfo>(1));
        // Here the length is passed on unscaled, unlike in kWavOutput.
        case kWaveRead: return wav::ReadWave({a.Pointer<uint8_t>(0), a.Long(1)}, a.At<uint32_t>(2));
        case kWaveClose: return wav::CloseWaveFile();
        // No value, rather than an error code, lets the caller try the next dispatcher.
        default: return std::nullopt;
    }
}
