#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace platform {

// Opens a web address in the system's browser.
class WebOpener {
 public:
  virtual ~WebOpener() = default;
  virtual void open(const std::string& address) = 0;
};

// Starts the system's opener ("xdg-open" unless told otherwise) with the address as its one argument,
// never through a shell, and only for http and https addresses. Its exit code is collected off the
// caller's thread; a failure is traced.
class SystemWebOpener : public WebOpener {
 public:
  explicit SystemWebOpener(TraceSink trace, std::string opener = "xdg-open");
  ~SystemWebOpener() override;
  void open(const std::string& address) override;
  // Waits until every opener started so far has exited. The destructor does not wait: a browser may
  // keep its opener running until it is closed.
  void waitForAll();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// True for an absolute http or https address without control characters or spaces.
bool isWebAddress(const std::string& address);

// The longest publisher address the book takes: far longer than any real one, and short enough for
// the system's opener to be started with it as its argument.
constexpr std::size_t kLongestWebAddress = 2000;

// A value as a one-line trace shows it: control characters escaped, and cut after `max` characters
// with its full length said.
std::string forTrace(std::string_view text, std::size_t max = 200);

// What the application asks of its window and of the system. The program implements it with SDL; the
// headless driver records the requests.
class Host {
 public:
  virtual ~Host() = default;
  virtual void setFullScreen(bool on) = 0;
  virtual void setFocusHighlight(bool on) = 0;
  virtual void quit() = 0;
  virtual void openWebAddress(const std::string& address) = 0;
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
