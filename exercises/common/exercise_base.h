#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exercises/common/question_read_aloud.h"
#include "platform/display.h"
#include "shell/instance_table.h"
#include "shell/unit_part.h"

namespace book {

// Which frame a new wrong panel shows.
enum class WrongPanelRule {
  // Frame `counter`: only the first wrong check after the start or after Again reaches frame 2, the
  // frame that sounds; later ones show the silent frames 3, 4 and on.
  TryCounter,
  // Frame 2, playing on (its action stops it there at once): the wrong sound at every wrong check.
  Frame2PlayingOn,
  // Frame 2, stopped there: the same look and sound as playing on.
  Frame2Held,
};

// What every exercise's row of instance data gives besides the kind's own columns.
struct ExerciseBasics {
  UnitPart unitPart;
  // The frame of the exercise's own clip that carries its start-up action: 1, or 2 after one frame of
  // frame 1 on which nothing is wired.
  int startFrame = 1;
  // Where a new panel's origin goes, in the exercise's own coordinates.
  platform::Point rightOffset;
  platform::Point wrongOffset;
  WrongPanelRule wrongRule = WrongPanelRule::TryCounter;
  // The number of the question file that read0 speaks; 0 for an exercise without read0.
  int question = 0;
  // The target-table exercise counts no tries.
  bool countsTries = true;
};

// Where most exercises lay their right and wrong panels, in their own coordinates.
inline constexpr platform::Point kPanelOffset{-62, -87};

// What every exercise has: Check and Again, the try counter, and the right and wrong panels of its unit
// part, made anew at every check, laid over the exercise and closed by their own exitTry. A kind derives
// from it, sets its data and wires its inputs in `startUp`, and uses the shared steps below.
class ExerciseBase : public platform::Component {
 public:
  // `kind` names the kind in the trace of every check ("ChoiceExercise").
  ExerciseBase(platform::Clip& clip, std::string kind, const ExerciseBasics& basics);

  const ExerciseBasics& basics() const { return basics_; }
  const std::string& kind() const { return kind_; }
  // Whether the start-up action has run.
  bool started() const { return started_; }
  int counter() const { return counter_; }
  platform::Clip* fullAnswer() const { return right_.panel.get(); }
  platform::Clip* feedBack() const { return wrong_.panel.get(); }
  platform::Clip* checkBtn() const { return checkBtn_.get(); }
  platform::Clip* againBtn() const { return againBtn_.get(); }
  // The read-aloud button's half of the exercise; null for an exercise without one.
  QuestionReadAloud* question() { return question_ ? &*question_ : nullptr; }

  // Closes the right panel: the click handler of every right panel's exitTry.
  void removegood(const platform::PointerInfo& e);

 protected:
  // The kind's part of the start-up action, after the clip has stopped, the counter has been set to 1
  // and read0 armed: it sets the kind's data and runs its set-up.
  virtual void startUp() = 0;

  // A named child clip of the exercise; a missing one is traced once and null comes back.
  platform::Clip* child(std::string_view name) const { return clip().requireClip(name); }

  // Arm a button: hand cursor, takes the pointer, `fn` runs on the event (a click unless the kind acts
  // on a press). Arming twice attaches the handler once.
  template <class C>
  static void arm(platform::Clip* button, C* owner, void (C::*fn)(const platform::PointerInfo&),
                  platform::PointerEvent on = platform::PointerEvent::Click) {
    if (!button) return;
    button->setHandCursor(true);
    button->setTakesPointer(true);
    button->on(on, owner, fn);
  }
  // Disarm a button: no hand cursor, no pointer, the handler detached.
  template <class C>
  static void disarm(platform::Clip* button, C* owner, void (C::*fn)(const platform::PointerInfo&),
                     platform::PointerEvent on = platform::PointerEvent::Click) {
    if (!button) return;
    button->setHandCursor(false);
    button->setTakesPointer(false);
    button->off(on, owner, fn);
  }
  // Lock an input: it takes the pointer no more, but keeps its handler for when it is unlocked.
  static void lock(platform::Item* input) {
    if (input) input->setTakesPointer(false);
  }
  static void unlock(platform::Item* input) {
    if (input) input->setTakesPointer(true);
  }

  void resetCounter() { counter_ = 1; }

  // Shows a new right panel on top at the right-panel offset, its exitTry closing it (removegood). An
  // older right panel still open is closed first, so that no panel stays that nothing can close. Traces
  // the check as right.
  void showRightPanel();
  // Raises the counter (where the kind counts tries), shows a new wrong panel on top at the wrong-panel
  // offset on the frame of the kind's rule, and arms the exitTry of that frame with `close`. An older
  // wrong panel still open is closed first. Traces the check as wrong, with the frame shown.
  template <class C>
  void showWrongPanel(C* owner, void (C::*close)(const platform::PointerInfo&)) {
    showWrongPanelWith(platform::handlerKey(owner, close),
                       [owner, close](const platform::PointerInfo& e) { (owner->*close)(e); });
  }
  // The closing steps: the close handler detached, the panel removed, the reference cleared. The
  // panel's sound plays on; nothing else changes.
  void closeRightPanel();
  void closeWrongPanel();
  // Again's first steps: an open right panel closed, then an open wrong panel.
  void closePanels() {
    closeRightPanel();
    closeWrongPanel();
  }

 private:
  struct OpenPanel {
    platform::Weak<platform::Clip> panel;
    platform::Weak<platform::Clip> exitTry;
    platform::HandlerKey close;
  };

  void runStartUp();
  void showWrongPanelWith(platform::HandlerKey key, platform::PointerHandler close);
  // Makes a panel of `symbol` as the exercise's top child at `at`; null when the artwork lacks it.
  platform::Clip* addPanel(const std::string& symbol, platform::Point at, OpenPanel& open);
  void armExitTry(OpenPanel& open, platform::HandlerKey key, platform::PointerHandler close);
  void shut(OpenPanel& open);
  void traceCheck(bool right, const platform::Clip* wrongPanel) const;

  std::string kind_;
  ExerciseBasics basics_;
  bool started_ = false;
  int counter_ = 1;
  platform::Weak<platform::Clip> checkBtn_;
  platform::Weak<platform::Clip> againBtn_;
  OpenPanel right_;
  OpenPanel wrong_;
  std::optional<QuestionReadAloud> question_;
};

}  // namespace book
