#pragma once

#include <cstddef>
#include <string>

// What checks a web address traces it with forTrace.
#include "platform/trace.h"

namespace platform {

// Opens a web address in the system's browser.
class WebOpener {
 public:
  virtual ~WebOpener() = default;
  virtual void open(const std::string& address) = 0;
};

// True for an absolute http or https address without control characters or spaces.
bool isWebAddress(const std::string& address);

// The longest publisher address the book takes: far longer than any real one, and short enough for
// the system's opener to be started with it as its argument.
constexpr std::size_t kLongestWebAddress = 2000;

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

}  // namespace platform
