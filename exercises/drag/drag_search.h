#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// The geometry-free rules of the drag exercises: the search a release runs over the targets, and the
// judging of an item against its accepted targets. Both run over the display tree in the exercises and
// over plain boxes in the tests.
namespace book {

// The release search. The cells are tested in order, each against the item where it stands by then;
// a cell whose target takes the item moves it there, and the search goes on to the end. `Cells` gives:
//   std::size_t size() const;               how many cells
//   std::size_t target(std::size_t c) const; the target a cell names (a target may stand in several)
//   bool takes(std::size_t c) const;        the cell's target takes the item where it now stands
//   void snap(std::size_t c);               the item moves onto the cell's target, which is now taken
//   void free(std::size_t target);          marks a target free (nothing where targets hold no state)
// Returns the cell the item ended on; none when no cell took it.
//
// The item lies on the last target that took it alone, so every other target that took it on the way
// is freed once the search has ended. Freeing them during the search would let such a target, standing
// in a later cell, take the item back.
template <class Cells>
std::optional<std::size_t> releaseSearch(Cells& cells) {
  std::optional<std::size_t> landed;
  std::vector<std::size_t> took;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (!cells.takes(c)) continue;
    cells.snap(c);
    took.push_back(cells.target(c));
    landed = c;
  }
  if (landed) {
    std::size_t last = cells.target(*landed);
    for (std::size_t t : took) {
      if (t != last) cells.free(t);
    }
  }
  return landed;
}

// The first row in which the item's accepted target at `position` is one it overlaps, tested from row
// 0 down; none when it overlaps none of them (or has no accepted target). `overlaps(target)` tests the
// item's box against a target's where both stand now; rows shorter than `position` are skipped.
template <class Overlaps>
std::optional<std::size_t> acceptedRow(std::span<const std::vector<int>> rows, std::size_t position,
                                       Overlaps overlaps) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (position < rows[r].size() && overlaps(rows[r][position])) return r;
  }
  return std::nullopt;
}

}  // namespace book
