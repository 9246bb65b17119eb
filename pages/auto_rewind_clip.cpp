#include "pages/auto_rewind_clip.h"

#include <array>

#include "shell/instance_table.h"

namespace book {

namespace {

constexpr std::array<AutoRewindRow, 3> kClips{{
    {.symbol = "Unit3_B03_16", .periodMs = 1000, .tickLimit = 8},  // unit 3 part B: 8 s
    {.symbol = "Symbol3_17", .periodMs = 1000, .tickLimit = 2},    // unit 3 part B: 2 s
    {.symbol = "Symbol25_69", .periodMs = 5000, .tickLimit = 2},   // unit 1 part A: 10 s
}};

}  // namespace

std::span<const AutoRewindRow> autoRewindTable() {
  return kClips;
}

const AutoRewindRow* findAutoRewind(std::string_view symbol) {
  return findRow(autoRewindTable(), symbol);
}

AutoRewindClip::AutoRewindClip(platform::Clip& clip, const AutoRewindRow& row) : Component(clip), row_(row) {
  clip.setFrameAction(1, [this] { arriveAtRest(); });
  clip.setFrameAction(2, [this] { arriveAtFrame2(); });
}

AutoRewindClip::~AutoRewindClip() {
  stopTimer();
}

bool AutoRewindClip::running() const {
  return everySecond_ != 0 && runtime().timerRunning(everySecond_);
}

void AutoRewindClip::stopTimer() {
  if (everySecond_ != 0) runtime().stopTimer(everySecond_);
  everySecond_ = 0;
}

void AutoRewindClip::arriveAtRest() {
  clip().stop();
  stopTimer();
}

// Does not stop the clip: one that was set playing plays on, and its return to frame 1 stops it.
void AutoRewindClip::arriveAtFrame2() {
  stopTimer();
  seconds_ = 0;
  everySecond_ = runtime().startTimer(clip(), row_.periodMs, [this] { update(); });
}

void AutoRewindClip::update() {
  ++seconds_;
  if (seconds_ == row_.tickLimit) clip().showAndStop(1);
}

}  // namespace book
