/*
 * Holds the constant rows that set the line-matching exercises apart, and answers lookups on them.
 * A row is found by its symbol; its plain fields are read directly, while its methods derive the
 * accepted targets and the question file from them. The judging mode decides which lists count:
 * dropArr alone, or dropArrN with dropArrNN. The rows stay unchanged while the program runs, so a
 * reference to one can be kept.
 */
#include "exercises/drag/line_table.h"

namespace book {

namespace {

// Thickness, colour and opacity only: hiddenFrom keeps its default of -1, so alphaFor gives 1 for
// every item.
constexpr LineStyleRow kOrangeLine{3, 0xF3A21D, 1};

using enum LineJudging;

// A row names its fields in the order LineMatchRow declares them, as designated initializers
// require. Each dropArr has one entry per item.
const std::vector<LineMatchRow> kRows = {
    {.symbol = "InputExecopy19_217",
     .unitPart = {3, 'b'},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .startSound = true},
    {.symbol = "InputExecopy19_490",
     .unitPart = {3, 'a'},
     .items = 4,
     .dropArr = {0, 1, 2, 3},
     .startSound = true,
     .line = {.thickness = 3}},
    {.symbol = "InputExecopy_649",
     .unitPart = {3, 'a'},
     .items = 8,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7},
     .startSound = true},
    {.symbol = "InputExecopy17_249",
     .unitPart = {1, 'b'},
     .items = 10,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     .line = {.hiddenFrom = 5}},
    {.symbol = "InputExecopy11_302", .unitPart = {1, 'b'}, .items = 4, .dropArr = {0, 1, 2, 3}},
    // Any item snaps to any target; drag0 and drag4 are right on drop1, the others on drop0.
    {.symbol = "InputExecopy2_248",
     .unitPart = {2, 'a'},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .judging = AcceptedLists,
     .dropArrN = {1, 0, 0, 0, 1},
     .dropArrNN = {1, 0, 0, 0, 1},
     .exclusiveTargets = false,
     .startFrame = 2,
     .layerDepth = 6,
     .againArmed = Armed::FirstPress},
    {.symbol = "InputExecopy22_129",
     .unitPart = {4, 'a'},
     .items = 6,
     .dropArr = {1, 0, 1, 0, 1, 0},
     .exclusiveTargets = false,
     .startSound = true},
    {.symbol = "InputExecopy25_176",
     .unitPart = {4, 'a'},
     .items = 3,
     .dropArr = {0, 1, 2},
     .startSound = true},
    {.symbol = "InputExecopy26_213",
     .unitPart = {4, 'a'},
     .items = 8,
     .dropArr = {0, 0, 0, 0, 1, 1, 1, 1},
     .exclusiveTargets = false,
     .startSound = true},
    // With a spoken question.
    {.symbol = "Symbol54copy32_103",
     .unitPart = {3, 'b'},
     .items = 5,
     .dropArr = {0, 1, 2, 3, 4},
     .startSound = true,
     .question = 1,
     .line = kOrangeLine,
     .checkArmed = Armed::FromStart,
     .rightOffset = {-532, -260},
     .wrongOffset = {-532, -260}},
    {.symbol = "Symbol53_343",
     .unitPart = {3, 'a'},
     .items = 8,
     .dropArr = {0, 1, 2, 3, 4, 5, 6, 7},
     .startSound = true,
     .question = 2,
     .line = kOrangeLine,
     .rightOffset = {-478, -409},
     .wrongOffset = {-478, -409}},
    // With the colouring board; drag6 and drop6 are never judged.
    {.symbol = "InputExecopy_262",
     .unitPart = {4, 'a'},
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
  // An empty list is left out rather than returned as a list that accepts nothing.
  if (!dropArrNN.empty()) rows.push_back(dropArrNN);
  return rows;
}

// Targets accepted by both lists appear twice: item 0 of InputExecopy2_248 gives {1, 1}. An item
// past the end of the lists gets an empty result, as item 6 of InputExecopy_262 does, whose
// dropArrN has six entries.
std::vector<int> LineMatchRow::acceptedTargets(std::size_t i) const {
  std::vector<int> out;
  for (const std::vector<int>& list : acceptedRows()) {
    if (i < list.size()) out.push_back(list[i]);
  }
  return out;
}

std::string LineMatchRow::questionFile() const {
  if (question <= 0) return {};
  // The qualifier is needed: inside this method the bare name finds the member, not the free
  // function.
  return book::questionFile(unitPart, question);
}

std::span<const LineMatchRow> lineMatchTable() {
  return kRows;
}

const LineMatchRow* findLineMatch(std::string_view symbol) {
  return findRow(lineMatchTable(), symbol);
}

}  // namespace book
