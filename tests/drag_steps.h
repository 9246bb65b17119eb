#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/headless.h"

// Dragging with the pointer, the way a pupil does: press on the item, move in a few steps, release.
namespace drag_test {

// Drags `item` so that its origin ends at `to` in its parent's coordinates and lets it go there.
// False (with a test failure) when the pointer cannot reach the item.
inline bool dragTo(platform::Headless& book, const platform::Item& item, platform::Point to, int steps = 4) {
  std::optional<platform::Point> grab = book.pointOn(item);
  if (!grab) {
    ADD_FAILURE() << "the pointer cannot reach " << item.path();
    return false;
  }
  platform::Point origin = item.parent()->localToStage({item.x(), item.y()});
  platform::Point end = item.parent()->localToStage(to);
  end = {end.x + grab->x - origin.x, end.y + grab->y - origin.y};
  book.pressAt(*grab);
  for (int k = 1; k <= steps; ++k) {
    double f = static_cast<double>(k) / steps;
    book.moveToPoint({grab->x + (end.x - grab->x) * f, grab->y + (end.y - grab->y) * f});
  }
  book.releaseAt(end);
  return true;
}

// Drags an item onto another item's origin, a little off it, as a hand would.
inline bool dragOnto(platform::Headless& book, const platform::Item& item, const platform::Item& onto) {
  return dragTo(book, item, {onto.x() + 6, onto.y() + 5});
}

}  // namespace drag_test
