#include "shell/app_shell.h"

#include "shell/hover_button.h"
#include "shell/unit_part.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

AppShell::AppShell(Clip& clip) : Component(clip) {
  clip.setFrameAction(1, [this] { start(); });
  clip.setFrameAction(2, [this] { this->clip().stop(); });
}

void AppShell::start() {
  clip().stop();
  // Nothing leads back to frame 1; should anything do so, the window, the button and the dialog are set
  // up already.
  if (started_) return;
  started_ = true;

  platform::Host& host = runtime().host();
  host.setFullScreen(true);
  host.setFocusHighlight(false);
  mySound0.prepare(runtime().audio(), kPopSound);

  if (Clip* exit = clip().requireClip("exit_btn")) {
    wireHoverButton(*exit, this, PointerEvent::Click, &AppShell::Exit_, &AppShell::over, &AppShell::out);
  }

  Exit_mc = runtime().create("Exit_mov");
  if (Exit_mc) {
    Exit_mc->setName("Exit_mc");
    Exit_mc->setPosition(0, 0);
    dialog_ = Exit_mc->weak<Clip>();
  }
}

bool AppShell::dialogOpen() const {
  Clip* dialog = dialog_.get();
  return dialog && dialog->parent() == &clip();
}

void AppShell::Exit_(const PointerInfo&) {
  Clip* dialog = dialog_.get();
  if (!dialog) return;  // the artwork could not make it; traced when it was asked for
  if (Exit_mc) {
    clip().add(std::move(Exit_mc));
  } else if (dialog->parent() == &clip()) {
    clip().bringToTop(*dialog);
  }
  // Attaching is keyed by (component, handler): a dialog opened again does not act twice per click.
  if (Clip* no = dialog->requireClip("no_mc")) {
    wireHoverButton(*no, this, PointerEvent::Click, &AppShell::closeExit, &AppShell::over, &AppShell::out);
  }
  if (Clip* yes = dialog->requireClip("yes_mc")) {
    wireHoverButton(*yes, this, PointerEvent::Click, &AppShell::quit, &AppShell::over, &AppShell::out);
  }
}

void AppShell::closeExit(const PointerInfo&) {
  Clip* dialog = dialog_.get();
  if (!dialog || Exit_mc || dialog->parent() != &clip()) return;
  platform::Owned<platform::Item> back = clip().removeChild(*dialog);
  Exit_mc.reset(static_cast<Clip*>(back.release()));
}

void AppShell::quit(const PointerInfo&) {
  runtime().host().quit();
}

void AppShell::over(const PointerInfo& e) {
  if (!e.handlerItem) return;
  hoverGrow(*e.handlerItem);
  // Over whatever plays: the pop stops nothing, and quick roll-overs overlap.
  mySound0.play();
}

void AppShell::out(const PointerInfo& e) {
  if (e.handlerItem) hoverShrink(*e.handlerItem);
}

}  // namespace book
