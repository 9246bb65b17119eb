#include "platform/backends/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace platform {

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::clippedTo(int width, int height) const {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::covering(const Rect& r) {
  if (r.empty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h))
    return {};
  // Far beyond any surface: kept within int range, clipped later.
  static constexpr double kFar = 1 << 24;
  auto clampFar = [](double v) { return std::clamp(v, -kFar, kFar); };
  // One pixel more on each side for the antialiased edge.
  int x0 = static_cast<int>(std::floor(clampFar(r.x))) - 1;
  int y0 = static_cast<int>(std::floor(clampFar(r.y))) - 1;
  int x1 = static_cast<int>(std::ceil(clampFar(r.x + r.w))) + 1;
  int y1 = static_cast<int>(std::ceil(clampFar(r.y + r.h))) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

bool intersects(const Region& region, const PixelRect& r) {
  return std::any_of(region.begin(), region.end(), [&](const PixelRect& q) { return q.intersects(r); });
}

bool usableMatrix(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty) && std::abs(m.determinant()) > 1e-9;
}

Rect drawnBounds(const Item& leaf, const Matrix& m, const PictureSize& pictureSize) {
  switch (leaf.kind()) {
    case Item::Kind::Shape:
      return m.mapRect(leaf.localBounds());
    case Item::Kind::Text: {
      // Glyphs may reach a little past the box they are laid out in.
      const TextDef& def = static_cast<const TextItem&>(leaf).def();
      double pad = 1 + std::max(def.size, 1.0) / 4;
      return m.mapRect({-pad, -pad, def.w + 2 * pad, def.h + 2 * pad});
    }
    case Item::Kind::Picture: {
      const PictureDef& def = static_cast<const PictureItem&>(leaf).picture();
      double w = def.w, h = def.h;
      if ((w <= 0 || h <= 0) && pictureSize) {
        Point natural = pictureSize(def);
        if (w <= 0) w = natural.x;
        if (h <= 0) h = natural.y;
      }
      return m.mapRect({0, 0, w, h});
    }
    case Item::Kind::Clip:
      break;  // never a leaf: a clip draws through its children
    case Item::Kind::Drawing:
      return m.mapRect(static_cast<const DrawingItem&>(leaf).lines().bounds());
  }
  return {};
}

Rect stageOnSurface(const StageFit& fit, int width, int height) {
  const double x0 = fit.offsetX, y0 = fit.offsetY;
  const double x1 = std::min<double>(width, x0 + std::round(fit.width));
  const double y1 = std::min<double>(height, y0 + std::round(fit.height));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool coversStage(const Item& leaf, const Matrix& m, const ColorAdjust& t, const Rect& stage) {
  if (leaf.kind() != Item::Kind::Shape) return false;
  const ShapeDef& s = static_cast<const ShapeItem&>(leaf).shape();
  if (s.kind != ShapeDef::Kind::Rect || !s.fill || m.b != 0 || m.c != 0) return false;
  if (t.apply(*s.fill).a < 1) return false;
  Rect r = m.mapRect({s.x, s.y, s.w, s.h});
  constexpr double e = 1e-6;
  return r.x <= stage.x + e && r.y <= stage.y + e && r.x + r.w >= stage.x + stage.w - e &&
         r.y + r.h >= stage.y + stage.h - e;
}

std::size_t lastFullCover(const Item& root, const Matrix& fit, const Rect& stage) {
  std::size_t index = 0, covering = 0;
  auto leaf = [&](const Item& item, const Matrix& m, const ColorAdjust& t) {
    ++index;
    if (coversStage(item, m, t, stage)) covering = index;
  };
  forEachDrawn(root, fit, ColorAdjust{}, leaf);
  return covering;
}

namespace {

// FNV-1a over the bit patterns of what a leaf's pixels depend on.
class LookHash {
 public:
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (i * 8)) & 0xff;
      h_ *= 0x100000001b3ull;
    }
  }
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
  }
  void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::uint64_t lookOf(const Item& leaf, const Matrix& m, const ColorAdjust& t) {
  LookHash h;
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
    h.add(v);
  for (double v :
       {t.redScale, t.greenScale, t.blueScale, t.alphaScale, t.redAdd, t.greenAdd, t.blueAdd, t.alphaAdd})
    h.add(v);
  switch (leaf.kind()) {
    case Item::Kind::Text: {
      // The caret and the scrolling of a typing field are drawn as well.
      const auto& text = static_cast<const TextItem&>(leaf);
      h.add(text.version());
      h.add(static_cast<std::uint64_t>(text.caret())), h.add(text.scrollX());
      h.add(static_cast<std::uint64_t>(text.runtime().focus() == &text));
      break;
    }
    case Item::Kind::Drawing:
      h.add(static_cast<const DrawingItem&>(leaf).version());
      break;
    case Item::Kind::Shape:
    case Item::Kind::Picture:
    case Item::Kind::Clip:
      break;  // their definitions never change, and a clip is never a leaf
  }
  return h.value();
}

// The positions in `seq` that form a longest increasing run (not necessarily contiguous).
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& seq) {
  std::vector<std::size_t> tails;  // positions in seq of the smallest tail of each run length
  std::vector<std::ptrdiff_t> before(seq.size(), -1);
  for (std::size_t i = 0; i < seq.size(); ++i) {
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                               [&](std::size_t pos, std::size_t value) { return seq[pos] < value; });
    if (it != tails.begin()) before[i] = static_cast<std::ptrdiff_t>(*(it - 1));
    if (it == tails.end()) {
      tails.push_back(i);
    } else {
      *it = i;
    }
  }
  std::vector<bool> kept(seq.size(), false);
  for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0;
       i = before[i])
    kept[i] = true;
  return kept;
}

}  // namespace

Region DamageTracker::update(const Runtime& runtime, int width, int height, const PictureSize& pictureSize) {
  const Library& library = runtime.library();
  StageFit fit = StageFit::of(library.stageWidth, library.stageHeight, width, height);
  std::vector<Drawn> now;
  now.reserve(drawn_.size() + 16);
  // Seen as the renderer draws: from the last cover of the whole stage on.
  const Rect stage = stageOnSurface(fit, width, height);
  std::size_t cover = 0;
  auto leaf = [&](const Item& item, const Matrix& m, const ColorAdjust& t) {
    if (coversStage(item, m, t, stage)) cover = now.size();
    std::uint64_t key = item.id() * 2 + (item.kind() == Item::Kind::Clip ? 1 : 0);
    now.push_back({key, lookOf(item, m, t), PixelRect::covering(drawnBounds(item, m, pictureSize))});
  };
  if (runtime.root()) forEachDrawn(*runtime.root(), fit.matrix(), ColorAdjust{}, leaf);
  now.erase(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(cover));

  const bool whole = !valid_ || width != width_ || height != height_ || library_ != &library;
  valid_ = true, width_ = width, height_ = height, library_ = &library;
  std::vector<Drawn> before = std::move(drawn_);
  drawn_ = std::move(now);
  if (whole) return {{0, 0, width, height}};

  std::unordered_map<std::uint64_t, std::size_t> oldIndex;
  oldIndex.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    oldIndex.emplace(before[i].key, i);
  std::vector<bool> seen(before.size(), false);
  Region damaged;
  // Leaves that look as before, by their old and new places in the drawing order.
  std::vector<std::size_t> oldOrder, newOrder;
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    const Drawn& d = drawn_[i];
    auto found = oldIndex.find(d.key);
    if (found == oldIndex.end()) {
      damaged.push_back(d.box);
      continue;
    }
    const Drawn& o = before[found->second];
    seen[found->second] = true;
    if (o.look != d.look || o.box != d.box) {
      damaged.push_back(o.box);
      damaged.push_back(d.box);
      continue;
    }
    oldOrder.push_back(found->second);
    newOrder.push_back(i);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!seen[i]) damaged.push_back(before[i].box);
  }
  // Leaves that keep their order among themselves need nothing; every other one changed its place
  // against some of them, and is drawn anew where it stands.
  std::vector<bool> kept = longestIncreasing(oldOrder);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i]) damaged.push_back(drawn_[newOrder[i]].box);
  }
  for (PixelRect& r : damaged)
    r = r.clippedTo(width, height);
  return simplify(std::move(damaged));
}

Region simplify(Region region) {
  std::erase_if(region, [](const PixelRect& r) { return r.empty(); });
  if (region.empty()) return region;
  // Past this many the joining below would cost more than it saves.
  constexpr std::size_t kMaxToJoin = 64;
  PixelRect all;
  long sum = 0;
  for (const PixelRect& r : region)
    all = all.united(r), sum += r.area();
  // Overlaps count twice here: many small changes spread over the screen still give several rectangles.
  if (sum * 2 >= all.area() || region.size() > kMaxToJoin) return {all};
  // Two rectangles become one when the one around them is not much larger than the two together:
  // fewer rectangles to clip to and to send, for a few more pixels drawn.
  for (bool merged = true; merged && region.size() > 1;) {
    merged = false;
    for (std::size_t i = 0; i < region.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < region.size(); ++j) {
        PixelRect u = region[i].united(region[j]);
        if (u.area() * 2 <= (region[i].area() + region[j].area()) * 3 || region[i].intersects(region[j])) {
          region[i] = u;
          region.erase(region.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (region.size() > DamageTracker::kMaxRects) return {all};
  return region;
}

}  // namespace platform
