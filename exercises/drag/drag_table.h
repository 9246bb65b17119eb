#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/common/exercise_base.h"
#include "exercises/drag/drag_engine.h"
#include "shell/unit_part.h"

// The drag-and-drop exercises of the book, one row each. An item or target is given by its number:
// item 3 is the child "drag3", target 3 the child "drop3".
namespace book {

// How the exercise judges the targets.
enum class DragMode {
  singleTarget,        // each item is right on its own target alone
  alternativeTargets,  // each judged item is right on any of up to three targets
  targetTable,         // each item is right on any target of its column in a table of six rows
};

// A target number that names the target "undef": the mark of an item that has no right place.
inline constexpr int kUndef = -1;

struct DragRow {
  std::string_view symbol;
  DragMode mode = DragMode::singleTarget;
  // The unit part, start-up frame, panel offsets, wrong-panel rule and question.
  ExerciseBasics basics;
  std::vector<int> DragArr;  // the items, in the order of every loop over them
  std::vector<int> DropArr;  // the targets a released item may snap to, searched in this order
  // The accepted targets: position i of every row belongs to the judged item DragArr[i]; the judged
  // items are the first `acceptedRows[0].size()` items. In single-target exercises the one row is DropArr.
  std::vector<std::vector<int>> acceptedRows;
  PlacedFrame placedFrame = PlacedFrame::Off;
  Armed again = Armed::FirstPress;
  bool unjudgedHomeAtWrong = false;  // a wrong check also moves the unjudged items home
};

std::span<const DragRow> dragTable();
const DragRow* findDragRow(std::string_view symbol);

// The engine's options of an exercise.
DragOptions dragOptions(const DragRow& row);
// The number of judged items.
std::size_t judgedCount(const DragRow& row);
// "drag3", "drop3"; "undef" for kUndef.
std::string itemName(int number);
std::string targetName(int number);

}  // namespace book
