/*
 * Logs each sound request in order and keeps a list of the voices started and not yet stopped. A
 * sound opened here carries only its path, which play gets back and shortens by the content root.
 * The log is the history and the voices are the present state, so a stop adds to the first and
 * removes from the second.
 */
#include "platform/recorders.h"

#include <algorithm>
#include <string_view>

#include "platform/files.h"

namespace platform {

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
    if (!openSoundFile(path, error).isFile()) return nullptr;
  }
  return std::make_shared<RecordedSound>(path);
}

void RecordingAudioBackend::play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) {
  // Null data or another kind of sound is still recorded, with an empty path.
  auto* sound = dynamic_cast<const RecordedSound*>(data.get());
  std::string path = sound ? relative(sound->path) : std::string();
  // The log copies the path before the voice takes it over by move, so these two lines cannot be
  // swapped.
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
  // The prefix must end at a folder boundary: with root "book", "book/a" becomes "a" but
  // "bookshelf/a" stays whole.
  if (root_.back() != '/' && !rest.empty() && rest.front() != '/') return path;
  while (!rest.empty() && rest.front() == '/')
    rest.remove_prefix(1);
  return std::string(rest);
}

}  // namespace platform
