#include "platform/display_tree.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/component.h"
#include "platform/runtime.h"

namespace platform {

void ItemDeleter::operator()(Item* item) const {
  if (item) item->runtime().discard(item);
}

// ---------------------------------------------------------------------------------------------- Item

Item::Item(Runtime& runtime, Kind kind)
    : runtime_(runtime), kind_(kind), id_(runtime.nextItemId()), alive_(std::make_shared<Item*>(this)) {}

Item::~Item() {
  *alive_ = nullptr;
  runtime_.listeners_.itemGone(*this);
}

std::string Item::path() const {
  std::vector<const Item*> chain;
  for (const Item* i = this; i; i = i->parent_)
    chain.push_back(i);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Item* i = *it;
    if (!out.empty() || it != chain.rbegin()) out += '/';
    if (!i->name_.empty()) {
      out += i->name_;
    } else if (i->parent_) {
      out += '#' + std::to_string(i->parent_->depthOf(*i));
    } else {
      out += i->kind_ == Kind::Clip ? static_cast<const Clip*>(i)->symbolName() : "#";
    }
  }
  return out;
}

bool Item::onStage() const {
  const Item* top = this;
  while (top->parent_)
    top = top->parent_;
  return top == runtime_.root();
}

void Item::setX(double v) {
  placing_.x = v, codePlaced_ |= kCodeX;
}
void Item::setY(double v) {
  placing_.y = v, codePlaced_ |= kCodeY;
}
void Item::setPosition(double x, double y) {
  placing_.x = x, placing_.y = y, codePlaced_ |= kCodeX | kCodeY;
}
void Item::setScaleX(double v) {
  placing_.scaleX = v, codePlaced_ |= kCodeScaleX;
}
void Item::setScaleY(double v) {
  placing_.scaleY = v, codePlaced_ |= kCodeScaleY;
}
void Item::setScale(double v) {
  placing_.scaleX = placing_.scaleY = v, codePlaced_ |= kCodeScaleX | kCodeScaleY;
}
void Item::setRotation(double degrees) {
  placing_.rotation = degrees, codePlaced_ |= kCodeRotation;
}
void Item::setVisible(bool v) {
  visible_ = v;
  if (!v) runtime_.checkFocus();
}

void Item::setAlpha(double v) {
  placing_.alpha = std::clamp(v, 0.0, 1.0), codePlaced_ |= kCodeAlpha;
}

double Item::width() const {
  return matrix().mapRect(localBounds()).w;
}
double Item::height() const {
  return matrix().mapRect(localBounds()).h;
}

void Item::setWidth(double w) {
  Rect b = localBounds();
  if (b.w > 0) setScaleX(w / b.w);
}

void Item::setHeight(double h) {
  Rect b = localBounds();
  if (b.h > 0) setScaleY(h / b.h);
}

Matrix Item::matrix() const {
  double r = placing_.rotation * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  return {cs * placing_.scaleX, sn * placing_.scaleX, -sn * placing_.scaleY,
          cs * placing_.scaleY, placing_.x,           placing_.y};
}

Matrix Item::stageMatrix() const {
  Matrix m = matrix();
  for (const Item* p = parent_; p; p = p->parent_)
    m = p->matrix() * m;
  return m;
}

Rect Item::boundsIn(const Item* space) const {
  Matrix toStage = stageMatrix();
  Matrix m = space ? space->stageMatrix().inverted() * toStage : toStage;
  return m.mapRect(localBounds());
}

bool Item::overlaps(const Item& other) const {
  // Measured in the space of the nearest clip that holds both (the stage when none does), so that the
  // boxes of siblings are their boxes in their parent, as the exercise places them.
  const Item* space = nullptr;
  for (const Clip* c = parent_; c && !space; c = c->parent_) {
    if (c->contains(other)) space = c;
  }
  return boundsIn(space).overlaps(other.boundsIn(space));
}

void Item::tint(unsigned rgb, TintAlpha mode) {
  ColorAdjust t = ColorAdjust::tint(Color::fromRgb(rgb));
  if (mode == TintAlpha::Keep) {
    t.alphaScale = color_.alphaScale;
    t.alphaAdd = color_.alphaAdd;
  }
  color_ = t;
}

void Item::on(PointerEvent type, HandlerKey key, PointerHandler handler, Item* owner) {
  runtime_.listeners_.attach(kindOf(type), *this, owner, key, std::move(handler));
}

void Item::off(PointerEvent type, HandlerKey key) {
  runtime_.listeners_.detach(kindOf(type), this, key);
}

void Item::on(FocusEvent type, HandlerKey key, FocusHandler handler, Item* owner) {
  runtime_.listeners_.attach(kindOf(type), *this, owner, key, std::move(handler));
}

void Item::off(FocusEvent type, HandlerKey key) {
  runtime_.listeners_.detach(kindOf(type), this, key);
}

bool Item::hasHandlers(PointerEvent type) const {
  return handlerCount(type) > 0;
}

std::size_t Item::handlerCount(PointerEvent type) const {
  return runtime_.listeners_.count(this, kindOf(type));
}

std::size_t Item::handlerCount(FocusEvent type) const {
  return runtime_.listeners_.count(this, kindOf(type));
}

// ----------------------------------------------------------------------------------- Shape, picture

ShapeItem::ShapeItem(Runtime& runtime, ShapeDef shape)
    : Item(runtime, Kind::Shape), shape_(std::move(shape)) {}

Rect ShapeItem::localBounds() const {
  const ShapeDef& s = shape_;
  double pad = s.stroke ? s.strokeWidth / 2 : 0;
  Rect r;
  if (s.kind == ShapeDef::Kind::Polygon || s.kind == ShapeDef::Kind::Polyline) {
    if (s.points.empty()) return {};
    double x0 = s.points[0].x, x1 = x0, y0 = s.points[0].y, y1 = y0;
    for (const Point& p : s.points) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    r = {x0, y0, x1 - x0, y1 - y0};
    // A straight horizontal or vertical line still has the width of its stroke.
    if (r.w <= 0) r.w = 0;
    if (r.h <= 0) r.h = 0;
  } else {
    r = {s.x, s.y, s.w, s.h};
  }
  return {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
}

namespace {

double segmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return std::sqrt(qx * qx + qy * qy);
}

// Even-odd rule.
bool insidePolygon(Point p, const std::vector<Point>& pts) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
      in = !in;
    }
  }
  return in;
}

}  // namespace

bool ShapeItem::hitsContent(Point p) const {
  const ShapeDef& s = shape_;
  double half = s.stroke ? s.strokeWidth / 2 : 0;
  switch (s.kind) {
    case ShapeDef::Kind::Rect:
    case ShapeDef::Kind::RoundRect:
      return Rect{s.x - half, s.y - half, s.w + 2 * half, s.h + 2 * half}.contains(p);
    case ShapeDef::Kind::Ellipse: {
      double rx = s.w / 2 + half, ry = s.h / 2 + half;
      if (rx <= 0 || ry <= 0) return false;
      double nx = (p.x - (s.x + s.w / 2)) / rx, ny = (p.y - (s.y + s.h / 2)) / ry;
      return nx * nx + ny * ny <= 1;
    }
    case ShapeDef::Kind::Polygon:
      if (s.points.size() < 3) return false;
      if (s.fill && insidePolygon(p, s.points)) return true;
      [[fallthrough]];
    case ShapeDef::Kind::Polyline: {
      double reach = std::max(half, 1.0);
      std::size_t n = s.points.size();
      for (std::size_t i = 1; i < n; ++i) {
        if (segmentDistance(p, s.points[i - 1], s.points[i]) <= reach) return true;
      }
      if (s.kind == ShapeDef::Kind::Polygon && n >= 2 &&
          segmentDistance(p, s.points[n - 1], s.points[0]) <= reach)
        return true;
      return false;
    }
  }
  return false;
}

PictureItem::PictureItem(Runtime& runtime, PictureDef picture)
    : Item(runtime, Kind::Picture), picture_(std::move(picture)) {}

// FIXME: a picture written without its size is drawn at its own size but measures and hits as 0 x 0 here,
// since the runtime does not open picture files; an artwork file should give every picture its size.
Rect PictureItem::localBounds() const {
  return {0, 0, picture_.w, picture_.h};
}

bool PictureItem::hitsContent(Point p) const {
  return localBounds().contains(p);
}

// ---------------------------------------------------------------------------------------------- Lines

void LineLayer::lineTo(Point p) {
  // A line of no length draws nothing (no dot).
  if (hasPen_ && !(p == pen_)) segments_.push_back({pen_, p, style_});
  pen_ = p, hasPen_ = true;
}

Rect LineLayer::bounds() const {
  Rect r;
  for (const Segment& s : segments_) {
    double h = s.style.thickness / 2;
    Rect seg{std::min(s.from.x, s.to.x) - h, std::min(s.from.y, s.to.y) - h,
             std::abs(s.to.x - s.from.x) + 2 * h, std::abs(s.to.y - s.from.y) + 2 * h};
    r = r.united(seg);
  }
  return r;
}

bool LineLayer::hits(Point p) const {
  for (const Segment& s : segments_) {
    if (segmentDistance(p, s.from, s.to) <= std::max(s.style.thickness / 2, 1.0)) return true;
  }
  return false;
}

// ------------------------------------------------------------------------------------------ Drawing

DrawingItem::DrawingItem(Runtime& runtime) : Item(runtime, Kind::Drawing) {}

void DrawingItem::clear() {
  lines_.clear();
  ++version_;
}

void DrawingItem::lineStyle(double thickness, unsigned rgb, double alpha) {
  lines_.lineStyle(std::max(0.0, thickness), Color::fromRgb(rgb, std::clamp(alpha, 0.0, 1.0)));
}

void DrawingItem::moveTo(double x, double y) {
  lines_.moveTo({x, y});
}

void DrawingItem::lineTo(double x, double y) {
  std::size_t before = lines_.segments().size();
  lines_.lineTo({x, y});
  if (lines_.segments().size() != before) ++version_;
}

Rect DrawingItem::localBounds() const {
  return lines_.bounds();
}

bool DrawingItem::hitsContent(Point local) const {
  return lines_.hits(local);
}

// ---------------------------------------------------------------------------------------------- Clip

Clip::Clip(Runtime& runtime, const SymbolDef& symbol) : Item(runtime, Kind::Clip), symbol_(&symbol) {}

Clip::~Clip() {
  // The component goes first: it may hold items of its own, and it must not outlive the children that
  // its handlers point at.
  component_.reset();
  children_.clear();
}

std::string Clip::currentLabel() const {
  auto it = symbol_->labels.upper_bound(frame_);
  if (it == symbol_->labels.begin()) return {};
  return std::prev(it)->second;
}

void Clip::showAndStop(int frame) {
  go(frame, false);
}
void Clip::showAndPlay(int frame) {
  go(frame, true);
}

void Clip::showAndStop(std::string_view label) {
  if (auto frame = symbol_->frameOfLabel(label)) {
    go(*frame, false);
  } else {
    runtime().traceOnce("artwork: symbol \"" + symbolName() + "\" has no frame label \"" +
                        std::string(label) + "\"");
  }
}

void Clip::setFrameAction(int frame, std::function<void()> action) {
  if (action) {
    frameActions_[frame] = std::move(action);
  } else {
    frameActions_.erase(frame);
  }
}

void Clip::advance() {
  if (frameCount() <= 1) return;
  go(frame_ >= frameCount() ? 1 : frame_ + 1, true);
}

void Clip::go(int frame, bool play) {
  Runtime::DispatchScope scope(runtime());
  if (pendingEntry_) {
    // Sent on before the frame it was made on has acted (by the action of a sibling made by the same
    // frame change): that frame acts first, once, and the entry is over, so that the loop over the new
    // children does not start this clip again.
    runEntry();
    if (runtime().discarded(*this)) return;
  }
  frame = std::clamp(frame, 1, frameCount());
  playing_ = play;
  if (frame == frame_) return;
  frame_ = frame;
  std::uint64_t serial = ++serial_;
  syncChildren();
  runPendingChildren();
  // A frame action of a new child may have moved this clip on already (that move ran its own actions),
  // or moved an ancestor to a frame that discards this clip: what is gone runs nothing more.
  if (serial != serial_ || runtime().discarded(*this)) return;
  runFrameAction();
}

void Clip::syncChildren() {
  const auto& placements = symbol_->placements;
  // Timeline children that do not stand on the new frame go; the rest are placed anew unless code took
  // over their placing.
  for (std::size_t i = 0; i < children_.size();) {
    Item& child = *children_[i];
    if (child.placementIndex_ >= 0) {
      const Placement& p = placements[child.placementIndex_];
      if (!p.standsOn(frame_)) {
        Owned<Item> gone = std::move(children_[i]);
        children_.erase(children_.begin() + i);
        gone->parent_ = nullptr;
        continue;  // destroyed here, or later if an event is being dispatched
      }
      place(child, p);
    }
    ++i;
  }
  // New timeline children, each just above the nearest timeline child that comes before it in the
  // display list (code-added children above those stay above). Only the items that stand on the frame
  // are visited: a symbol may place items on tens of thousands of frames.
  std::vector<int> present;
  for (const Owned<Item>& c : children_) {
    if (c->placementIndex_ >= 0) present.push_back(c->placementIndex_);
  }
  std::sort(present.begin(), present.end());
  for (int index : symbol_->placementsOn(frame_)) {
    const Placement& p = placements[index];
    if (std::binary_search(present.begin(), present.end(), index)) continue;
    Owned<Item> made = makeChild(p, static_cast<int>(index));
    if (!made) continue;
    std::size_t at = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      int pi = children_[i]->placementIndex_;
      if (pi >= 0 && pi < static_cast<int>(index)) at = i + 1;
    }
    made->parent_ = this;
    children_.insert(children_.begin() + at, std::move(made));
  }
}

Owned<Item> Clip::makeChild(const Placement& placement, int index) {
  Owned<Item> item = runtime().makeItem(placement);
  if (!item) return item;
  item->placementIndex_ = index;
  place(*item, placement);
  return item;
}

void Clip::place(Item& item, const Placement& placement) {
  constexpr unsigned kAll = Item::kCodeX | Item::kCodeY | Item::kCodeScaleX | Item::kCodeScaleY |
                            Item::kCodeRotation | Item::kCodeAlpha;
  unsigned code = item.codePlaced_;
  if (code == kAll) return;
  // Only a change of key (or a tweened key) moves the item, so that a placing set by code on an item
  // that was made by the timeline holds. What code has set stays as code set it: a button whose scale
  // a hover tween drives still moves to where the next key puts it.
  int key = static_cast<int>(placement.keyAt(frame_));
  if (key == item.keyIndex_ && !placement.keys[key].placing.tween) return;
  item.keyIndex_ = key;
  Placing placing = placement.placingAt(frame_);
  placing.tween = false;
  const Placing& now = item.placing_;
  if (code & Item::kCodeX) placing.x = now.x;
  if (code & Item::kCodeY) placing.y = now.y;
  if (code & Item::kCodeScaleX) placing.scaleX = now.scaleX;
  if (code & Item::kCodeScaleY) placing.scaleY = now.scaleY;
  if (code & Item::kCodeRotation) placing.rotation = now.rotation;
  if (code & Item::kCodeAlpha) placing.alpha = now.alpha;
  item.placing_ = placing;
}

void Clip::runEntry() {
  pendingEntry_ = false;
  std::uint64_t serial = serial_;
  runPendingChildren();
  if (serial != serial_ || runtime().discarded(*this)) return;
  runFrameAction();
}

void Clip::runPendingChildren() {
  std::vector<Weak<Clip>> fresh;
  for (const Owned<Item>& c : children_) {
    if (c->kind() == Kind::Clip && static_cast<Clip*>(c.get())->pendingEntry_)
      fresh.push_back(c->weak<Clip>());
  }
  std::uint64_t serial = serial_;
  for (const Weak<Clip>& w : fresh) {
    Clip* c = w.get();
    if (!c || !c->pendingEntry_) continue;
    c->runEntry();
    if (serial != serial_ || runtime().discarded(*this)) return;
  }
}

void Clip::runFrameAction() {
  if (symbol_->stopFrames.count(frame_)) playing_ = false;
  auto it = frameActions_.find(frame_);
  if (it == frameActions_.end()) return;
  // The action may replace itself or discard this clip: run a copy.
  std::function<void()> action = it->second;
  action();
}

Item* Clip::childAt(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

Item* Clip::childByName(std::string_view name) const {
  for (const Owned<Item>& c : children_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

Clip* Clip::clipByName(std::string_view name) const {
  Item* i = childByName(name);
  return i && i->kind() == Kind::Clip ? static_cast<Clip*>(i) : nullptr;
}

TextItem* Clip::textByName(std::string_view name) const {
  Item* i = childByName(name);
  return i && i->kind() == Kind::Text ? static_cast<TextItem*>(i) : nullptr;
}

Clip* Clip::requireClip(std::string_view name) const {
  Clip* c = clipByName(name);
  if (!c) {
    runtime().traceOnce("artwork: symbol \"" + symbolName() + "\" has no child clip \"" + std::string(name) +
                        "\" on frame " + std::to_string(frame_));
  }
  return c;
}

TextItem* Clip::requireText(std::string_view name) const {
  TextItem* t = textByName(name);
  if (!t) {
    runtime().traceOnce("artwork: symbol \"" + symbolName() + "\" has no text field \"" + std::string(name) +
                        "\" on frame " + std::to_string(frame_));
  }
  return t;
}

std::size_t Clip::depthOf(const Item& child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == &child) return i;
  }
  return children_.size();
}

Item& Clip::addChild(Owned<Item> child) {
  return insertChild(std::move(child), children_.size());
}

Item& Clip::insertChild(Owned<Item> child, std::size_t index) {
  Item& ref = *child;
  if (ref.parent_) {
    // The item is its parent's already: the handle given here is a second owner, and is let go
    // without touching the tree. An item changes its clip only through removeChild.
    runtime().trace("display: \"" + ref.path() + "\" already has a parent; not added to \"" + path() + "\"");
    (void)child.release();
    return ref;
  }
  // Items added by code are never taken away by this clip's timeline.
  ref.placementIndex_ = -1;
  ref.parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + index, std::move(child));
  return ref;
}

Owned<Item> Clip::removeChild(Item& child) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == &child) {
      Owned<Item> out = std::move(children_[i]);
      children_.erase(children_.begin() + i);
      out->parent_ = nullptr;
      return out;
    }
  }
  return nullptr;
}

void Clip::setDepth(Item& child, std::size_t index) {
  std::size_t from = depthOf(child);
  if (from >= children_.size()) return;
  Owned<Item> owned = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + index, std::move(owned));
}

void Clip::bringToTop(Item& child) {
  setDepth(child, children_.size());
}

bool Clip::contains(const Item& item) const {
  for (const Item* i = &item; i; i = i->parent()) {
    if (i == this) return true;
  }
  return false;
}

Rect Clip::localBounds() const {
  Rect r;
  for (const Owned<Item>& c : children_) {
    if (!c->visible()) continue;
    r = r.united(c->matrix().mapRect(c->localBounds()));
  }
  return r;
}

bool Clip::hitsContent(Point local) const {
  bool hit = false;
  targetAt(local, hit);
  return hit;
}

Item* Clip::targetAt(Point local, bool& hit) const {
  hit = false;
  if (!visible()) return nullptr;
  for (std::size_t i = children_.size(); i-- > 0;) {
    const Item& c = *children_[i];
    if (!c.visible()) continue;
    Point p = c.matrix().inverted().apply(local);
    bool childHit = false;
    Item* target = nullptr;
    if (c.kind() == Kind::Clip) {
      target = static_cast<const Clip&>(c).targetAt(p, childHit);
    } else {
      childHit = c.hitsContent(p);
      if (childHit && c.kind() == Kind::Text && c.takesPointer()) target = const_cast<Item*>(&c);
    }
    if (!childHit) continue;
    hit = true;
    if (!childrenTakePointer_ || !target) return takesPointer() ? const_cast<Clip*>(this) : nullptr;
    return target;
  }
  return nullptr;
}

}  // namespace platform
