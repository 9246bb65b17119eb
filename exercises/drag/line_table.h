#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/common/exercise_base.h"
#include "exercises/drag/drag_engine.h"
#include "platform/geometry.h"
#include "shell/unit_part.h"

// The line-matching exercises: items dragged onto targets with a straight line drawn from each item's
// start point, one row per exercise. Rows differ only in this data.
namespace book {

// How a check judges the items.
enum class LineJudging {
  // Every item of `DragArr` is right only on `DropArr` at its own position.
  SingleTarget,
  // The judged items `DragArrN` (the first dropArrN.size() items) are right on `DropArrN` or `DropArrNN`
  // at their own position; the other items are never judged.
  AcceptedLists,
};

struct LineStyleRow {
  double thickness = 2;
  unsigned rgb = 0x44C802;
  double alpha = 1;
  // Items numbered from this one on draw their lines with opacity 0 (drawn, never seen); -1 for none.
  int hiddenFrom = -1;

  double alphaFor(int itemNumber) const { return hiddenFrom >= 0 && itemNumber >= hiddenFrom ? 0 : alpha; }
};

// A row names what sets its exercise apart; the defaults are what most of the twelve share.
struct LineMatchRow {
  std::string_view symbol;
  // The unit part, start-up frame, panel offsets and question; the wrong panel shows the try counter's
  // frame.
  ExerciseBasics basics;
  int items = 0;  // `DragArr`: drag0 .. drag<items - 1>, in number order
  // `DropArr`: the number of the target at each item's position; the list a released item is tested
  // against, in this order.
  std::vector<int> dropArr;
  LineJudging judging = LineJudging::SingleTarget;
  // AcceptedLists only: `DropArrN` and `DropArrNN`, the accepted targets of each judged item (an
  // empty `dropArrNN` adds none).
  std::vector<int> dropArrN = {};
  std::vector<int> dropArrNN = {};
  bool exclusiveTargets = true;
  bool startSound = false;  // plays kLineStartSound at start-up
  LineStyleRow line = {};
  std::size_t layerDepth = 3;            // where each item's line layer goes among the exercise's children
  Armed checkArmed = Armed::FirstPress;  // every press arms Check; FromStart also at every set-up
  Armed againArmed = Armed::FromStart;
  bool againOnPress = false;  // a press on Again also runs Again (the colouring exercise)
  bool wrongDetachesTick = true;
  bool palette = false;  // carries the colouring board

  std::size_t judgedCount() const {
    return judging == LineJudging::SingleTarget ? static_cast<std::size_t>(items) : dropArrN.size();
  }
  // The lists of accepted targets: judged item i is right on entry i of any of them.
  std::vector<std::vector<int>> acceptedRows() const;
  // The targets on which judged item i counts as right.
  std::vector<int> acceptedTargets(std::size_t i) const;
  // "AllUn/un3/sounds/Qus2.mp3"; empty without a question.
  std::string questionFile() const;
};

inline constexpr const char* kLineStartSound = "contents/mainScenes/units/unit3/sounds/sound/word9.mp3";

// The twelve exercises: nine of plain line matching, two with a spoken question, one with the colouring
// board.
std::span<const LineMatchRow> lineMatchTable();
const LineMatchRow* findLineMatch(std::string_view symbol);

// The colouring board: the colours of btn0 .. btn6 and the number of boards paintBoard0 .. paintBoard5.
inline constexpr unsigned kPaintColors[] = {0x7C089C, 0xFB6C1E, 0x4BC64A, 0xA70001,
                                            0xF2BE00, 0x0E65AA, 0xDE4273};
inline constexpr int kPaintBoards = 6;
inline constexpr unsigned kPaintWhite = 0xFFFFFF;

}  // namespace book
