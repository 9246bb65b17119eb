#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exercises/common/exercise_base.h"

namespace book {

// What the choice and the pick-all-that-apply exercises share: inputs that are clips of the artwork, each
// taking its clicks as a whole and locked by a right check; the pupil's picks `yourAns`, judged against
// `rightAns` by the kind's `finalResult`; and the same steps around the check and Again. Each kind
// judges in its `finalResult` and starts anew in its `PlayAgain`.
class PickExercise : public ExerciseBase {
 public:
  const std::vector<std::string>& yourAns() const { return yourAns_; }
  const std::vector<std::string>& rightAns() const { return rightAns_; }

  virtual void finalResult(const platform::PointerInfo& e) = 0;
  void removeTry(const platform::PointerInfo& e);
  virtual void PlayAgain(const platform::PointerInfo& e) = 0;

 protected:
  using ExerciseBase::ExerciseBase;

  // Looks the inputs up once, at start-up, in order; a missing one is traced and left out.
  void findInputs(const std::vector<std::string>& names);
  const std::vector<platform::Weak<platform::Clip>>& inputs() const { return inputs_; }
  // The input of that name; null for none.
  platform::Clip* input(std::string_view name) const;
  // Arms every input with `select`, which also unlocks it. An input takes its clicks as a whole, so that
  // a locked input cannot be reached through what it draws.
  template <class C>
  void armInputs(C* owner, void (C::*select)(const platform::PointerInfo&)) {
    for (const auto& w : inputs_) {
      platform::Clip* in = w.get();
      if (!in) continue;
      in->setChildrenTakePointer(false);
      arm(in, owner, select);
    }
  }
  // A pick or toggle: Check reacts from now on.
  void armCheck() { arm(checkBtn(), this, &PickExercise::finalResult); }
  // A right check: the right panel, Check disarmed, Again left armed, every input locked.
  void showRight();
  // A wrong check: the wrong panel on the try counter's frame, closed by removeTry.
  void numberOfTry() { showWrongPanel(this, &PickExercise::removeTry); }
  void createRefreshBtn() { arm(againBtn(), this, &PickExercise::PlayAgain); }
  void removeRefreshBtn() { disarm(againBtn(), this, &PickExercise::PlayAgain); }

  std::vector<std::string> rightAns_;
  std::vector<std::string> yourAns_;
  bool flag_ = false;

 private:
  std::vector<platform::Weak<platform::Clip>> inputs_;
};

}  // namespace book
