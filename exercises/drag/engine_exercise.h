#pragma once

#include <string>

#include "exercises/common/exercise_base.h"
#include "exercises/drag/drag_engine.h"

namespace book {

// What the drag-and-drop and the line-matching exercises share around the drag engine: Check armed
// with the kind's `checkWords` and Again with its `playAgain` whenever the engine asks, the tail of a
// right check, and the wrong panel closed by `removefeedBack`.
class EngineExercise : public ExerciseBase, protected DragClient {
 public:
  const DragEngine& engine() const { return engine_; }

  // Check: the kind judges its items and ends with `showRight` or `showWrong`.
  virtual void checkWords(const platform::PointerInfo& e) = 0;
  virtual void playAgain(const platform::PointerInfo& e) = 0;
  void removefeedBack(const platform::PointerInfo& e);

 protected:
  EngineExercise(platform::Clip& clip, std::string kind, const ExerciseBasics& basics, DragOptions options);

  // The engine's calls.
  void armCheck() override;
  void armAgain() override;

  // A right check: the right panel, Check disarmed, Again armed, every item locked.
  void showRight();
  // A wrong check: the wrong panel on the kind's frame, closed by removefeedBack.
  void showWrong();
  // Again's first step: Check's handler goes until the next press or set-up arms it again; Check keeps
  // its hand cursor as it was.
  void detachCheck();

  DragEngine engine_;
};

}  // namespace book
