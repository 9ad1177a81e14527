// A sound device that plays what is queued, for the playback window.
#pragma once

#include <cstdint>
#include <span>

// Without a device it stays silent, and that is no error. A device plays silence until it has
// sound, so it is opened only with the first sound in hand.
class SoundOutput {
  public:
    SoundOutput() = default;
    SoundOutput(SoundOutput&& other) noexcept;
    SoundOutput& operator=(SoundOutput&& other) noexcept;
    ~SoundOutput() { Close(); }

    // For 16-bit samples of the machine's byte order.
    void Open(int rate, int channels);
    void Close();
    void Queue(std::span<const int16_t> samples);

    bool IsSilent() const { return state_ == State::kSilent; }
    double QueuedSeconds() const;

  private:
    enum class State { kSilent, kWaiting, kPlaying };

    int rate_ = 0;
    int channels_ = 0;
    State state_ = State::kSilent;
    uint32_t device_ = 0;
};
