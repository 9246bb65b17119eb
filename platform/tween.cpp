/*
 * Moves item properties along easing curves as display time advances. Starting a tween drops its
 * rival on the same property, reads the present value and applies a first step; each update then
 * computes the value afresh from the elapsed time, so rounding does not build up. Items are held
 * weakly, and tweens whose item is gone are dropped along the way.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

double linear(double t, double b, double c, double d) {
  return c * t / d + b;
}

double easeOutElastic(double t, double b, double c, double d) {
  // The ends return exact values, since the decaying wave is not quite zero at the end.
  if (t <= 0) return b;
  t /= d;
  if (t >= 1) return b + c;
  double p = d * 0.3;
  double a = c;
  // A quarter-period shift makes the sine -1 at time 0, so the curve begins at b.
  double s = p / 4;
  return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * std::numbers::pi) / p) + c + b;
}

double tweenValue(const Item& item, TweenProperty property) {
  switch (property) {
    case TweenProperty::X:
      return item.x();
    case TweenProperty::Y:
      return item.y();
    case TweenProperty::ScaleX:
      return item.scaleX();
    case TweenProperty::ScaleY:
      return item.scaleY();
    case TweenProperty::Alpha:
      return item.alpha();
    case TweenProperty::Rotation:
      return item.rotation();
  }
  return 0;
}

void setTweenValue(Item& item, TweenProperty property, double value) {
  switch (property) {
    case TweenProperty::X:
      item.setX(value);
      break;
    case TweenProperty::Y:
      item.setY(value);
      break;
    case TweenProperty::ScaleX:
      item.setScaleX(value);
      break;
    case TweenProperty::ScaleY:
      item.setScaleY(value);
      break;
    case TweenProperty::Alpha:
      item.setAlpha(value);
      break;
    case TweenProperty::Rotation:
      item.setRotation(value);
      break;
  }
}

void Tweens::start(Item& item, TweenProperty property, double to, double seconds, Easing easing,
                   double nowMs) {
  if (!easing) easing = linear;
  // Clearing the old tween before adding the new one keeps at most one per item and property.
  std::erase_if(tweens_,
                [&](const Tween& t) { return !t.item || (t.item.get() == &item && t.property == property); });
  double durationMs = std::max(seconds * 1000.0, 0.0);
  // A tween no longer than its first step is over as it starts.
  if (durationMs <= std::max(stepMs_, 0.0)) {
    setTweenValue(item, property, to);
    return;
  }
  const double from = tweenValue(item, property);
  // With 40 ms steps, a 400 ms tween started at 1000 counts from 960: it shows its 40 ms value now
  // and ends at 1360.
  tweens_.push_back({item.weak<Item>(), property, from, to, nowMs - stepMs_, durationMs, easing});
  setTweenValue(item, property, easing(stepMs_, from, to - from, durationMs));
}

void Tweens::startScale(Item& item, double to, double seconds, Easing easing, double nowMs) {
  start(item, TweenProperty::ScaleX, to, seconds, easing, nowMs);
  start(item, TweenProperty::ScaleY, to, seconds, easing, nowMs);
}

void Tweens::update(double nowMs) {
  for (Tween& t : tweens_) {
    Item* item = t.item.get();
    if (!item) continue;
    // Capping the time makes a late tick land on the curve's end value; the tween is erased only
    // after that last write.
    double elapsed = std::min(nowMs - t.startMs, t.durationMs);
    setTweenValue(*item, t.property, t.easing(elapsed, t.from, t.to - t.from, t.durationMs));
  }
  std::erase_if(tweens_, [&](const Tween& t) { return !t.item || nowMs - t.startMs >= t.durationMs; });
}

bool Tweens::running(const Item& item, TweenProperty property) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.item.get() == &item && t.property == property; });
}

}  // namespace platform
