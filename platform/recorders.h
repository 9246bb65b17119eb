#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/host.h"

// The sound device and the host of the headless driver: they play and show nothing, and record what
// was asked of them for the tests to read.
namespace platform {

// A backend for tests: plays nothing and records every request. "Heard" are the instances started and
// not yet stopped, since recorded sounds never end by themselves.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Kind { Play, Stop, StopAll };
  struct Entry {
    Kind kind;
    std::string path;  // as the component asked for it (relative), for Play
    std::uint64_t channel = 0;
  };

  std::shared_ptr<SoundData> open(const std::string& path, std::string& error) override;
  void play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) override;
  void stop(std::uint64_t channel) override;
  void stopAll() override;

  const std::vector<Entry>& log() const { return log_; }
  void clearLog() { log_.clear(); }
  // Relative paths of every Play in the log, in order.
  std::vector<std::string> played() const;
  // Relative paths of the instances still sounding, in the order they started.
  std::vector<std::string> heard() const;
  // Strips this prefix (the content folder) from recorded paths.
  void setContentRoot(std::string root) { root_ = std::move(root); }
  // When set, open() fails for files that do not exist, as a real device would.
  void setCheckFiles(bool check) { checkFiles_ = check; }

 private:
  std::string relative(const std::string& path) const;
  struct Voice {
    std::uint64_t channel;
    std::string path;
  };
  std::vector<Entry> log_;
  std::vector<Voice> voices_;
  std::string root_;
  bool checkFiles_ = false;
};

// The host of the headless driver: remembers what was asked.
class RecordingHost : public Host {
 public:
  void setFullScreen(bool on) override { fullScreen = on; }
  void setFocusHighlight(bool on) override { focusHighlight = on; }
  void quit() override { quitRequested = true; }
  void openWebAddress(const std::string& address) override { opened.push_back(address); }

  bool fullScreen = false;
  bool focusHighlight = true;
  bool quitRequested = false;
  std::vector<std::string> opened;
};

}  // namespace platform
