#pragma once

#include "platform/runtime.h"

namespace book {

// The hover effect of the shell's buttons: the scale grows to 1.1 over 1 s on roll-over and returns to 1
// over 0.5 s on roll-out, both elastic, each taking over from a tween still running on the item.
inline void hoverGrow(platform::Item& item) {
  platform::Runtime& rt = item.runtime();
  rt.tweens().startScale(item, 1.1, 1.0, platform::easeOutElastic, rt.nowMs());
}
inline void hoverShrink(platform::Item& item) {
  platform::Runtime& rt = item.runtime();
  rt.tweens().startScale(item, 1.0, 0.5, platform::easeOutElastic, rt.nowMs());
}

}  // namespace book
