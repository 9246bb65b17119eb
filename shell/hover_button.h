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

// Whether what a button draws takes the pointer on its own. A menu button is taken whole, so that its
// caption is no target of its own and the handlers always receive the button.
enum class ButtonParts { TakePointer, TakenWhole };

// A shell button: the hand cursor, `action` on the event it acts on (a click, or a press for the menus),
// and the owner's roll-over and roll-out halves. Wiring it again attaches each handler once.
template <class C>
void wireHoverButton(platform::Clip& button, C* owner, platform::PointerEvent actsOn,
                     void (C::*action)(const platform::PointerInfo&),
                     void (C::*over)(const platform::PointerInfo&),
                     void (C::*out)(const platform::PointerInfo&),
                     ButtonParts parts = ButtonParts::TakePointer) {
  button.on(actsOn, owner, action);
  button.setHandCursor(true);
  if (parts == ButtonParts::TakenWhole) button.setChildrenTakePointer(false);
  button.on(platform::PointerEvent::RollOver, owner, over);
  button.on(platform::PointerEvent::RollOut, owner, out);
}

}  // namespace book
