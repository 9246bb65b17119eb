#include "shell/intro.h"

#include "platform/runtime.h"
#include "shell/hover_button.h"
#include "shell/unit_part.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

IntroScreen::IntroScreen(Clip& clip) : Component(clip) {
  // An intro that never reaches the frame would leave the book closed for good.
  if (clip.frameCount() < kReadyFrame) {
    runtime().traceOnce("artwork: intro \"" + clip.symbolName() + "\" has " +
                        std::to_string(clip.frameCount()) + " frames; its play button waits for frame " +
                        std::to_string(kReadyFrame));
  }
  clip.setFrameAction(kReadyFrame, [this] { ready(); });
}

void IntroScreen::ready() {
  clip().stop();
  mySound0.prepare(runtime().audio(), kPopSound);
  Clip* play = clip().requireClip("play_btn");
  if (!play) return;
  wireHoverButton(*play, this, PointerEvent::Click, &IntroScreen::Play_fun, &IntroScreen::over,
                  &IntroScreen::out);
}

void IntroScreen::Play_fun(const PointerInfo&) {
  Clip* main = clip().parent();
  if (!main) return;
  // Discards this intro (its destruction waits until the click has been dispatched); nothing of it is
  // touched after this line.
  main->showAndStop(2);
}

void IntroScreen::over(const PointerInfo& e) {
  if (!e.handlerItem) return;
  hoverGrow(*e.handlerItem);
  mySound0.play();
}

void IntroScreen::out(const PointerInfo& e) {
  if (e.handlerItem) hoverShrink(*e.handlerItem);
}

}  // namespace book
