#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/trace.h"

namespace platform {

// What a backend keeps of one sound object: the file it reads and, for a real device, the decoded
// samples as they arrive. Shared between the sound object and every instance that still plays it, so
// a one-shot sound plays to its end after its maker dropped it.
class SoundData {
 public:
  virtual ~SoundData() = default;
};

// A sound object made from one file. Copyable; every copy is the same object (playing it again starts
// a further instance of the same data).
class Sound {
 public:
  Sound() = default;
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }

 private:
  friend class Audio;
  std::shared_ptr<SoundData> data_;  // null when the file could not be read
  std::string path_;
};

// One playing instance of a sound. Channel 0 is the idle channel that no instance ever has.
struct Channel {
  std::uint64_t id = 0;
  bool idle() const { return id == 0; }
  friend bool operator==(Channel a, Channel b) { return a.id == b.id; }
};

// The device side of sound. A backend mixes any number of instances at once and never blocks the
// caller while it reads or decodes a whole file: at most the first two blocks of the mix are decoded by
// the caller, so that what it asks for is heard in the next block.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Begins reading the file at `path` (already resolved against the content folder). Returns null and
  // fills `error` when the file cannot be read at all; a file that turns out corrupt while decoding
  // plays nothing (or what was decoded) and is reported by the backend itself.
  virtual std::shared_ptr<SoundData> open(const std::string& path, std::string& error) = 0;
  // Starts an instance of `data` from its beginning under the channel id given by the caller.
  virtual void play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) = 0;
  // Silences one instance; nothing happens for an instance that has ended or was stopped.
  virtual void stop(std::uint64_t channel) = 0;
  virtual void stopAll() = 0;
};

// The sound interface of the components. Paths are relative to the content folder, "/" separated, and
// used with their letters as written. Every request is traced on one line.
class Audio {
 public:
  Audio(AudioBackend& backend, std::string contentRoot, TraceSink trace);

  // Makes a sound object; reading of the file begins now. A missing or unreadable file gives a sound
  // object that plays nothing.
  Sound load(std::string_view path);
  // Starts a new instance of `sound` from its beginning; instances of one sound overlap.
  Channel play(const Sound& sound);
  // A new sound object from `path`, started at once: a narration or a one-shot effect.
  Channel stream(std::string_view path, Sound* made = nullptr);
  void stop(Channel channel);
  void stopAll();

  const std::string& contentRoot() const { return contentRoot_; }

 private:
  std::string resolve(std::string_view path) const;
  // A sound object for `path`, untraced; `error` says why when it has no data.
  Sound open(std::string_view path, std::string& error);

  AudioBackend& backend_;
  std::string contentRoot_;
  TraceSink trace_;
  std::uint64_t nextChannel_ = 1;
};

}  // namespace platform
