#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/choice/pick_exercise.h"

namespace book {

struct MultiSelectRow {
  std::string_view symbol;
  ExerciseBasics basics;
  // One more than the number of items ch1, ch2, ...
  unsigned numOfQuestion;
  // The names of the right items, separated by blanks ("ch2 ch3 ch4").
  const char* rightAns;
};

std::span<const MultiSelectRow> multiSelectTable();
const MultiSelectRow* findMultiSelectRow(std::string_view symbol);

// Items ch1, ch2, ... that the pupil marks (frame 2) and unmarks (frame 1) in any order. Check accepts
// exactly the set of right items: a wrong check unmarks the wrongly marked ones and keeps the right ones
// marked; a right check locks the items. Again stops every sound and starts anew. Its picks (`yourAns`)
// are the marked items' names in the order they were marked.
class MultiSelectExercise : public PickExercise {
 public:
  MultiSelectExercise(platform::Clip& clip, const MultiSelectRow& row);

  const MultiSelectRow& row() const { return row_; }

  void select(const platform::PointerInfo& e);
  void finalResult(const platform::PointerInfo& e) override;
  void PlayAgain(const platform::PointerInfo& e) override;

 private:
  void startUp() override;
  void init();
  void numberOfTry();

  const MultiSelectRow& row_;
  unsigned numOfQuestion_ = 0;
  std::vector<std::string> yourAns_ch_;
};

}  // namespace book
