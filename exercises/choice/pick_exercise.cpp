/*
 * Looks up an exercise's input clips by name, holds them weakly and locks them once a check comes
 * out right.
 */
#include "exercises/choice/pick_exercise.h"

namespace book {

using platform::Clip;
using platform::PointerInfo;

void PickExercise::removeTry(const PointerInfo&) {
  closeWrongPanel();
}

void PickExercise::findInputs(const std::vector<std::string>& names) {
  inputs_.clear();
  for (const std::string& name : names) {
    Clip* in = child(name);
    // A missing clip still takes a slot, as an empty reference that input and armInputs skip.
    inputs_.push_back(in ? in->weak<Clip>() : platform::Weak<Clip>());
  }
}

Clip* PickExercise::input(std::string_view name) const {
  for (const auto& w : inputs_) {
    if (Clip* in = w.get(); in && in->name() == name) return in;
  }
  return nullptr;
}

void PickExercise::showRight() {
  showRightPanel();
  disarm(checkBtn(), this, &PickExercise::finalResult);
  createRefreshBtn();
  for (const auto& w : inputs_)
    lock(w.get());
}

}  // namespace book
