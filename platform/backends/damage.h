#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display_tree.h"
#include "platform/geometry.h"
#include "platform/runtime.h"

namespace platform {

// A rectangle of whole surface pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
  bool intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  PixelRect united(const PixelRect& o) const;
  PixelRect clippedTo(int width, int height) const;
  // The pixels that a rectangle of surface coordinates touches, antialiased edges included.
  static PixelRect covering(const Rect& r);
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The parts of a surface to draw anew, as a few rectangles that do not need to be disjoint.
using Region = std::vector<PixelRect>;
bool intersects(const Region& region, const PixelRect& r);

// The natural size of a picture file, for pictures placed without their size.
using PictureSize = std::function<Point(const PictureDef&)>;

// A map that cairo can use: a singular or broken one would put the context into a lasting error state.
bool usableMatrix(const Matrix& m);

// Walks a display tree in drawing order and calls `leaf(item, matrix, color)` for everything that draws
// (shapes, texts, pictures and layers of lines; a clip draws only through its children), with its matrix to
// the surface and its colour transform. Drawing, the search for what covers the stage and the damage all go
// this way, so that they see the same things.
template <class Leaf>
void forEachDrawn(const Item& item, const Matrix& parent, const ColorAdjust& parentColor, Leaf& leaf) {
  if (!item.visible()) return;
  Matrix m = parent * item.matrix();
  if (!usableMatrix(m)) return;
  ColorAdjust own = item.colorAdjust();
  own.alphaScale *= item.alpha();
  ColorAdjust t = parentColor.concat(own);
  // Nothing below can show: every descendant's alpha is this scale times its own plus this addition.
  if (t.alphaScale <= 0 && t.alphaAdd <= 0) return;
  if (item.kind() != Item::Kind::Clip) {
    leaf(item, m, t);
    return;
  }
  const auto& clip = static_cast<const Clip&>(item);
  for (std::size_t i = 0; i < clip.childCount(); ++i)
    forEachDrawn(*clip.childAt(i), m, t, leaf);
}

// The stage on a `width` x `height` surface in whole pixels, so that the bars and the stage meet without
// a blended seam.
Rect stageOnSurface(const StageFit& fit, int width, int height);

// The number, counted from 1 in the order of `forEachDrawn`, of the last leaf that hides the whole `stage`
// (an opaque upright rectangle over all of it, as a full-screen page background is), or 0. The leaves
// before it show nothing: they are neither drawn nor damage the screen.
std::size_t lastFullCover(const Item& root, const Matrix& fit, const Rect& stage);
// Whether a leaf drawn under `m` with colour transform `t` is such a cover of `stage`.
bool coversStage(const Item& leaf, const Matrix& m, const ColorAdjust& t, const Rect& stage);

// Where a leaf of `forEachDrawn` can put paint on the surface under matrix `m`.
Rect drawnBounds(const Item& leaf, const Matrix& m, const PictureSize& pictureSize);

// What changed on the screen between two looks at a display tree: every drawn thing is remembered with
// where it stands and what it looks like; one that moved, changed its frame, colour, visibility or
// text, came, went or changed its place in the drawing order damages where it was and where it is.
// Found by comparing, so that no way of changing the tree can forget to report its change. What shows
// nothing (hidden, fully transparent, or beneath a cover of the whole stage) is not looked at: its
// changes send nothing.
class DamageTracker {
 public:
  // The pixels of a `width` x `height` surface, with the runtime's stage fitted into it, that differ
  // from the last call; the whole surface on the first call, after a change of size or after
  // `invalidate`. Empty when nothing changed.
  Region update(const Runtime& runtime, int width, int height, const PictureSize& pictureSize);
  void invalidate() { valid_ = false; }

  // More rectangles than this are drawn as the one rectangle around them all.
  static constexpr std::size_t kMaxRects = 8;

 private:
  struct Drawn {
    std::uint64_t key;
    std::uint64_t look;
    PixelRect box;
  };

  bool valid_ = false;
  const Library* library_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<Drawn> drawn_;  // in drawing order
};

// Joins overlapping and nearby rectangles, and everything into one when they are many or cover most of
// what holds them.
Region simplify(Region region);

}  // namespace platform
