// The release search and the judging rules of the drag exercises over plain boxes: which target takes
// a released item, and which targets are free afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "exercises/drag/drag_engine.h"
#include "exercises/drag/drag_search.h"
#include "tests/drag_layouts.h"

namespace {

using book::PlacedFrame;
using drag_test::Box;
using drag_test::Layout;

// Strict comparisons make boxes that only share an edge count as apart: an item at x 100 against a
// target spanning 0 to 100 fails at 100 < 100, which the layout touching A's edge relies on.
bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A released item over boxes: the item's origin is the top left corner of its box, whose width depends
// on the look it shows; each target's box stands at its origin.
struct BoxCells {
  const Layout& layout;
  bool exclusive;
  PlacedFrame placed;
  double x, y;
  int frame = 1;
  std::vector<bool> freeFlags;
  std::optional<std::size_t> dropObj;

  // Computed anew at each call, so a snap changes what the following cells are tested against.
  // With a placed width of 140, an item snapped to x 0 reaches a target at x 120, while its loose
  // width of 100 would fall short.
  Box itemBox() const {
    return {x, y, frame == 2 ? layout.placedWidth : layout.itemWidth, layout.itemHeight};
  }
  std::size_t size() const { return layout.entries.size(); }
  std::size_t target(std::size_t c) const { return layout.entries[c]; }
  bool takes(std::size_t c) const {
    std::size_t t = target(c);
    // The flag is asked before the overlap, so a taken target refuses even an item lying right on
    // it. In the layout with entries A, B, A, the item on B at x 60 still overlaps A; the expected
    // end is B with exclusive targets and A with shared ones.
    if (exclusive && !freeFlags[t]) return false;
    return overlap(itemBox(), layout.targets[t]);
  }
  void snap(std::size_t c) {
    std::size_t t = target(c);
    if (placed != PlacedFrame::Off) frame = 2;
    if (exclusive) freeFlags[t] = false;
    x = layout.targets[t].x;
    y = layout.targets[t].y;
    dropObj = t;
  }
  // Shared targets have no free state, so their flags keep the values they started with.
  void free(std::size_t t) {
    if (exclusive) freeFlags[t] = true;
  }
};

TEST(DragReleaseSearch, EveryLayoutUnderEveryOption) {
  for (const Layout& layout : drag_test::layouts()) {
    for (bool exclusive : {true, false}) {
      for (PlacedFrame placed : {PlacedFrame::Off, PlacedFrame::AtPickUp, PlacedFrame::AtMiss}) {
        SCOPED_TRACE(layout.name + (exclusive ? ", exclusive" : ", shared") + ", placed frame " +
                     std::to_string(static_cast<int>(placed)));
        const drag_test::Outcome& want = drag_test::expected(layout, exclusive, placed);
        // The fields are filled in declaration order. Each run starts in the loose look, frame 1,
        // and copies the layout's flags, so no run sees another's changes.
        BoxCells cells{layout, exclusive, placed, layout.releaseX, layout.releaseY, 1, layout.freeBefore, {}};
        std::optional<std::size_t> landed = book::releaseSearch(cells);
        std::optional<std::size_t> landedTarget;
        // The search answers with a cell, an index into entries, not with a target. With entries
        // {1, 0}, ending on A is cell 1 but target 0.
        if (landed) landedTarget = layout.entries[*landed];
        EXPECT_EQ(landedTarget, want.landsOn);
        EXPECT_EQ(cells.dropObj, want.landsOn);
        // Outcomes for shared targets leave freeAfter empty, so there is nothing to compare the
        // flags with.
        if (exclusive) {
          EXPECT_EQ(cells.freeFlags, want.freeAfter);
        }
      }
    }
  }
}

TEST(DragJudging, FirstAcceptedRowThatOverlaps) {
  const std::vector<std::vector<int>> rows = {{0, 1, 2}, {1, 0}, {5, 5, 7}};
  // The returned test holds its own copy of the list, because the parameter is gone once this call
  // returns.
  auto on = [](std::vector<int> targets) {
    return [targets](int t) { return std::find(targets.begin(), targets.end(), t) != targets.end(); };
  };
  EXPECT_EQ(book::acceptedRow(rows, 0, on({0})), 0u);
  EXPECT_EQ(book::acceptedRow(rows, 0, on({1})), 1u);
  EXPECT_EQ(book::acceptedRow(rows, 0, on({1, 5})), 1u) << "rows are tested from the first";
  EXPECT_EQ(book::acceptedRow(rows, 0, on({5})), 2u);
  EXPECT_EQ(book::acceptedRow(rows, 0, on({3})), std::nullopt);
  EXPECT_EQ(book::acceptedRow(rows, 2, on({1})), std::nullopt) << "row 1 is too short for position 2";
  EXPECT_EQ(book::acceptedRow(rows, 2, on({7})), 2u);
  EXPECT_EQ(book::acceptedRow(rows, 9, on({0, 1, 2, 5, 7})), std::nullopt) << "no row reaches position 9";
}

TEST(DragJudging, FreeFlagRuleNamesTheFirstBreach) {
  std::vector<book::DragItem> items(2);
  items[0].dropObj = 1;
  std::vector<bool> free = {true, false, true};
  // Captured by reference, so the later assignments to free are seen without building the lambda
  // again.
  auto isFree = [&](std::size_t t) { return bool(free[t]); };
  auto resting = [](std::size_t) { return true; };
  EXPECT_EQ(book::freeFlagBreach(items, 3, isFree, resting), "");
  free[2] = false;
  EXPECT_EQ(book::freeFlagBreach(items, 3, isFree, resting), "target 2 is taken with no item on it");
  free = {true, true, true};
  EXPECT_EQ(book::freeFlagBreach(items, 3, isFree, resting), "target 1 is free under an item");
  EXPECT_EQ(book::freeFlagBreach(items, 3, isFree, [](std::size_t i) { return i != 0; }), "")
      << "a dragged item names no target";
}

}  // namespace
