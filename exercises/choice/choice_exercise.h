#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/choice/pick_exercise.h"

namespace book {

// Marks added above every child the exercise has when they are made, in place of a child index.
inline constexpr int kMarksOnTop = -1;

struct ChoiceRow {
  std::string_view symbol;
  ExerciseBasics basics;
  int numOfQuestion;  // rows
  int numOfChoices;   // choices in every row: 2 or 3
  // The number of each row's right choice, row 1 first ("121221").
  const char* rightAns;
  const char* mark;  // the mark symbol, Selector1a ...
  // The child index at which each row's mark goes in (later ones below earlier ones), or kMarksOnTop.
  int markDepth;
};

// Every choice exercise: eight plain ones and six that speak their question (their basics name it).
std::span<const ChoiceRow> choiceTable();
const ChoiceRow* findChoiceRow(std::string_view symbol);

// The row and choice a choice's name gives: "ch92" row 9 choice 2; a longer name has a two-digit row,
// "ch102" row 10 choice 2. None for a name of any other form.
struct ChoicePlace {
  int row;
  int choice;
};
std::optional<ChoicePlace> choicePlace(std::string_view name);

// Rows of choices `ch<row><choice>`; the pupil picks one per row and a mark (the row's "selector<row>")
// is laid over the pick. Check compares every row's pick with its right choice: all right shows the
// right panel and locks the choices; otherwise the marks of the wrong and unpicked rows go, the picks
// stay recorded, and the wrong panel shows the try counter's frame. Again clears the sheet. Its picks
// (`yourAns`) hold entry r - 1 for row r: "1" to "3", empty for a row not picked.
class ChoiceExercise : public PickExercise {
 public:
  ChoiceExercise(platform::Clip& clip, const ChoiceRow& row);

  const ChoiceRow& row() const { return row_; }

  void selectAnswer(const platform::PointerInfo& e);
  void finalResult(const platform::PointerInfo& e) override;
  void PlayAgain(const platform::PointerInfo& e) override;

 private:
  void startUp() override;
  void init();
  void creatSelectors(int r);
  void removeAround();
  void stopQuestion();

  const ChoiceRow& row_;
  int numOfQuestion_ = 0;
  int numOfChoices_ = 0;
  // Where this set-up's marks go: on top, by the row or for want of children below the depth.
  bool marksOnTop_ = false;
};

}  // namespace book
