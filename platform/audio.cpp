/*
 * Turns sound requests into backend calls: a path is resolved under the content folder and opened,
 * and each playing instance gets a fresh channel number. Both load and stream go through the
 * untraced open, so each of them decides itself what is traced.
 */
#include "platform/audio.h"

namespace platform {

// ---------------------------------------------------------------------------------------------- Audio

Audio::Audio(AudioBackend& backend, std::string contentRoot, TraceSink trace)
    : backend_(backend), contentRoot_(std::move(contentRoot)), trace_(std::move(trace)) {}

std::string Audio::resolve(std::string_view path) const {
  if (contentRoot_.empty()) return std::string(path);
  std::string out = contentRoot_;
  // The root is not empty here, so back() is valid. "content" and "content/" both turn "a.ogg"
  // into "content/a.ogg".
  if (out.back() != '/') out += '/';
  out += path;
  return out;
}

Sound Audio::open(std::string_view path, std::string& error) {
  Sound sound;
  sound.path_ = std::string(path);
  sound.data_ = backend_.open(resolve(path), error);
  return sound;
}

Sound Audio::load(std::string_view path) {
  std::string error;
  Sound sound = open(path, error);
  if (!sound.data_) trace_("sound: cannot read " + sound.path_ + ": " + error);
  return sound;
}

Channel Audio::play(const Sound& sound) {
  // Numbers start at 1 and are used up even when the sound has no data, so a returned channel is
  // not the idle one.
  Channel channel{nextChannel_++};
  trace_("sound: play " + sound.path() + " channel " + std::to_string(channel.id));
  if (sound.data_) backend_.play(sound.data_, channel.id);
  return channel;
}

Channel Audio::stream(std::string_view path, Sound* made) {
  std::string error;
  Sound sound = open(path, error);
  Channel channel;
  if (sound.data_) {
    channel = play(sound);
  } else {
    // One request, one line: a file that cannot be read is said in place of its play.
    channel = Channel{nextChannel_++};
    trace_("sound: cannot read " + sound.path_ + ": " + error);
  }
  // Moved out last, because the trace above still reads the path.
  if (made) *made = std::move(sound);
  return channel;
}

void Audio::stop(Channel channel) {
  trace_("sound: stop channel " + std::to_string(channel.id));
  if (!channel.idle()) backend_.stop(channel.id);
}

void Audio::stopAll() {
  trace_("sound: stop all");
  backend_.stopAll();
}

}  // namespace platform
