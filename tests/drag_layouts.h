#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "exercises/drag/drag_engine.h"

// Layouts of one released item over a few targets, with what the release search must yield: the
// target the item ends on and which targets are free afterwards. Run over plain boxes and over a
// fixture artwork driven through the engine with the pointer.
namespace drag_test {

struct Box {
  double x, y, w, h;
};

struct Outcome {
  std::optional<std::size_t> landsOn;  // the target the item ends on; none: it goes home
  std::vector<bool> freeAfter;         // under exclusive targets
};

struct Layout {
  std::string name;
  std::vector<Box> targets;
  std::vector<std::size_t> entries;  // DropArr: the targets in the order of the search
  double releaseX, releaseY;         // where the item's origin stands when it is let go
  std::vector<bool> freeBefore;      // a target that is not free holds another item
  Outcome exclusive;                 // exclusive targets, no placed frame
  Outcome shared;                    // targets without a free state
  // With a placed frame (the item's placed look is wider), where it differs from the above.
  std::optional<Outcome> exclusivePlaced;
  std::optional<Outcome> sharedPlaced;
  // The item's box: its loose look, and its placed look (frame 2), from its origin.
  double itemWidth = 100, placedWidth = 140, itemHeight = 60;
};

inline Layout layout(std::string name, std::vector<Box> targets, std::vector<std::size_t> entries,
                     double releaseX, double releaseY, std::vector<bool> freeBefore, Outcome exclusive,
                     Outcome shared) {
  Layout l;
  l.name = std::move(name);
  l.targets = std::move(targets);
  l.entries = std::move(entries);
  l.releaseX = releaseX;
  l.releaseY = releaseY;
  l.freeBefore = std::move(freeBefore);
  l.exclusive = std::move(exclusive);
  l.shared = std::move(shared);
  return l;
}

inline Layout withPlaced(Layout l, Outcome exclusive, Outcome shared) {
  l.exclusivePlaced = std::move(exclusive);
  l.sharedPlaced = std::move(shared);
  return l;
}

inline const std::vector<Layout>& layouts() {
  const bool F = true, T = false;  // free, taken
  const Box a{0, 0, 100, 60}, farB{300, 0, 100, 60}, nearB{60, 0, 100, 60};
  static const std::vector<Layout> kLayouts = {
      layout("over A, B lying apart", {a, farB}, {0, 1}, 20, 10, {F, F}, {0, {T, F}}, {0, {}}),
      layout("over B, A lying apart", {a, farB}, {0, 1}, 310, 0, {F, F}, {1, {F, T}}, {1, {}}),
      layout("over nothing", {a, farB}, {0, 1}, 600, 300, {F, F}, {{}, {F, F}}, {{}, {}}),
      layout("over A, and snapped onto A still over B", {a, nearB}, {0, 1}, 10, 0, {F, F}, {1, {F, T}},
             {1, {}}),
      layout("over B alone, and snapped onto B over A", {a, {90, 0, 100, 60}}, {0, 1}, 150, 0, {F, F},
             {1, {F, T}}, {1, {}}),
      layout("over a taken target alone", {a, farB}, {0, 1}, 10, 0, {T, F}, {{}, {T, F}}, {0, {}}),
      layout("over a taken and a free target", {a, nearB}, {0, 1}, 10, 0, {T, F}, {1, {T, T}}, {1, {}}),
      withPlaced(layout("over A, whose placed look reaches B", {a, {120, 0, 100, 60}}, {0, 1}, 10, 0, {F, F},
                        {0, {T, F}}, {0, {}}),
                 {1, {F, T}}, {1, {}}),
      layout("A standing in two cells, around B", {a, nearB}, {0, 1, 0}, 10, 0, {F, F}, {1, {F, T}}, {0, {}}),
      layout("B searched before A", {a, nearB}, {1, 0}, 10, 0, {F, F}, {0, {T, F}}, {0, {}}),
      layout("touching A's edge only", {a, farB}, {0, 1}, 100, 0, {F, F}, {{}, {F, F}}, {{}, {}}),
  };
  return kLayouts;
}

inline const Outcome& expected(const Layout& layout, bool exclusive, book::PlacedFrame placed) {
  bool withFrame = placed != book::PlacedFrame::Off;
  if (exclusive) return withFrame && layout.exclusivePlaced ? *layout.exclusivePlaced : layout.exclusive;
  return withFrame && layout.sharedPlaced ? *layout.sharedPlaced : layout.shared;
}

}  // namespace drag_test
