/*
 * Runs the course that exercises share, from start-up to the closing of their panels. The
 * constructor hangs runStartUp on a frame of the clip; that stops the clip, looks up the buttons
 * and hands over to the kind's startUp. A check then ends in showRightPanel or showWrongPanelWith,
 * which replaces the panel of that outcome and traces the result. An OpenPanel keeps a panel, its
 * close button and the handler's key together, so that shut can undo them as one.
 */
#include "exercises/common/exercise_base.h"

#include <limits>

#include "platform/runtime.h"
#include "shell/feedback_panel.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;
using platform::Weak;

namespace {

Weak<Clip> weakOf(Clip* c) {
  return c ? c->weak<Clip>() : Weak<Clip>();
}

}  // namespace

ExerciseBase::ExerciseBase(Clip& clip, std::string kind, const ExerciseBasics& basics)
    : Component(clip), kind_(std::move(kind)), basics_(basics) {
  if (basics_.question > 0)
    question_.emplace(clip.runtime().audio(), questionFile(basics_.unitPart, basics_.question));
  if (basics_.startFrame > clip.frameCount()) {
    clip.runtime().traceOnce("artwork: exercise \"" + clip.symbolName() + "\" has " +
                             std::to_string(clip.frameCount()) + " frame(s) but starts on frame " +
                             std::to_string(basics_.startFrame) + "; it never starts");
  }
  // startUp is pure virtual and the derived part is not built yet, so it is reached through the
  // frame action, not called from here.
  clip.setFrameAction(basics_.startFrame, [this] { runStartUp(); });
}

void ExerciseBase::runStartUp() {
  // One start-up per life: a clip that plays on and comes round to its start-up frame again keeps the
  // pupil's answers.
  if (started_) return;
  // Set before startUp runs, so that coming back here during it returns at once.
  started_ = true;
  clip().stop();
  counter_ = 1;
  checkBtn_ = weakOf(child("checkBtn"));
  againBtn_ = weakOf(child("againBtn"));
  if (question_) question_->init0(clip());
  // Comes last because a kind arms checkBtn() and againBtn() in it, and both are null until the
  // lookups above.
  startUp();
}

void ExerciseBase::removegood(const PointerInfo&) {
  closeRightPanel();
}

void ExerciseBase::showRightPanel() {
  shut(right_);
  if (addPanel(basics_.unitPart.rightPanel(), basics_.rightOffset, right_)) {
    armExitTry(right_, platform::handlerKey(this, &ExerciseBase::removegood),
               [this](const PointerInfo& e) { removegood(e); });
  }
  traceCheck(true, nullptr);
}

void ExerciseBase::showWrongPanelWith(platform::HandlerKey key, platform::PointerHandler close) {
  // Raised before the panel is made: from 1, the first wrong check gives 2 and the third gives 4,
  // which TryCounter uses as the frame. At the largest int it stays put instead of overflowing.
  if (basics_.countsTries && counter_ < std::numeric_limits<int>::max()) ++counter_;
  shut(wrong_);
  Clip* panel = addPanel(basics_.unitPart.wrongPanel(), basics_.wrongOffset, wrong_);
  if (panel) {
    switch (basics_.wrongRule) {
      case WrongPanelRule::TryCounter:
        showPanelFrame(*panel, counter_);
        break;
      case WrongPanelRule::Frame2PlayingOn:
        showPanelFrame(*panel, 2, true);
        break;
      case WrongPanelRule::Frame2Held:
        showPanelFrame(*panel, 2);
        break;
    }
    // The close button of the frame now shown: a panel's frames may each carry their own.
    armExitTry(wrong_, key, std::move(close));
  }
  traceCheck(false, panel);
}

void ExerciseBase::closeRightPanel() {
  shut(right_);
}

void ExerciseBase::closeWrongPanel() {
  shut(wrong_);
}

// The name is chosen by comparing addresses, so `open` must be the member right_ or wrong_ itself,
// never a copy.
Clip* ExerciseBase::addPanel(const std::string& symbol, platform::Point at, OpenPanel& open) {
  platform::Owned<Clip> made = makePanel(runtime(), symbol);
  if (!made) return nullptr;
  made->setName(&open == &right_ ? "fullAnswer" : "feedBack");
  open.panel = placePanel(clip(), std::move(made), at.x, at.y);
  return open.panel.get();
}

void ExerciseBase::armExitTry(OpenPanel& open, platform::HandlerKey key, platform::PointerHandler close) {
  Clip* panel = open.panel.get();
  // Without a close button the panel stays open until Again or the page is left.
  Clip* exitTry = panel ? book::armExitTry(*panel, key, std::move(close), &clip()) : nullptr;
  if (!exitTry) return;
  // Kept only when a button was found; otherwise shut has no handler to detach.
  open.exitTry = exitTry->weak<Clip>();
  open.close = key;
}

void ExerciseBase::shut(OpenPanel& open) {
  if (Clip* exitTry = open.exitTry.get()) exitTry->off(PointerEvent::Click, open.close);
  removePanel(open.panel);
  open.exitTry.reset();
  open.close = {};
}

void ExerciseBase::traceCheck(bool right, const Clip* wrongPanel) const {
  std::string line = "check: " + kind_ + " " + clip().symbolName();
  if (right) {
    line += " right";
  } else if (wrongPanel) {
    line += " wrong, wrong panel on frame " + std::to_string(wrongPanel->currentFrame());
  } else {
    line += " wrong, no wrong panel";
  }
  runtime().trace(line);
}

}  // namespace book
