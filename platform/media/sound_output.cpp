#include "platform/media/sound_output.h"

#include <SDL.h>

#include <utility>

namespace {

constexpr Uint16 kDeviceBufferSamples = 1024;

}  // namespace

SoundOutput::SoundOutput(SoundOutput&& other) noexcept
    : rate_(other.rate_),
      channels_(other.channels_),
      state_(std::exchange(other.state_, State::kSilent)),
      device_(std::exchange(other.device_, 0)) {}

SoundOutput& SoundOutput::operator=(SoundOutput&& other) noexcept {
    if (this != &other) {
        Close();
        rate_ = other.rate_;
        channels_ = other.channels_;
        state_ = std::exchange(other.state_, State::kSilent);
        device_ = std::exchange(other.device_, 0);
    }
    return *this;
}

void SoundOutput::Open(int rate, int channels) {
    Close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    rate_ = rate;
    channels_ = channels;
    state_ = State::kWaiting;
}

void SoundOutput::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    state_ = State::kSilent;
}

void SoundOutput::Queue(std::span<const int16_t> samples) {
    if (state_ == State::kWaiting) {
        SDL_AudioSpec wanted{};
        wanted.freq = rate_;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = static_cast<Uint8>(channels_);
        wanted.samples = kDeviceBufferSamples;
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
        state_ = device_ == 0 ? State::kSilent : State::kPlaying;
        if (device_ == 0) return;
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
        SDL_PauseAudioDevice(device_, 0);
    } else if (state_ == State::kPlaying) {
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
    }
}

double SoundOutput::QueuedSeconds() const {
    if (device_ == 0) return 0;
    const double bytesPerSecond = static_cast<double>(rate_) * channels_ * sizeof(int16_t);
    return SDL_GetQueuedAudioSize(device_) / bytesPerSecond;
}
