/*
 * Ties the drag engine's requests to arm Check and Again to the virtual `checkWords` and
 * `playAgain`, and holds the endings of a check that the kinds share.
 */
#include "exercises/drag/engine_exercise.h"

namespace book {

EngineExercise::EngineExercise(platform::Clip& clip, std::string kind, const ExerciseBasics& basics,
                               DragOptions options)
    : ExerciseBase(clip, std::move(kind), basics), engine_(clip, *this, options) {}

void EngineExercise::armCheck() {
  arm(checkBtn(), this, &EngineExercise::checkWords);
}

void EngineExercise::armAgain() {
  arm(againBtn(), this, &EngineExercise::playAgain);
}

void EngineExercise::showRight() {
  showRightPanel();
  disarm(checkBtn(), this, &EngineExercise::checkWords);
  armAgain();
  engine_.lockAll();
}

void EngineExercise::showWrong() {
  showWrongPanel(this, &EngineExercise::removefeedBack);
}

// `checkBtn()` may give null, so an exercise without the button passes through here unchanged.
void EngineExercise::detachCheck() {
  if (platform::Clip* check = checkBtn())
    check->off(platform::PointerEvent::Click, this, &EngineExercise::checkWords);
}

void EngineExercise::removefeedBack(const platform::PointerInfo&) {
  closeWrongPanel();
}

}  // namespace book
