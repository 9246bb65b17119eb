#pragma once

#include <span>
#include <string_view>

#include "platform/display.h"
#include "platform/runtime.h"

namespace book {

struct AutoRewindRow {
  std::string_view symbol;
  double periodMs;  // the timer's period
  int tickLimit;    // ticks after reaching frame 2 until the clip is back on frame 1
};

std::span<const AutoRewindRow> autoRewindTable();
const AutoRewindRow* findAutoRewind(std::string_view symbol);

// A clip that rests on frame 1 and, once it has reached frame 2, comes back to frame 1 by itself after
// its time. Its timer is owned by the clip: a clip that is discarded takes its timer with it.
class AutoRewindClip : public platform::Component {
 public:
  AutoRewindClip(platform::Clip& clip, const AutoRewindRow& row);
  ~AutoRewindClip() override;

  const AutoRewindRow& row() const { return row_; }
  // Ticks counted since the clip last reached frame 2.
  int seconds() const { return seconds_; }
  bool running() const;

 private:
  void arriveAtRest();
  void arriveAtFrame2();
  void update();
  void stopTimer();

  const AutoRewindRow& row_;
  // The periodic timer while it runs; 0 when there is none.
  platform::Runtime::TimerId everySecond_ = 0;
  int seconds_ = 0;
};

}  // namespace book
