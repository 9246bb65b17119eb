#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace platform {

// Our own mixer on an SDL audio device (44100 Hz, stereo, float, blocks of 512 frames), fed by libmpg123
// on one decoder thread. Every play is a voice with its own position, started at the next block: the
// first two blocks of a file are decoded when it is opened, the rest on the decoder thread, and a voice
// plays the samples of its sound as they are decoded, so a long narration starts at once. The device
// opens on a thread of its own: requests made before it is open wait for it, and without a usable device
// the backend says so once and stays silent while every request still succeeds.
class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // What the mixer shows of itself, for tests and benchmarks. Both run on the audio thread and must be
  // quick; neither may call back into the backend.
  struct Probe {
    // The first time a sample of `channel` is mixed (not the silence of a voice still waiting for its
    // decoder); `mixedAt` is when that mix began.
    std::function<void(std::uint64_t channel, std::chrono::steady_clock::time_point mixedAt)> firstSample;
    // Every mixed block, interleaved stereo, after clipping: what the device is given.
    std::function<void(const float* samples, std::size_t frames)> mixed;
  };

  // `trace` receives the backend's own lines (device fallback, a file that cannot be decoded); it is
  // called from the decoder thread too.
  explicit SdlAudioBackend(TraceSink trace = stderrTrace());
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::shared_ptr<SoundData> open(const std::string& path, std::string& error) override;
  void play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) override;
  void stop(std::uint64_t channel) override;
  void stopAll() override;

  // False when no device could be opened: the backend plays nothing. Waits until the device is open.
  bool hasDevice() const;
  // The SDL audio driver in use ("pulseaudio", "dummy", "disk", ...), empty without a device. Waits
  // until the device is open.
  const std::string& driver() const;
  void setProbe(Probe probe);
  // Voices in the mixer as of its latest block, including those still waiting for decoded samples.
  std::size_t playingCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
