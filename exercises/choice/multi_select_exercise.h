#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/common/exercise_base.h"

namespace book {

struct MultiSelectRow {
  const char* symbol;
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
// marked; a right check locks the items. Again stops every sound and starts anew.
class MultiSelectExercise : public ExerciseBase {
 public:
  MultiSelectExercise(platform::Clip& clip, const MultiSelectRow& row);

  const MultiSelectRow& row() const { return row_; }
  // The marked items' names in the order they were marked.
  const std::vector<std::string>& yourAns() const { return yourAns_; }
  const std::vector<std::string>& rightAns() const { return rightAns_; }

  void select(const platform::PointerInfo& e);
  void finalResult(const platform::PointerInfo& e);
  void removeTry(const platform::PointerInfo& e);
  void PlayAgain(const platform::PointerInfo& e);

 private:
  void startUp() override;
  void init();
  void numberOfTry();
  void createRefreshBtn();
  void removeRefreshBtn();
  platform::Clip* item(std::string_view name) const;

  const MultiSelectRow& row_;
  unsigned numOfQuestion_ = 0;
  bool flag_ = false;
  std::vector<std::string> rightAns_;
  std::vector<std::string> yourAns_;
  std::vector<std::string> yourAns_ch_;
  // items_[i - 1] is ch<i>, looked up once at start-up.
  std::vector<platform::Weak<platform::Clip>> items_;
};

}  // namespace book
