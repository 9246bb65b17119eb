#pragma once

#include "platform/display.h"
#include "shell/narration.h"

namespace book {

// The intro on the main screen's frame 1: its animation plays by itself and stops on frame 95, where
// the play button comes alive and opens the book. Before that frame nothing of it reacts.
//
// `skip0` is left as the artwork draws it, without an action: nothing is given for it to do, and a skip
// that jumps to frame 95 would only be a second way to the same play button.
class IntroScreen : public platform::Component {
 public:
  // The frame on which the intro waits with a live play button.
  static constexpr int kReadyFrame = 95;

  explicit IntroScreen(platform::Clip& clip);

  // Click on `play_btn` from frame 95 on: the main screen shows the book. Stops no sound.
  void Play_fun(const platform::PointerInfo& e);
  void over(const platform::PointerInfo& e);
  void out(const platform::PointerInfo& e);

 private:
  void ready();

  PreparedSound mySound0;
};

}  // namespace book
