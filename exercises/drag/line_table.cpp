/*
 * Holds the rows of the line exercises and turns a row's judging mode into lists of accepted
 * targets. A row sets only what differs from the defaults of its struct. The exercise takes the
 * lists from `acceptedRows` once at start-up and checks against that copy, while `acceptedTargets`
 * gathers the same lists for a single item.
 */
#include "exercises/drag/line_table.h"

namespace book {

namespace {

// Thickness, colour and opacity in that order; `hiddenFrom` keeps its default of -1, so no line is
// hidden.
constexpr LineStyleRow kOrangeLine{3, 0xF3A21D, 1};

using enum LineJudging;

// Position links the lists: entry i of `dropArr` belongs to drag i. A number may repeat, as in {1,
// 0, 1, 0, 1, 0}, where drag0, drag2 and drag4 share drop1; such rows turn `exclusiveTargets` off
// so that several items can lie on one target. Initialisers must follow the order of the fields in
// `LineMatchRow`.
const std::vector<LineMatchRow> kRows = {
    {.symbol = "InputExecopy19_217",
     .basics = {.unitPart = {3, 'b'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .startSound = true},
    {.symbol = "InputExecopy19_490",
     .basics = {.unitPart = {3, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 4,
     .dropArr = {0, 1, 2, 3},
     .startSound = true,
     .line = {.thickness = 3}},
    {.symbol = "InputExecopy_649",
     .basics = {.unitPart = {3, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 8,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7},
     .startSound = true},
    {.symbol = "InputExecopy17_249",
     .basics = {.unitPart = {1, 'b'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 10,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     .line = {.hiddenFrom = 5}},
    {.symbol = "InputExecopy11_302",
     .basics = {.unitPart = {1, 'b'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 4,
     .dropArr = {0, 1, 2, 3}},
    // Any item snaps to any target; drag0 and drag4 are right on drop1, the others on drop0.
    {.symbol = "InputExecopy2_248",
     .basics =
         {.unitPart = {2, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .judging = AcceptedLists,
     .dropArrN = {1, 0, 0, 0, 1},
     .dropArrNN = {1, 0, 0, 0, 1},
     .exclusiveTargets = false,
     .layerDepth = 6,
     .againArmed = Armed::FirstPress},
    {.symbol = "InputExecopy22_129",
     .basics = {.unitPart = {4, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 6,
     .dropArr = {1, 0, 1, 0, 1, 0},
     .exclusiveTargets = false,
     .startSound = true},
    {.symbol = "InputExecopy25_176",
     .basics = {.unitPart = {4, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 3,
     .dropArr = {0, 1, 2},
     .startSound = true},
    {.symbol = "InputExecopy26_213",
     .basics = {.unitPart = {4, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 8,
     .dropArr = {0, 0, 0, 0, 1, 1, 1, 1},
     .exclusiveTargets = false,
     .startSound = true},
    // With a spoken question.
    {.symbol = "Symbol54copy32_103",
     .basics =
         {.unitPart = {3, 'b'}, .rightOffset = {-532, -260}, .wrongOffset = {-532, -260}, .question = 1},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .startSound = true,
     .line = kOrangeLine,
     .checkArmed = Armed::FromStart},
    {.symbol = "Symbol53_343",
     .basics =
         {.unitPart = {3, 'a'}, .rightOffset = {-478, -409}, .wrongOffset = {-478, -409}, .question = 2},
     .items = 8,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7},
     .startSound = true,
     .line = kOrangeLine},
    // With the colouring board; drag6 and drop6 are never judged.
    {.symbol = "InputExecopy_262",
     .basics = {.unitPart = {4, 'a'}, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .items = 7,
     .dropArr = {0, 1, 2, 3, 4, 5, 6},
     .judging = AcceptedLists,
     .dropArrN = {0, 1, 2, 3, 4, 5},
     .exclusiveTargets = false,
     .againOnPress = true,
     .wrongDetachesTick = false,
     .palette = true},

};

}  // namespace

std::vector<std::vector<int>> LineMatchRow::acceptedRows() const {
  if (judging == SingleTarget) return {dropArr};
  std::vector<std::vector<int>> rows{dropArrN};
  if (!dropArrNN.empty()) rows.push_back(dropArrNN);
  return rows;
}

// Reads one column across the lists. For InputExecopy2_248 and i = 1 both lists give 0, so the
// result is {0, 0}: duplicates are kept. An unjudged item, such as item 6 of InputExecopy_262, is
// past the end of its list and gets an empty result.
std::vector<int> LineMatchRow::acceptedTargets(std::size_t i) const {
  std::vector<int> out;
  for (const std::vector<int>& list : acceptedRows()) {
    if (i < list.size()) out.push_back(list[i]);
  }
  return out;
}

std::string LineMatchRow::questionFile() const {
  if (basics.question <= 0) return {};
  // The `book::` is needed, since inside this member the plain name finds the member itself and
  // hides the free function.
  return book::questionFile(basics.unitPart, basics.question);
}

// The span views `kRows` directly. The registered factories and the exercises hold references to
// its rows, so the vector must outlive them and never be resized.
std::span<const LineMatchRow> lineMatchTable() {
  return kRows;
}

const LineMatchRow* findLineMatch(std::string_view symbol) {
  return findRow(lineMatchTable(), symbol);
}

}  // namespace book
