#pragma once

#include <vector>

#include "platform/display_tree.h"

namespace platform {

// An easing curve in the form of the classic easing equations: time t of duration d, from b by c.
using Easing = double (*)(double t, double b, double c, double d);

// Even steps; what a tween without a curve of its own moves by.
double linear(double t, double b, double c, double d);
// Passes the target, swings back and settles in decaying oscillations (amplitude c, period 0.3 d).
double easeOutElastic(double t, double b, double c, double d);

enum class TweenProperty { X, Y, ScaleX, ScaleY, Alpha, Rotation };

// Value tweens on items, advanced by the display ticks. A new tween of a property of an item takes over
// from the one that runs on it, from the value the item has at that moment.
//
// A tween takes its first step as it starts, as though it had started one tick before: what starts it
// (a roll-over lighting a button) is seen at once, with the event, not one tick later. The ticks take
// the steps after it, and the last step falls one tick sooner.
class Tweens {
 public:
  // `stepMs`: the time of one display tick (0: the first step waits for the first tick).
  explicit Tweens(double stepMs = 0) : stepMs_(stepMs) {}
  void start(Item& item, TweenProperty property, double to, double seconds, Easing easing, double nowMs);
  // Both scales.
  void startScale(Item& item, double to, double seconds, Easing easing, double nowMs);
  void update(double nowMs);
  bool running(const Item& item, TweenProperty property) const;
  std::size_t count() const { return tweens_.size(); }

 private:
  struct Tween {
    Weak<Item> item;
    TweenProperty property;
    double from, to, startMs, durationMs;
    Easing easing;
  };
  double stepMs_;
  std::vector<Tween> tweens_;
};

double tweenValue(const Item& item, TweenProperty property);
void setTweenValue(Item& item, TweenProperty property, double value);

}  // namespace platform
