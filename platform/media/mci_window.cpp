// The playback window: pictures by the clock, and the sound queued on a device beside them.
#include "platform/media/mci_window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/media/acm.h"
#include "platform/media/avi_file.h"
#include "platform/media/codecs/audio_decoder.h"
#include "platform/media/mmio.h"
#include "platform/media/sound_output.h"
#include "platform/media/wave_file.h"
#include "platform/system/text.h"
#include "platform/window/drawing.h"
#include "platform/window/window.h"

namespace {

constexpr char kClassName[] = "MCIWndClass";
constexpr WPARAM kTickTimer = 1;
// Shorter than a frame at usual rates (40 ms at 25 frames a second), so a change of picture is
// noticed soon after it is due.
constexpr int kTickMilliseconds = 10;
// The sound is decoded this far ahead of what is heard.
constexpr double kSoundLead = 0.5;
// The most coded sound read in one step, unless a single block is larger.
constexpr int64_t kSoundPieceBytes = 16384;

using Clock = std::chrono::steady_clock;

// The coded sound of a file from any block on.
struct SoundTrack {
    WaveFormat format{};
    // What the decoder delivers; the output device is opened with its rate and channels.
    WaveFormat decoded{};
    int64_t blocks = 0;
    // AVI: the stream. WAV: the file, where its data start, and how fast they are heard.
    PAVISTREAM stream;
    HMMIO file;
    int64_t dataOffset = 0;
    double bytesPerSecond = 0;

    // Turns a time into a block counted from 0. For a WAV file, 500 ms at 22050 bytes a second are
    // 11025 bytes, which with blocks of 512 is block 21; the division rounds down to a whole
    // block, where decoding can start.
    int64_t BlockAt(int64_t milliseconds) const {
        if (stream)
            return AVIStreamTimeToSample(stream, milliseconds) - AVIStreamInfo(stream).dwStart;
        const auto bytes =
            static_cast<int64_t>(static_cast<double>(milliseconds) * bytesPerSecond / 1000);
        return format.nBlockAlign == 0 ? 0 : bytes / format.nBlockAlign;
    }

    // Returns up to count blocks, fewer at the end and none on failure. The block must not lie
    // beyond the last one, or the clamp would get an upper bound below 0; FeedSound sees to that
    // in its loop condition.
    std::vector<uint8_t> Read(int64_t block, int64_t count) const {
        count = std::clamp<int64_t>(count, 0, blocks - block);
        std::vector<uint8_t> bytes;
        if (count <= 0) return bytes;
        if (stream) {
            const int64_t start = AVIStreamInfo(stream).dwStart + block;
            // The first call has no buffer and gives the size needed; the second one fills it, and
            // the result shrinks to what was really read.
            bytes.resize(AVIStreamRead(stream, start, count).bytes);
            const auto read = AVIStreamRead(stream, start, count, bytes);
            bytes.resize(read ? read->bytes : 0);
        } else {
            bytes.resize(count * format.nBlockAlign);
            mmioSeek(file, dataOffset + block * format.nBlockAlign);
            // A failed read answers -1, which must not reach resize as a huge unsigned size.
            bytes.resize(std::max<int64_t>(mmioRead(file, bytes), 0));
        }
        return bytes;
    }
};

enum class Mode { kNotReady, kStopped, kPlaying, kPaused };

// All the state of one window, kept as its window extra. The time shown is derived from mode,
// positionMs and startedAt together, so these must change in step.
struct Player {
    std::string path;
    uint32_t style = 0;
    // AVI: frames. WAV: milliseconds.
    bool isAvi = false;
    // The position after the last frame, or the length in milliseconds; the highest position that
    // Seek accepts.
    int64_t end = 0;
    int64_t durationMs = 0;
    PAVISTREAM video;
    PGETFRAME frames;
    std::optional<SoundTrack> sound;
    bool soundOn = true;

    Mode mode = Mode::kNotReady;
    int64_t positionMs = 0;  // when not playing, or when playing began
    // Has a meaning only while playing: the moment at which positionMs was the current time.
    Clock::time_point startedAt;
    // The frame last painted. -1 equals no frame, so the first tick asks for a paint.
    int64_t shownFrame = -1;

    SoundOutput output;
    std::optional<AudioDecoder> decoder;
    // The first block not yet handed to the decoder.
    int64_t nextBlock = 0;
    std::vector<int16_t> samples;
};

std::optional<SoundTrack> OpenSound(PAVISTREAM stream) {
    SoundTrack track;
    const auto format = ParseWaveFormat(AVIStreamReadFormat(stream));
    if (!format) return std::nullopt;
    track.format = *format;
    // The length must be taken before the stream is moved into the track on the next line.
    track.blocks = AVIStreamInfo(stream).dwLength;
    track.stream = std::move(stream);
    return track;
}

std::optional<SoundTrack> OpenWave(const std::string& path) {
    SoundTrack track;
    track.file = mmioOpen(path, MMIO_READ);
    if (!track.file) return std::nullopt;
    const auto form = mmioDescend(track.file, nullptr, MMIO_FINDRIFF, kWaveForm);
    const auto chunks = form ? FindWaveChunks(track.file, *form) : std::nullopt;
    if (!chunks) return std::nullopt;
    const WaveFormat& format = chunks->format;
    // Both values are divisors later on, for block numbers and for the duration.
    if (format.nBlockAlign == 0 || format.nAvgBytesPerSec == 0) return std::nullopt;
    track.format = format;
    track.dataOffset = chunks->data.dwDataOffset;
    track.blocks = chunks->data.cksize / format.nBlockAlign;
    track.bytesPerSecond = format.nAvgBytesPerSec;
    // Writers often state a rough byte rate for compressed sound; its sample count is exact.
    if (format.wFormatTag != WAVE_FORMAT_PCM && chunks->data.cksize != 0 &&
        chunks->statedFrames != 0) {
        // With 100000 data bytes at 44100 Hz and 441000 stated frames the sound lasts 10 seconds,
        // so the rate becomes 10000 bytes a second, whatever the header says.
        track.bytesPerSecond =
            static_cast<double>(chunks->data.cksize) * format.nSamplesPerSec / chunks->statedFrames;
    }
    return track;
}

// Fills the player with what the file holds; leaves it not ready when it cannot be played.
void Load(Player& player, const std::string& path) {
    player.path = path;
    if (const PAVIFILE file = AVIFileOpen(path, OF_READ)) {
        player.video = AVIFileGetStream(file, streamtypeVIDEO);
        if (player.video) player.frames = AVIStreamGetFrameOpen(player.video);
        // An AVI file whose pictures cannot be decoded is not played, even if it has sound. isAvi
        // is still false here, so the window gets the sound-only size.
        if (!player.frames) return;
        const AVISTREAMHEADER info = AVIStreamInfo(player.video);
        player.isAvi = true;
        player.end = info.dwLength;
        // The time of the sample after the last one is the end of the last frame.
        player.durationMs = AVIStreamSampleToTime(player.video, info.dwStart + info.dwLength);
        if (const PAVISTREAM audio = AVIFileGetStream(file, streamtypeAUDIO)) {
            player.sound = OpenSound(audio);
        }
    } else {
        player.sound = OpenWave(path);
        if (!player.sound) return;
        const SoundTrack& track = *player.sound;
        // Blocks times block size are the bytes heard: 220500 bytes at 22050 a second give 10000
        // ms.
        player.durationMs =
            static_cast<int64_t>(static_cast<double>(track.blocks * track.format.nBlockAlign) *
                                 1000 / track.bytesPerSecond);
        player.end = player.durationMs;
    }
    if (player.sound) {
        // Sound that nothing can decode is dropped, but the file stays playable: the clock runs on
        // without it.
        const auto decoded = acmFormatSuggest(player.sound->format);
        if (decoded) {
            player.sound->decoded = *decoded;
        } else {
            player.sound.reset();
        }
    }
    player.mode = Mode::kStopped;
}

std::shared_ptr<Player> PlayerOf(HWND window) {
    return WindowExtra<Player>(window);
}

// Tells the parent, if the style asks for this kind of message. It is posted, so the parent acts
// on it later and not in the middle of a change of state.
void Notify(HWND window, const Player& player, UINT message, LPARAM value) {
    const uint32_t wanted =
        message == MCIWNDM_NOTIFYMODE ? MCIWNDF_NOTIFYMODE : MCIWNDF_NOTIFYERROR;
    if (!(player.style & wanted)) return;
    if (const HWND parent = GetParent(window)) {
        PostMessage(parent, message, WordFromHandle(window), value);
    }
}

int ModeNumber(Mode mode) {
    switch (mode) {
        case Mode::kStopped: return MCI_MODE_STOP;
        case Mode::kPlaying: return MCI_MODE_PLAY;
        case Mode::kPaused: return MCI_MODE_PAUSE;
        default: return MCI_MODE_NOT_READY;
    }
}

const char* ModeText(Mode mode) {
    switch (mode) {
        case Mode::kStopped: return "stopped";
        case Mode::kPlaying: return "playing";
        case Mode::kPaused: return "paused";
        default: return "not ready";
    }
}

// Setting the mode it already has sends no notice, so a Seek in a stopped window reports no
// change.
void SetMode(HWND window, Player& player, Mode mode) {
    if (player.mode == mode) return;
    player.mode = mode;
    Notify(window, player, MCIWNDM_NOTIFYMODE, ModeNumber(mode));
}

// The clock that pictures and sound start from. With positionMs at 2000 and playback begun 500 ms
// ago it gives 2500, but no more than the duration. When not playing, positionMs itself is the
// time.
int64_t NowMs(const Player& player) {
    if (player.mode != Mode::kPlaying) return player.positionMs;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - player.startedAt);
    return std::min(player.positionMs + elapsed.count(), player.durationMs);
}

int64_t PositionOf(const Player& player, int64_t milliseconds) {
    if (!player.isAvi) return milliseconds;
    const int64_t start = AVIStreamInfo(player.video).dwStart;
    // At the very end the time belongs to the sample after the last, so the clamp keeps the last
    // frame on show: with 100 frames the result is at most 99.
    return std::clamp<int64_t>(AVIStreamTimeToSample(player.video, milliseconds) - start, 0,
                               std::max<int64_t>(player.end - 1, 0));
}

// The reverse of PositionOf, without its clamp; Seek has checked the range by then.
int64_t MillisecondsOf(const Player& player, int64_t position) {
    if (!player.isAvi) return position;
    return AVIStreamSampleToTime(player.video, AVIStreamInfo(player.video).dwStart + position);
}

void StopSound(Player& player) {
    player.output.Close();
    player.decoder.reset();
}

// Starts the sound again from positionMs, so callers must bring that up to date first. Whatever
// was queued before is dropped. With sound off, or no decoder for it, there is no decoder, and
// FeedSound does nothing.
void StartSound(Player& player) {
    StopSound(player);
    if (!player.sound || !player.soundOn) return;
    player.decoder = AudioDecoder::Open(player.sound->format);
    if (!player.decoder) return;
    player.output.Open(static_cast<int>(player.sound->decoded.nSamplesPerSec),
                       player.sound->decoded.nChannels);
    player.nextBlock = player.sound->BlockAt(player.positionMs);
}

// Keeps the queue a little ahead of what is heard.
void FeedSound(Player& player) {
    // Without a device the sound is not even decoded.
    if (!player.decoder || player.output.IsSilent()) return;
    const SoundTrack& track = *player.sound;
    // With blocks of 4 bytes a piece has 4096 of them; a block larger than the piece size still
    // gives 1, so the loop moves on.
    const int64_t blocksPerPiece =
        std::max<int64_t>(1, kSoundPieceBytes / std::max<int>(track.format.nBlockAlign, 1));
    while (player.output.QueuedSeconds() < kSoundLead && player.nextBlock < track.blocks) {
        const std::vector<uint8_t> coded = track.Read(player.nextBlock, blocksPerPiece);
        if (coded.empty()) break;
        // Advanced before decoding, because the decoder is told whether this piece is the last: of
        // 5000 blocks read by 4096, the second piece brings this to 8192, past the end.
        player.nextBlock += blocksPerPiece;
        player.samples.clear();
        if (!player.decoder->Decode(coded, player.nextBlock >= track.blocks, player.samples)) break;
        player.output.Queue(player.samples);
    }
}

void Stop(HWND window, Player& player, Mode mode) {
    // Must come first: once the mode is no longer kPlaying, NowMs returns the old positionMs and
    // the time played would be lost.
    player.positionMs = NowMs(player);
    KillTimer(window, kTickTimer);
    StopSound(player);
    SetMode(window, player, mode);
}

LRESULT Play(HWND window, Player& player) {
    if (player.mode == Mode::kNotReady) return MCIERR_INVALID_FILE;
    if (player.mode == Mode::kPlaying) return 0;
    // Playing from the end means starting over.
    if (player.positionMs >= player.durationMs) player.positionMs = 0;
    StartSound(player);
    // The queue is filled before the clock starts, so the time spent decoding does not make the
    // pictures run ahead of the sound.
    FeedSound(player);
    player.startedAt = Clock::now();
    SetTimer(window, kTickTimer, kTickMilliseconds);
    SetMode(window, player, Mode::kPlaying);
    return 0;
}

LRESULT Seek(HWND window, Player& player, int64_t position) {
    if (player.mode == Mode::kNotReady) return MCIERR_INVALID_FILE;
    // The end itself is allowed; Play then starts from the beginning.
    if (position < 0 || position > player.end) return MCIERR_OUTOFRANGE;
    // Stop writes the current time into positionMs, so the new position has to be set after it.
    Stop(window, player, Mode::kStopped);
    player.positionMs = MillisecondsOf(player, position);
    InvalidateWindow(window, false);
    return 0;
}

// Accepts the two commands in any case and with spaces around them; anything else is an error and
// changes nothing.
LRESULT SetAudio(Player& player, std::string command) {
    command = ToLower(command);
    const auto words = command.find_first_not_of(' ');
    command = words == std::string::npos ? "" : command.substr(words);
    while (!command.empty() && command.back() == ' ') command.pop_back();
    if (command != "setaudio on" && command != "setaudio off") return MCIERR_UNRECOGNIZED_COMMAND;
    player.soundOn = command == "setaudio on";
    if (player.mode == Mode::kPlaying) {
        // Moves the start of the clock to now without a jump in time, so that the sound resumes at
        // the moment the pictures show.
        player.positionMs = NowMs(player);
        player.startedAt = Clock::now();
        StartSound(player);
        FeedSound(player);
    }
    return 0;
}

LRESULT AnswerText(std::string_view text, WPARAM size, LPARAM buffer) {
    if (buffer == 0 || size == 0) return 0;
    auto* out = reinterpret_cast<char*>(buffer);
    // Leaves room for the terminator: a buffer of 4 gets "pla" for "playing".
    const size_t count = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return 0;
}

// Tops up the sound, ends playback when the time is up and asks for a paint when the frame has
// changed. Most ticks fall within one frame and paint nothing.
void Tick(HWND window, Player& player) {
    if (player.mode != Mode::kPlaying) return;
    FeedSound(player);
    if (NowMs(player) >= player.durationMs) {
        Stop(window, player, Mode::kStopped);
        // Pins the time to the end, where the next Play recognises that it must start over.
        player.positionMs = player.durationMs;
    }
    // Also runs after the stop above, so that the last frame still gets painted.
    if (player.isAvi && PositionOf(player, NowMs(player)) != player.shownFrame) {
        InvalidateWindow(window, false);
    }
}

void Paint(HWND window, Player& player) {
    const WindowDc dc(window);
    const RECT client = GetClientRect(window);
    if (!player.isAvi) {
        FillRect(dc, client, kBlack);
        return;
    }
    const int64_t frame = PositionOf(player, NowMs(player));
    const DibView* picture =
        AVIStreamGetFrame(player.frames, AVIStreamInfo(player.video).dwStart + frame);
    if (!picture) return;
    // Set once there is a picture. A new frame that gave none still differs from this, so the next
    // tick while playing tries again.
    player.shownFrame = frame;
    const BITMAPINFOHEADER& header = picture->format.header;
    const size_t colors = header.biBitCount == 8 ? 256 : 0;
    StretchDIBits(dc, client, RECT::At(0, 0, header.biWidth, header.biHeight), header,
                  std::span(picture->format.colors).first(colors), picture->pixels);
}

LRESULT PlaybackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared pointer keeps the player alive until the message is done, even if the window is
    // destroyed meanwhile, as in WM_CLOSE.
    const std::shared_ptr<Player> player = PlayerOf(window);
    LRESULT result = 0;
    switch (message) {
        // Commands that break out of the switch have a nonzero result reported to the parent
        // below; the cases that return do not.
        case MCI_PLAY: result = Play(window, *player); break;
        // The cast to a signed 32-bit value keeps -1 negative, so Seek refuses it.
        case MCI_SEEK: result = Seek(window, *player, static_cast<int32_t>(lParam)); break;
        case MCI_PAUSE:
            if (player->mode == Mode::kPlaying) Stop(window, *player, Mode::kPaused);
            return 0;
        case MCI_RESUME:
            if (player->mode == Mode::kPaused) return Play(window, *player);
            return 0;
        case MCIWNDM_SENDSTRING:
            result = SetAudio(*player, lParam ? reinterpret_cast<const char*>(lParam) : "");
            break;
        case MCIWNDM_GETPOSITION: return PositionOf(*player, NowMs(*player));
        case MCIWNDM_GETEND: return player->end;
        case MCIWNDM_GETMODE:
            AnswerText(ModeText(player->mode), wParam, lParam);
            return ModeNumber(player->mode);
        case MCIWNDM_GETFILENAME:
            return AnswerText(player->mode == Mode::kNotReady ? "" : player->path, wParam, lParam);
        case WM_TIMER: Tick(window, *player); return 0;
        case WM_PAINT: Paint(window, *player); return 0;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_DESTROY:
            // The timer goes first; replacing the player with an empty one then lets go of file,
            // decoder and output.
            KillTimer(window, kTickTimer);
            *player = Player{};
            return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
    if (result != 0) Notify(window, *player, MCIWNDM_NOTIFYERROR, result);
    return result;
}

SIZE PictureSize(const Player& player) {
    constexpr SIZE kSoundOnly = {200, 1};
    if (!player.isAvi) return kSoundOnly;
    const AVISTREAMHEADER info = AVIStreamInfo(player.video);
    return {info.rcFrame.right - info.rcFrame.left, info.rcFrame.bottom - info.rcFrame.top};
}

}  // namespace

HWND MCIWndCreate(HWND parent, HINSTANCE instance, uint32_t style, const std::string& path) {
    if (!GetClassInfo(kClassName)) {
        RegisterClass({.name = kClassName, .procedure = PlaybackWindowProc, .background = kBlack});
    }
    // The file is loaded before the window exists, because its picture gives the window's size.
    // Messages sent during creation meet an empty player that is not ready.
    Player loaded;
    Load(loaded, path);
    const SIZE size = PictureSize(loaded);
    const HWND window =
        CreateWindow(kClassName, "", style, RECT::At(0, 0, size.cx, size.cy), parent, 0, instance);
    if (!window) return nullptr;
    Player& player = *PlayerOf(window);
    player = std::move(loaded);
    // Must follow the move, which overwrites the whole player with one whose style is 0.
    player.style = style;
    return window;
}
