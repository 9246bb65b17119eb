#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/recorders.h"
#include "platform/runtime.h"

namespace platform {

// Runs a library headless and deterministic: a recording sound device, a recording host, a frame clock
// stepped by hand and a pointer scripted by the paths of instance names, the way a pupil would use it.
class Headless {
 public:
  Headless(std::shared_ptr<const Library> library, const ComponentRegistry& registry,
           std::string contentRoot = ".");
  ~Headless();

  void start() { runtime_->start(); }
  void step(int ticks = 1);
  // Steps as many ticks as it takes for `ms` of time to pass.
  void stepMs(double ms);

  Runtime& runtime() { return *runtime_; }
  RecordingAudioBackend& sound() { return sound_; }
  RecordingHost& host() { return host_; }
  const std::vector<std::string>& traces() const { return traces_; }
  bool traced(std::string_view fragment) const;

  // An item by its path of instance names below the root ("exit_btn", "index/btn2"); "#3" names the
  // unnamed child at index 3. Null when any step is missing.
  Item* find(std::string_view path) const;
  Clip* clip(std::string_view path) const;
  TextItem* text(std::string_view path) const;

  // A stage point at which the pointer reaches the item (the item or something inside it is the
  // target), or none when it cannot be reached there (covered, hidden, taking no pointer).
  std::optional<Point> pointOn(const Item& item) const;
  Point centre(const Item& item) const;

  // Each returns false, with a trace, when the item is missing or cannot be reached by the pointer.
  bool moveTo(std::string_view path);
  bool press(std::string_view path);
  bool release();
  bool click(std::string_view path);
  void moveToPoint(Point p) { runtime_->pointerMove(p); }
  void pressAt(Point p) { runtime_->pointerDown(p); }
  void releaseAt(Point p) { runtime_->pointerUp(p); }
  void clickAt(Point p) {
    pressAt(p);
    releaseAt(p);
  }
  // Moves the pointer off every item (out of the window).
  void leave() { runtime_->pointerLeave(); }
  // The window loses the keyboard focus (another program took it).
  void loseFocus() { runtime_->windowFocusLost(); }

  // Text typed into the focused field, as the window's text input gives it.
  void type(std::string_view utf8) { runtime_->textInput(utf8); }
  // A key by its name: "Backspace", "Delete", "Left", "Right", "Home", "End", "Tab", "Enter"; any other
  // name is a key that does nothing.
  void key(std::string_view name);

 private:
  bool reach(std::string_view path, Point& at);

  RecordingAudioBackend sound_;
  RecordingHost host_;
  std::vector<std::string> traces_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace platform
