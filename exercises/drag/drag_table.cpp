/*
 * Builds the fixed list of drag-and-drop exercises and turns its rows into what the engine and the
 * display tree ask for. `row` fills in what a judging mode implies, `single`, `spoken` and
 * `alternative` wrap it for the recurring shapes, and `makeTable` adds the exercises one by one,
 * changing the exceptions through `t.back()` right after their push. The list is built at the
 * first call of `dragTable` and stays unchanged, and lookups run over that one copy.
 */
#include "exercises/drag/drag_table.h"

namespace book {

namespace {

// Both ends are included: numbers(1, 5) gives five numbers, and a `last` below `first` gives an
// empty list.
std::vector<int> numbers(int first, int last) {
  std::vector<int> out;
  for (int k = first; k <= last; ++k)
    out.push_back(k);
  return out;
}

// Items and targets of the same numbers, panels at the usual offset, Again armed at the first press.
DragRow row(const char* symbol, DragMode mode, UnitPart up, int startFrame, std::vector<int> items,
            std::vector<std::vector<int>> accepted, PlacedFrame placed) {
  DragRow r;
  r.symbol = symbol;
  r.mode = mode;
  r.basics.unitPart = up;
  r.basics.startFrame = startFrame;
  r.basics.rightOffset = r.basics.wrongOffset = kPanelOffset;
  // The mode alone settles the wrong-panel rule, and the target table also switches off the
  // counting of tries. A new mode needs a case here, or its row keeps the defaults of
  // ExerciseBasics.
  switch (mode) {
    case DragMode::singleTarget:
      r.basics.wrongRule = WrongPanelRule::Frame2PlayingOn;
      break;
    case DragMode::alternativeTargets:
      r.basics.wrongRule = WrongPanelRule::TryCounter;
      break;
    case DragMode::targetTable:
      r.basics.wrongRule = WrongPanelRule::Frame2Held;
      r.basics.countsTries = false;
      break;
  }
  // Items and targets share one list, which may be longer than the accepted rows; the items beyond
  // the rows' length are then draggable but not judged.
  r.DragArr = items;
  r.DropArr = items;
  r.acceptedRows = std::move(accepted);
  r.placedFrame = placed;
  return r;
}

// Every item on the target of its own number, in number order.
DragRow single(const char* symbol, UnitPart up, int startFrame, int first, int last) {
  return row(symbol, DragMode::singleTarget, up, startFrame, numbers(first, last), {numbers(first, last)},
             PlacedFrame::AtPickUp);
}

DragRow spoken(const char* symbol, UnitPart up, int last, int question) {
  DragRow row = single(symbol, up, 1, 0, last);
  // Replaces the offset that `row` set, for both panels alike.
  row.basics.rightOffset = row.basics.wrongOffset = {-532, -260};
  row.basics.question = question;
  return row;
}

DragRow alternative(const char* symbol, UnitPart up, int startFrame, int last,
                    std::vector<std::vector<int>> accepted) {
  return row(symbol, DragMode::alternativeTargets, up, startFrame, numbers(0, last), std::move(accepted),
             PlacedFrame::Off);
}

// Each item of a group of six accepts the six targets of its group, starting at its own number.
std::vector<std::vector<int>> sortingTable() {
  std::vector<std::vector<int>> rows(6);
  // Worked for drag8, which is c = 7: its group starts at 7 and c % 6 is 1, so rows 0 to 5 give 8,
  // 9, 10, 11, 12 and 7. The outer % 6 wraps the count back to the start of the group, and the
  // line after the loops then replaces that final 7.
  for (int c = 0; c < 12; ++c) {
    int group = c < 6 ? 1 : 7;
    for (int r = 0; r < 6; ++r)
      rows[r].push_back(group + (c % 6 + r) % 6);
  }
  // drag8's last cell names drop9 a second time: drag8 is never right on drop7.
  rows[5][7] = 9;
  return rows;
}

std::vector<DragRow> makeTable() {
  constexpr UnitPart k1a{1, 'a'}, k1b{1, 'b'}, k2a{2, 'a'}, k3a{3, 'a'}, k3b{3, 'b'}, k4a{4, 'a'};
  std::vector<DragRow> t;
  t.push_back(single("InputExecopy16_227", k1b, 2, 1, 5));
  t.push_back(single("InputExecopy9_277", k1b, 2, 0, 4));
  t.push_back(single("InputExecopy_315", k1b, 2, 0, 3));
  t.push_back(single("InputExecopy4_496", k1a, 1, 0, 3));
  t.push_back(single("InputExecopy8_515", k1a, 1, 0, 4));
  t.push_back(single("InputExecopy9_533", k1a, 2, 1, 6));
  t.push_back(single("InputExecopy13_589", k1a, 2, 1, 5));
  t.push_back(single("InputExecopy15_607", k1a, 1, 0, 5));
  t.push_back(single("InputExecopy10_643", k1a, 1, 0, 2));
  t.push_back(single("InputExecopy9_281", k2a, 2, 0, 3));
  t.back().again = Armed::FromStart;
  t.push_back(single("InputExecopy9_322", k4a, 2, 0, 7));
  // The order matters to every loop over the items, so drag0 stands fourth here. The accepted row
  // is bound to the items by position and has to be reordered with them, or drag1 would be judged
  // against drop0.
  t.back().DragArr = t.back().DropArr = {1, 2, 3, 0, 4, 5, 6, 7};
  t.back().acceptedRows = {t.back().DropArr};

  t.push_back(spoken("Symbol54copy32_392", k3a, 3, 1));
  t.push_back(spoken("Symbol54copy3_131", k1a, 3, 1));
  t.push_back(spoken("Symbol54copy20_345", k1a, 3, 4));
  t.push_back(spoken("Symbol54copy32_435", k1a, 7, 6));
  t.push_back(spoken("Symbol54copy12_75", k4a, 3, 1));

  t.push_back(
      alternative("InputExecopy19_203", k3b, 2, 4, {{0, 1, 2, 3, 4}, {1, 0, 3, 4, 2}, {0, 1, 4, 2, 3}}));
  t.back().placedFrame = PlacedFrame::AtMiss;
  t.push_back(alternative("InputExecopy2_267", k3b, 1, 7,
                          {{0, 1, 2, 3, 4, 5, 6, 7}, {3, 2, 1, 5, 6, 0, 7, 4}, {5, 1, 2, 0, 7, 3, 4, 6}}));
  // Nine items but rows of six: drag0 to drag5 are judged, while drag6 to drag8 can be dragged and
  // have no accepted target.
  t.push_back(alternative("InputExecopy20_526", k3a, 1, 8,
                          {{0, 1, 2, 3, 4, 5}, {1, 0, 3, 2, 5, 4}, {0, 1, 2, 3, 4, 5}}));
  t.back().unjudgedHomeAtWrong = true;
  // Of the 23 items the first 14 are judged. A column lists one item's choices, so drag0 is right
  // on drop0, drop3 or drop11, and drop11 serves drag3 as well.
  t.push_back(alternative("InputExecopy6_538", k3a, 2, 22,
                          {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                           {3, 4, 10, 0, 1, 13, 14, 9, 19, 16, 2, 0, 20, 5},
                           {11, 17, 18, 11, 17, 22, 15, 16, 7, 7, 18, 3, 21, 22}}));
  t.push_back(alternative("InputExecopy18_262", k1b, 1, 5,
                          {{0, 1, 2, 3, 4, 5}, {1, 0, 4, 3, 5, 2}, {0, 1, 5, 3, 2, 4}}));
  t.push_back(alternative("Symbol13_298", k1b, 1, 3, {{0, 1, 2, 3}, {1, 0, 3, 2}, {0, 1, 2, 3}}));

  t.push_back(row("InputExecopy2_471", DragMode::targetTable, k1a, 2, numbers(1, 12), sortingTable(),
                  PlacedFrame::Off));
  t.back().again = Armed::FromStart;
  return t;
}

}  // namespace

std::span<const DragRow> dragTable() {
  // A function-local static is initialised once, at the first call, so spans and row references
  // taken from it hold until the program ends.
  static const std::vector<DragRow> kTable = makeTable();
  return kTable;
}

const DragRow* findDragRow(std::string_view symbol) {
  return findRow(dragTable(), symbol);
}

DragOptions dragOptions(const DragRow& row) {
  DragOptions o;
  // With alternative targets several items may share a target; in the other two modes a target
  // holds one item at a time.
  o.exclusiveTargets = row.mode != DragMode::alternativeTargets;
  o.placedFrame = row.placedFrame;
  o.check = row.mode == DragMode::targetTable ? Armed::FromStart : Armed::FirstPress;
  o.again = row.again;
  return o;
}

std::size_t judgedCount(const DragRow& row) {
  // The first row sets the count for the whole exercise, so rows of one exercise should be equally
  // long. No rows at all means nothing is judged.
  return row.acceptedRows.empty() ? 0 : row.acceptedRows.front().size();
}

std::string itemName(int number) {
  return "drag" + std::to_string(number);
}

std::string targetName(int number) {
  return number == kUndef ? "undef" : "drop" + std::to_string(number);
}

}  // namespace book
