/*
 * Streams narration on one channel per object; started_ stays true after a stop, so only calls
 * before the first stream skip the channel stop.
 */
#include "shell/narration.h"

namespace book {

void NarrationChannel::play(const std::string& path) {
  audio_->stopAll();
  playOwn(path);
}

void NarrationChannel::playOwn(const std::string& path) {
  if (started_) audio_->stop(channel_);
  channel_ = audio_->stream(path, &sound_);
  started_ = true;
}

void NarrationChannel::stop() {
  if (started_) audio_->stop(channel_);
}

}  // namespace book
