#pragma once

#include <string>

#include "platform/audio.h"

namespace book {

// How a component narrates: one current sound and its channel, replaced only by its next narration.
class NarrationChannel {
 public:
  explicit NarrationChannel(platform::Audio& audio) : audio_(&audio) {}

  // Stops every sound of the application and the component's own previous narration, then streams
  // `path`. Every request plays: a second request for the playing file starts it again.
  void play(const std::string& path);
  // Plays without the stop of every sound (the caller has taken that step already, or must not).
  void playOwn(const std::string& path);
  // Stops the current channel; the current sound stays.
  void stop();

  const platform::Sound& sound() const { return sound_; }
  platform::Channel channel() const { return channel_; }
  bool started() const { return started_; }

 private:
  platform::Audio* audio_;
  platform::Sound sound_;
  platform::Channel channel_;
  bool started_ = false;
};

// A sound made once by its owner and replayed; each use starts a new instance that overlaps earlier ones.
class PreparedSound {
 public:
  PreparedSound() = default;
  void prepare(platform::Audio& audio, const std::string& path) {
    audio_ = &audio;
    sound_ = audio.load(path);
  }
  void play() {
    if (audio_) audio_->play(sound_);
  }

 private:
  platform::Audio* audio_ = nullptr;
  platform::Sound sound_;
};

// A sound made anew at each use and held by nobody afterwards.
inline void playOneShot(platform::Audio& audio, const std::string& path) {
  audio.stream(path);
}

}  // namespace book
