#include "platform/runtime.h"

#include <algorithm>

namespace platform {

Runtime::Runtime(std::shared_ptr<const Library> library, const ComponentRegistry& registry, Audio& audio,
                 Host& host, TraceSink trace)
    : library_(std::move(library)),
      registry_(registry),
      audio_(audio),
      host_(host),
      trace_(std::move(trace)) {}

Runtime::~Runtime() {
  // Components may hold items that are not in the tree; they go with the root, before the runtime.
  scopeDepth_ = 0;
  root_.reset();
  flushGraveyard();
}

void Runtime::trace(const std::string& line) const {
  if (trace_) trace_(line);
}

void Runtime::traceOnce(const std::string& line) {
  if (traced_.insert(line).second) trace(line);
}

void Runtime::start() {
  DispatchScope scope(*this);
  root_ = create(library_->root);
  if (!root_) trace("artwork: the root symbol \"" + library_->root + "\" cannot be made");
}

Owned<Clip> Runtime::create(std::string_view symbol) {
  const SymbolDef* def = library_->find(symbol);
  if (!def) {
    traceOnce("artwork: no symbol \"" + std::string(symbol) + "\"");
    return nullptr;
  }
  DispatchScope scope(*this);
  Owned<Clip> clip(new Clip(*this, *def));
  bindComponent(*clip);
  clip->syncChildren();
  clip->runEntry();
  return clip;
}

Owned<Item> Runtime::makeItem(const Placement& p) {
  Owned<Item> item;
  switch (p.kind) {
    case Placement::Kind::Clip: {
      const SymbolDef* def = library_->find(p.symbol);
      if (!def) {
        traceOnce("artwork: no symbol \"" + p.symbol + "\" for item \"" + p.name + "\"");
        return nullptr;
      }
      auto* clip = new Clip(*this, *def);
      item.reset(clip);
      clip->setName(p.name);
      bindComponent(*clip);
      // Its own first frame is built now; its frame actions run once the frame change that made it has
      // placed everything it brings.
      clip->syncChildren();
      break;
    }
    case Placement::Kind::Shape:
      item.reset(new ShapeItem(*this, p.shape));
      break;
    case Placement::Kind::Text:
      item.reset(new TextItem(*this, p.text));
      break;
    case Placement::Kind::Picture:
      item.reset(new PictureItem(*this, p.picture));
      break;
  }
  item->setName(p.name);
  item->setVisible(p.visible);
  return item;
}

Owned<DrawingItem> Runtime::makeDrawing() {
  return Owned<DrawingItem>(new DrawingItem(*this));
}

void Runtime::bindComponent(Clip& clip) {
  if (const ComponentRegistry::Factory* factory = registry_.find(clip.symbolName())) {
    clip.component_ = (*factory)(clip);
  }
}

// ---------------------------------------------------------------------------------------------- Ticks

void Runtime::tick() {
  DispatchScope scope(*this);
  ++ticks_;
  if (root_) {
    // Clips made during this tick first step on the next one, and a clip that a frame action already
    // sent to another frame in this tick shows that frame until the next one.
    std::vector<std::pair<Weak<Clip>, std::uint64_t>> playing;
    std::vector<Clip*> stack{root_.get()};
    while (!stack.empty()) {
      Clip* c = stack.back();
      stack.pop_back();
      if (c->playing() && c->frameCount() > 1) playing.emplace_back(c->weak<Clip>(), c->serial_);
      for (std::size_t i = c->childCount(); i-- > 0;) {
        Item* child = c->childAt(i);
        if (child->kind() == Item::Kind::Clip) stack.push_back(static_cast<Clip*>(child));
      }
    }
    for (const auto& [w, serial] : playing) {
      Clip* c = w.get();
      if (c && c->playing() && c->serial_ == serial && c->onStage()) c->advance();
    }
  }
  std::erase_if(frameTicks_, [](const FrameTick& t) { return !t.owner; });
  std::vector<std::shared_ptr<std::function<void()>>> ticksNow;
  for (const FrameTick& t : frameTicks_)
    ticksNow.push_back(t.fn);
  for (const auto& fn : ticksNow) {
    // A tick detached by an earlier one this round does not run.
    // Nor does the tick of an owner discarded earlier in this tick (by a timeline step or another
    // tick): it is gone for the pupil, though only destroyed when the tick ends.
    bool live = std::any_of(frameTicks_.begin(), frameTicks_.end(), [&](const FrameTick& t) {
      return t.fn == fn && t.owner && !discarded(*t.owner.get());
    });
    if (live) (*fn)();
  }
  tweens_.update(nowMs());
  runTimers();
  updateHover();
}

void Runtime::onEachFrame(Item& owner, HandlerKey key, std::function<void()> fn) {
  // A destroyed owner's tick may still wait here for the next display tick to sweep it; it must not
  // keep out a new tick of the same key (a component made where a destroyed one was).
  std::erase_if(frameTicks_, [](const FrameTick& t) { return !t.owner; });
  if (hasEachFrame(key)) return;
  frameTicks_.push_back({owner.weak<Item>(), key, std::make_shared<std::function<void()>>(std::move(fn))});
}

void Runtime::offEachFrame(HandlerKey key) {
  std::erase_if(frameTicks_, [&](const FrameTick& t) { return t.key == key; });
}

bool Runtime::hasEachFrame(HandlerKey key) const {
  return std::any_of(frameTicks_.begin(), frameTicks_.end(),
                     [&](const FrameTick& t) { return t.key == key && t.owner; });
}

Runtime::TimerId Runtime::startTimer(Item& owner, double periodMs, std::function<void()> tick) {
  TimerId id = nextTimer_++;
  periodMs = std::max(periodMs, 1.0);
  timers_.push_back({id, owner.weak<Item>(), periodMs, nowMs() + periodMs,
                     std::make_shared<std::function<void()>>(std::move(tick))});
  return id;
}

void Runtime::stopTimer(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

bool Runtime::timerRunning(TimerId id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id && t.owner; });
}

std::size_t Runtime::timerCount() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return bool(t.owner); });
}

void Runtime::runTimers() {
  double now = nowMs() + 1e-6;
  // Fire in order of due time, one tick per period elapsed; a tick may start or stop timers.
  for (;;) {
    // An owner discarded earlier in this dispatch is already gone for the pupil, though it is only
    // destroyed when the dispatch ends: its timer goes with it.
    std::erase_if(timers_, [this](const Timer& t) { return !t.owner || discarded(*t.owner.get()); });
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
    if (next == timers_.end() || next->dueMs > now) return;
    next->dueMs += next->periodMs;
    std::shared_ptr<std::function<void()>> fn = next->fn;
    (*fn)();
  }
}

// -------------------------------------------------------------------------------------------- Pointer

Item* Runtime::targetAt(Point stage) const {
  if (!root_) return nullptr;
  bool hit = false;
  return root_->targetAt(root_->matrix().inverted().apply(stage), hit);
}

bool Runtime::handCursorShown() const {
  for (Item* i = hovered_.get(); i; i = i->parent()) {
    if (i->handCursor()) return true;
  }
  return false;
}

void Runtime::updateHover() {
  DispatchScope scope(*this);
  Item* target = pointerInside_ ? targetAt(pointer_) : nullptr;
  Item* old = hovered_.get();
  if (target == old) {
    if (old && old->onStage()) return;
    // The hovered item was destroyed with nothing under the pointer now: the clips it hung in still
    // have to roll out.
    bool holders =
        std::any_of(hoverChain_.begin(), hoverChain_.end(), [](const Weak<Item>& w) { return bool(w); });
    if (!old && !holders) {
      hoverChain_.clear();
      return;
    }
  }

  std::vector<Weak<Item>> chain;
  for (Item* i = target; i; i = i->parent())
    chain.push_back(i->weak<Item>());
  std::vector<Weak<Item>> oldChain = std::move(hoverChain_);
  hovered_ = target ? target->weak<Item>() : Weak<Item>();
  hoverChain_ = chain;

  auto inChain = [](const std::vector<Weak<Item>>& c, Item* item) {
    return std::any_of(c.begin(), c.end(), [&](const Weak<Item>& w) { return w.get() == item; });
  };
  if (old && old != target) dispatch(PointerEvent::Leave, old);
  // Roll-outs from the innermost item left, then roll-overs from the outermost item entered.
  for (const Weak<Item>& w : oldChain) {
    Item* i = w.get();
    if (i && !inChain(chain, i)) i->runHandlers({PointerEvent::RollOut, old, i, pointer_});
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Item* i = it->get();
    if (i && !inChain(oldChain, i)) i->runHandlers({PointerEvent::RollOver, target, i, pointer_});
  }
}

void Runtime::dispatch(PointerEvent type, Item* target) {
  if (!target) return;
  DispatchScope scope(*this);
  std::vector<Weak<Item>> chain;
  for (Item* i = target; i; i = i->parent())
    chain.push_back(i->weak<Item>());
  for (const Weak<Item>& w : chain) {
    Item* i = w.get();
    if (!i) continue;
    i->runHandlers({type, target, i, pointer_});
  }
}

void Runtime::pointerMove(Point stage) {
  pointer_ = stage;
  pointerInside_ = true;
  updateHover();
}

void Runtime::pointerDown(Point stage) {
  DispatchScope scope(*this);
  pointerMove(stage);
  Item* target = hovered_.get();
  pressed_ = target ? target->weak<Item>() : Weak<Item>();
  dispatch(PointerEvent::Press, target);
  updateHover();
}

void Runtime::pointerUp(Point stage) {
  DispatchScope scope(*this);
  pointerMove(stage);
  Item* target = hovered_.get();
  Item* pressed = pressed_.get();
  pressed_.reset();
  Weak<Item> weakTarget = target ? target->weak<Item>() : Weak<Item>();
  dispatch(PointerEvent::Release, target);
  if (pressed && weakTarget && weakTarget.get() == pressed && pressed->onStage()) {
    dispatch(PointerEvent::Click, pressed);
  }
  std::vector<std::shared_ptr<const PointerHandler>> listeners;
  for (const ReleaseListener& l : releaseListeners_)
    listeners.push_back(l.fn);
  for (const auto& fn : listeners)
    (*fn)({PointerEvent::Release, weakTarget.get(), nullptr, pointer_});
  updateHover();
}

void Runtime::pointerLeave() {
  pointerInside_ = false;
  updateHover();
}

void Runtime::windowFocusLost() {
  if (!buttonDown_) return;
  DispatchScope scope(*this);
  buttonDown_ = false;
  pressed_.reset();
  std::vector<std::shared_ptr<const PointerHandler>> listeners;
  for (const ReleaseListener& l : releaseListeners_)
    listeners.push_back(l.fn);
  for (const auto& fn : listeners)
    (*fn)({PointerEvent::Release, nullptr, nullptr, pointer_});
  updateHover();
}

void Runtime::onReleaseAnywhere(Item& owner, HandlerKey key, PointerHandler handler) {
  for (const ReleaseListener& l : releaseListeners_) {
    if (l.key == key) return;
  }
  releaseListeners_.push_back(
      {owner.weak<Item>(), key, std::make_shared<const PointerHandler>(std::move(handler))});
}

void Runtime::offReleaseAnywhere(HandlerKey key) {
  std::erase_if(releaseListeners_, [&](const ReleaseListener& l) { return l.key == key; });
}

// ------------------------------------------------------------------------------------------- Dragging

void Runtime::startDrag(Item& item) {
  dragged_ = item.weak<Item>();
  Point at = item.parent() ? item.parent()->stageToLocal(pointer_) : pointer_;
  grabOffset_ = {item.x() - at.x, item.y() - at.y};
}

void Runtime::stopDrag() {
  dragged_.reset();
}

// --------------------------------------------------------------------------------------------- Focus

void Runtime::setFocus(TextItem* field) {
  focus_ = field ? field->weak<TextItem>() : Weak<TextItem>();
}

void Runtime::textInput(std::string_view utf8) {
  if (TextItem* f = focus_.get(); f && f->editable()) f->insertAtCaret(utf8);
}

void Runtime::keyDown(Key key) {}

// ------------------------------------------------------------------------------------------ Lifetime

Runtime::DispatchScope::DispatchScope(Runtime& rt) : rt_(rt) {
  ++rt_.scopeDepth_;
}

Runtime::DispatchScope::~DispatchScope() {
  if (--rt_.scopeDepth_ == 0) rt_.flushGraveyard();
}

void Runtime::dispose(Item* item) {
  if (scopeDepth_ > 0) {
    graveyard_.push_back(item);
  } else {
    delete item;
  }
}

bool Runtime::discarded(const Item& item) const {
  const Item* top = &item;
  while (top->parent())
    top = top->parent();
  return std::find(graveyard_.begin(), graveyard_.end(), top) != graveyard_.end();
}

void Runtime::flushGraveyard() {
  // Destroying an item outside any scope destroys its children at once.
  while (!graveyard_.empty()) {
    std::vector<Item*> batch = std::move(graveyard_);
    graveyard_.clear();
    for (Item* i : batch)
      delete i;
  }
}

}  // namespace platform
