/*
 * Passes sound requests to a backend under channel numbers handed out here, and implements a
 * backend that records requests instead of sounding them. A path goes through load, which resolves
 * and opens it, and the resulting sound through play, which takes the next channel; stream does
 * both in one call. The backend is held by reference and must outlive the Audio. The recording
 * backend keeps a log of requests apart from its list of voices not yet stopped, so clearing the
 * log leaves the voices alone.
 */
#include "platform/audio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace platform {

TraceSink stderrTrace() {
  return [](const std::string& line) {
    // One write per line keeps lines from the decoder thread and the main thread whole.
    std::string out = line + '\n';
    // Only a write interrupted by a signal is repeated; after any other error the line is dropped.
    while (::write(STDERR_FILENO, out.data(), out.size()) < 0 && errno == EINTR) {
    }
  };
}

// ---------------------------------------------------------------------------------------------- Audio

Audio::Audio(AudioBackend& backend, std::string contentRoot, TraceSink trace)
    : backend_(backend), contentRoot_(std::move(contentRoot)), trace_(std::move(trace)) {}

// With the root "media", "a.ogg" becomes "media/a.ogg"; an empty root leaves the path as it is.
std::string Audio::resolve(std::string_view path) const {
  if (contentRoot_.empty()) return std::string(path);
  std::string out = contentRoot_;
  if (out.back() != '/') out += '/';
  out += path;
  return out;
}

Sound Audio::load(std::string_view path) {
  Sound sound;
  sound.path_ = std::string(path);
  std::string error;
  sound.data_ = backend_.open(resolve(path), error);
  if (!sound.data_) trace_("sound: cannot read " + sound.path_ + ": " + error);
  return sound;
}

// A channel number is used up even when the sound has no data, so the result is never the idle
// channel and callers need no special case.
Channel Audio::play(const Sound& sound) {
  Channel channel{nextChannel_++};
  trace_("sound: play " + sound.path() + " channel " + std::to_string(channel.id));
  if (sound.data_) backend_.play(sound.data_, channel.id);
  return channel;
}

Channel Audio::stream(std::string_view path, Sound* made) {
  Sound sound = load(path);
  Channel channel = play(sound);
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

// ------------------------------------------------------------------------------ RecordingAudioBackend

namespace {

class RecordedSound : public SoundData {
 public:
  explicit RecordedSound(std::string path) : path(std::move(path)) {}
  const std::string path;
};

}  // namespace

std::shared_ptr<SoundData> RecordingAudioBackend::open(const std::string& path, std::string& error) {
  if (checkFiles_) {
    // Opened the way a real device opens it, so that a file which would hold up the caller shows here.
    OpenedFile opened = openRegularFile(path);
    if (!opened.isFile()) {
      error = opened.notAFile ? "not a file" : opened.error;
      return nullptr;
    }
    if (opened.size == 0) {
      error = "empty file";
      return nullptr;
    }
  }
  return std::make_shared<RecordedSound>(path);
}

void RecordingAudioBackend::play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) {
  // Data that another backend made fails the cast and is recorded with an empty path.
  auto* sound = dynamic_cast<const RecordedSound*>(data.get());
  std::string path = sound ? relative(sound->path) : std::string();
  // The log takes its copy first, because the next line moves the path away.
  log_.push_back({Kind::Play, path, channel});
  voices_.push_back({channel, std::move(path)});
}

void RecordingAudioBackend::stop(std::uint64_t channel) {
  log_.push_back({Kind::Stop, {}, channel});
  std::erase_if(voices_, [channel](const Voice& v) { return v.channel == channel; });
}

void RecordingAudioBackend::stopAll() {
  log_.push_back({Kind::StopAll, {}, 0});
  voices_.clear();
}

std::vector<std::string> RecordingAudioBackend::played() const {
  std::vector<std::string> out;
  for (const Entry& e : log_) {
    if (e.kind == Kind::Play) out.push_back(e.path);
  }
  return out;
}

std::vector<std::string> RecordingAudioBackend::heard() const {
  std::vector<std::string> out;
  for (const Voice& v : voices_)
    out.push_back(v.path);
  return out;
}

std::string RecordingAudioBackend::relative(const std::string& path) const {
  if (root_.empty() || path.compare(0, root_.size(), root_) != 0) return path;
  std::string_view rest(path);
  rest.remove_prefix(root_.size());
  // The prefix must end at a folder boundary: with the root "/book", "/book/a.ogg" gives "a.ogg",
  // but "/books/a.ogg" is returned whole.
  if (root_.back() != '/' && !rest.empty() && rest.front() != '/') return path;
  while (!rest.empty() && rest.front() == '/')
    rest.remove_prefix(1);
  return std::string(rest);
}

}  // namespace platform
