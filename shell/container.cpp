/*
 * Runs the unit menu and the container around it through frame actions and pointer handlers. A
 * press on a unit button records the unit and moves the parent container to frame 2, whose action
 * wires the viewer's home button; a press on that button takes the container back to frame 1. Both
 * classes pass their own prepared pop to the shared hover functions.
 */
#include "shell/container.h"

#include <string>

#include "platform/runtime.h"
#include "shell/hover_button.h"
#include "shell/unit_part.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

// The kind is checked before the static_cast, so a null item or one of another kind gives null;
// the hover then still scales the item but changes no frame.
Clip* asClip(platform::Item* item) {
  return item && item->kind() == platform::Item::Kind::Clip ? static_cast<Clip*>(item) : nullptr;
}

}  // namespace

void unitButtonOver(platform::Item& button, PreparedSound& pop) {
  hoverGrow(button);
  if (Clip* clip = asClip(&button)) clip->showAndStop(2);
  // The stop has to come before the pop, or it would cut the pop just started.
  button.runtime().audio().stopAll();
  pop.play();
}

void unitButtonOut(platform::Item& button) {
  hoverShrink(button);
  if (Clip* clip = asClip(&button)) clip->showAndStop(1);
}

// ------------------------------------------------------------------------------------------ UnitMenu

UnitMenu::UnitMenu(Clip& clip) : Component(clip) {
  clip.setFrameAction(1, [this] { start(); });
}

void UnitMenu::start() {
  clip().stop();
  unitNum = 4;
  mySound0.prepare(runtime().audio(), kPopSound);
  // With `unitNum` at 4 this wires `btn0` to `btn3`; a button that is not found is skipped and the
  // others still work.
  for (int i = 0; i < unitNum; ++i) {
    if (Clip* button = clip().requireClip("btn" + std::to_string(i))) {
      wireHoverButton(*button, this, PointerEvent::Press, &UnitMenu::navgationUnits, &UnitMenu::over,
                      &UnitMenu::out, ButtonParts::TakenWhole);
    }
  }
}

void UnitMenu::navgationUnits(const PointerInfo& e) {
  std::optional<int> n = controlNumber(e, "btn");
  if (!n) return;
  // Stored before the frame change, because the viewer that starts on frame 2 reads it. The
  // buttons count from 0 and the units from 1: `btn2` gives unit 3.
  currentClickedUnitNum = *n + 1;
  if (Clip* container = clip().parent()) container->showAndStop(2);
}

void UnitMenu::over(const PointerInfo& e) {
  if (e.handlerItem) unitButtonOver(*e.handlerItem, mySound0);
}

void UnitMenu::out(const PointerInfo& e) {
  if (e.handlerItem) unitButtonOut(*e.handlerItem);
}

// ------------------------------------------------------------------------------------ ShellContainer

ShellContainer::ShellContainer(Clip& clip) : Component(clip) {
  // The constructor's parameter `clip` hides the method of that name, so the lambda needs `this->`
  // to reach it.
  clip.setFrameAction(1, [this] { this->clip().stop(); });
  clip.setFrameAction(2, [this] { showBook(); });
}

void ShellContainer::showBook() {
  clip().stop();
  mySound0.prepare(runtime().audio(), kPopSound);
  // The viewer that frame 2 brought has started already (children before parents); its home button
  // is wired here, by the container that it sends back to the unit menu.
  Clip* viewer = clip().requireClip("exer");
  if (!viewer) return;
  if (Clip* home = viewer->requireClip("home_btn")) {
    wireHoverButton(*home, this, PointerEvent::Press, &ShellContainer::homePage, &ShellContainer::over,
                    &ShellContainer::out, ButtonParts::TakenWhole);
  }
}

void ShellContainer::homePage(const PointerInfo&) {
  runtime().audio().stopAll();
  clip().showAndStop(1);
}

void ShellContainer::over(const PointerInfo& e) {
  if (e.handlerItem) unitButtonOver(*e.handlerItem, mySound0);
}

void ShellContainer::out(const PointerInfo& e) {
  if (e.handlerItem) unitButtonOut(*e.handlerItem);
}

}  // namespace book
