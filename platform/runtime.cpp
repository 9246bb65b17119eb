/*
 * Drives the display tree: builds items from the library, steps clips on each tick and turns
 * pointer, key and focus input into listener calls. Input and ticks run inside a DispatchScope;
 * the outermost one numbers the dispatch and, when it ends, destroys what was discarded meanwhile.
 * Handlers may change the tree at any call, so state that outlives a call is held in weak handles
 * and checked again. A press or release first moves the pointer, then acts on the item that
 * hovering found.
 */
#include "platform/runtime.h"

#include <algorithm>

namespace platform {

Runtime::Runtime(std::shared_ptr<const Library> library, const ComponentRegistry& registry, Audio& audio,
                 Host& host, TraceSink trace)
    : library_(std::move(library)),
      registry_(registry),
      audio_(audio),
      host_(host),
      trace_(std::move(trace)),
      listeners_(*this),
      tweens_(frameMs()) {}

Runtime::~Runtime() {
  // Components may hold items that are not in the tree; they go with the root, before the runtime.
  scopeDepth_ = 0;
  focus_.reset();
  dragged_.reset();
  root_.reset();
  // Takes the items that were still waiting for a dispatch to end.
  destroyDiscarded();
}

void Runtime::trace(const std::string& line) const {
  if (trace_) trace_(line);
}

void Runtime::traceOnce(const std::string& line) {
  // insert reports whether the line is new, so a symbol missing on many frames is traced once.
  if (traced_.insert(line).second) trace(line);
}

void Runtime::start() {
  DispatchScope scope(*this);
  // A null root is allowed: ticks then skip the clip walk and targetAt finds nothing.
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
  // The component is bound before the children are built and the entry actions run, so it is in
  // place for both.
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
      // The handle takes ownership at once; the plain pointer stays for the calls that need a
      // Clip.
      item.reset(clip);
      clip->setName(p.name);
      bindComponent(*clip);
      // Its own first frame is built now; its frame actions run once the frame change that made it has
      // placed everything it brings.
      clip->syncChildren();
      break;
    }
    case Placement::Kind::Shape:
      item.reset(new ShapeItem(*this, *p.shape));
      break;
    case Placement::Kind::Text:
      item.reset(new TextItem(*this, *p.text));
      break;
    case Placement::Kind::Picture:
      item.reset(new PictureItem(*this, *p.picture));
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
  // A symbol without a registered factory simply stays a clip with no component.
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
      // The serial is noted now and compared before advancing, which is how a clip already sent
      // elsewhere in this tick is recognised. Clips of one frame have nothing to step.
      if (c->playing() && c->frameCount() > 1) playing.emplace_back(c->weak<Clip>(), c->serial_);
      // Pushed last to first so that the first child is popped first: a parent with children A and
      // B gives parent, A, what is in A, then B.
      for (std::size_t i = c->childCount(); i-- > 0;) {
        Item* child = c->childAt(i);
        if (child->kind() == Item::Kind::Clip) stack.push_back(static_cast<Clip*>(child));
      }
    }
    for (const auto& [w, serial] : playing) {
      // The conditions are tested again because an earlier clip's advance may have stopped this
      // one, destroyed it or taken it off the stage.
      Clip* c = w.get();
      if (c && c->playing() && c->serial_ == serial && c->onStage()) c->advance();
    }
  }
  for (const Listeners::Ref& l : listeners_.of(ListenerKind::EachFrame)) {
    if (listeners_.admit(*l)) std::get<std::function<void()>>(l->fn)();
  }
  tweens_.update(nowMs());
  runTimers();
  // Comes last, so that hovering is judged by where clips, listeners, tweens and timers have left
  // the items.
  updateHover();
}

void Runtime::onEachFrame(Item& owner, HandlerKey key, std::function<void()> fn) {
  listeners_.attach(ListenerKind::EachFrame, owner, nullptr, key, std::move(fn));
}

void Runtime::offEachFrame(HandlerKey key) {
  listeners_.detach(ListenerKind::EachFrame, nullptr, key);
}

bool Runtime::hasEachFrame(HandlerKey key) const {
  return listeners_.has(nullptr, ListenerKind::EachFrame, key);
}

Runtime::TimerId Runtime::startTimer(Item& owner, double periodMs, std::function<void()> tick) {
  TimerId id = nextTimer_++;
  Listeners::Ref timer =
      listeners_.attach(ListenerKind::Timer, owner, nullptr, taggedKey(nullptr, id), std::move(tick));
  if (!timer) return id;
  // The floor of 1 ms keeps runTimers finite: with a period of 0 the due time would not move and
  // the timer would stay due.
  timer->periodMs = std::max(periodMs, 1.0);
  timer->dueMs = nowMs() + timer->periodMs;
  return id;
}

void Runtime::stopTimer(TimerId id) {
  listeners_.detach(ListenerKind::Timer, nullptr, taggedKey(nullptr, id));
}

bool Runtime::timerRunning(TimerId id) const {
  return listeners_.has(nullptr, ListenerKind::Timer, taggedKey(nullptr, id));
}

std::size_t Runtime::timerCount() const {
  return listeners_.count(nullptr, ListenerKind::Timer);
}

void Runtime::runTimers() {
  // The small slack absorbs rounding: a timer due at 100 still fires when the clock reads
  // 99.9999999.
  double now = nowMs() + 1e-6;
  // Fire in order of due time, one tick per period elapsed; a tick may start or stop timers.
  for (;;) {
    Listeners::Ref next;
    // The snapshot is taken afresh for each firing, since the last tick may have stopped or
    // started timers. A timer started in this dispatch is not runnable yet and waits for the next.
    for (const Listeners::Ref& t : listeners_.of(ListenerKind::Timer)) {
      // runnable is asked here, not admit, so that the watch hears only of the timer that fires.
      // On equal due times the strict comparison keeps the one attached first.
      if (listeners_.runnable(*t) && t->dueMs <= now && (!next || t->dueMs < next->dueMs)) next = t;
    }
    if (!next) return;
    // Adding the period to the due time, not to the present, keeps the rhythm and makes up missed
    // ticks: period 40, due at 40, now 125 fires for 40, 80 and 120 and leaves 160. It moves
    // before the call so that the loop advances whatever the tick does.
    next->dueMs += next->periodMs;
    if (listeners_.admit(*next)) std::get<std::function<void()>>(next->fn)();
  }
}

// -------------------------------------------------------------------------------------------- Pointer

Item* Runtime::targetAt(Point stage) const {
  if (!root_) return nullptr;
  bool hit = false;
  // The inverse of the root's matrix brings the stage point into the root's own coordinates.
  return root_->targetAt(root_->matrix().inverted().apply(stage), hit);
}

bool Runtime::handCursorShown() const {
  // A holder's hand cursor counts for everything inside it.
  for (Item* i = hovered_.get(); i; i = i->parent()) {
    if (i->handCursor()) return true;
  }
  return false;
}

void Runtime::runPointer(Item& item, const PointerInfo& info) {
  // The list is fixed before the first handler runs; admit then drops those detached or discarded
  // by an earlier one.
  for (const Listeners::Ref& l : listeners_.on(item, kindOf(info.type))) {
    if (listeners_.admit(*l)) std::get<PointerHandler>(l->fn)(info);
  }
}

void Runtime::updateHover() {
  DispatchScope scope(*this);
  // Runs before the search because a focus-out handler may change the tree that targetAt looks
  // through.
  checkFocus();
  Item* target = pointerInside_ ? targetAt(pointer_) : nullptr;
  // A plain pointer is enough across the handlers below: the open scope holds back the destruction
  // of discarded items.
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
  // The new hover state is stored before any handler runs, so a hover update nested in one
  // compares with the new chain and does not repeat these events.
  std::vector<Weak<Item>> oldChain = std::move(hoverChain_);
  hovered_ = target ? target->weak<Item>() : Weak<Item>();
  hoverChain_ = chain;

  auto inChain = [](const std::vector<Weak<Item>>& c, Item* item) {
    return std::any_of(c.begin(), c.end(), [&](const Weak<Item>& w) { return w.get() == item; });
  };
  // Leave climbs from the old item through all its parents, while the roll-outs below go only to
  // items really left.
  if (old && old != target) dispatch(PointerEvent::Leave, old);
  // Roll-outs from the innermost item left, then roll-overs from the outermost item entered.
  for (const Weak<Item>& w : oldChain) {
    Item* i = w.get();
    // Going from button1 to button2 on the same page, button1 rolls out and button2 rolls over;
    // the page is in both chains and gets neither.
    if (i && !inChain(chain, i)) runPointer(*i, {PointerEvent::RollOut, old, i, pointer_});
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Item* i = it->get();
    if (i && !inChain(oldChain, i)) runPointer(*i, {PointerEvent::RollOver, target, i, pointer_});
  }
}

void Runtime::dispatch(PointerEvent type, Item* target) {
  if (!target) return;
  DispatchScope scope(*this);
  // The path up to the root is gathered first, so a handler that moves or removes an item does not
  // change who else is asked.
  std::vector<Weak<Item>> chain;
  for (Item* i = target; i; i = i->parent())
    chain.push_back(i->weak<Item>());
  for (const Weak<Item>& w : chain) {
    if (Item* i = w.get()) runPointer(*i, {type, target, i, pointer_});
  }
}

void Runtime::pointerMove(Point stage) {
  DispatchScope scope(*this);
  pointer_ = stage;
  pointerInside_ = true;
  // The dragged item moves before the hover is worked out, so the target is found with it in its
  // new place.
  moveDragged();
  updateHover();
}

void Runtime::pointerDown(Point stage) {
  DispatchScope scope(*this);
  // The release of the last press never came (it was lost outside, or the window lost the focus on the
  // way): it is given now, where the pointer was last, before the new press.
  if (buttonDown_ || dragged()) {
    // Cleared before the handlers run, so a press nested in one does not see the old button state.
    // Only release-anywhere listeners hear this release; no item gets a Release or Click from it.
    buttonDown_ = false;
    pressed_.reset();
    releaseEverywhere(hovered_.get());
  }
  pointerMove(stage);
  buttonDown_ = true;
  // Read after the move, whose roll-over and roll-out handlers may have changed what lies under
  // the pointer.
  Item* target = hovered_.get();
  pressed_ = target ? target->weak<Item>() : Weak<Item>();
  auto* field = target && target->kind() == Item::Kind::Text ? static_cast<TextItem*>(target) : nullptr;
  // A press on anything that cannot hold the focus takes it from the field that has it.
  if (field && canHoldFocus(*field)) {
    setFocus(field);
    // Focus handlers may have sent the focus elsewhere; the caret is placed only if this field
    // kept it.
    if (focus_.get() == field) field->placeCaretAt(stage);
  } else {
    setFocus(nullptr);
  }
  dispatch(PointerEvent::Press, pressed_.get());
  updateHover();
}

void Runtime::pointerUp(Point stage) {
  DispatchScope scope(*this);
  // The release that ends a drag is no click on what lies under it.
  bool dragging = dragged() != nullptr;
  // Dragging was noted above because this move can end the drag, when the dragged item has been
  // discarded.
  pointerMove(stage);
  buttonDown_ = false;
  Item* target = hovered_.get();
  Item* pressed = pressed_.get();
  // Emptied before the handlers run, so that a press nested in one of them is not wiped out
  // afterwards.
  pressed_.reset();
  Weak<Item> weakTarget = target ? target->weak<Item>() : Weak<Item>();
  dispatch(PointerEvent::Release, target);
  // A click needs press and release on the same item, still on the stage after the Release
  // handlers: pressed on A and let go over B, B gets a Release and neither gets a Click.
  if (!dragging && pressed && weakTarget && weakTarget.get() == pressed && pressed->onStage() &&
      !discarded(*pressed)) {
    dispatch(PointerEvent::Click, pressed);
  }
  // Last, after Release and Click, and called even when nothing lies under the pointer.
  releaseEverywhere(weakTarget.get());
  updateHover();
}

void Runtime::releaseEverywhere(Item* target) {
  DispatchScope scope(*this);
  Weak<Item> weakTarget = target ? target->weak<Item>() : Weak<Item>();
  for (const Listeners::Ref& l : listeners_.of(ListenerKind::ReleaseAnywhere)) {
    // The event names both the item under the pointer, null if there is none, and the item the
    // listener is attached to.
    if (listeners_.admit(*l))
      std::get<PointerHandler>(l->fn)({PointerEvent::Release, weakTarget.get(), l->item.get(), pointer_});
  }
}

void Runtime::pointerLeave() {
  DispatchScope scope(*this);
  // With the pointer outside there is no target, so all that was hovered rolls out. The pressed
  // item is kept: coming back and releasing on it still clicks.
  pointerInside_ = false;
  updateHover();
}

void Runtime::windowFocusLost() {
  DispatchScope scope(*this);
  if (buttonDown_) {
    buttonDown_ = false;
    // Forgetting the pressed item means that a button release arriving later makes no click.
    pressed_.reset();
    releaseEverywhere(hovered_.get());
  }
  updateHover();
}

void Runtime::onReleaseAnywhere(Item& owner, HandlerKey key, PointerHandler handler) {
  listeners_.attach(ListenerKind::ReleaseAnywhere, owner, nullptr, key, std::move(handler));
}

void Runtime::offReleaseAnywhere(HandlerKey key) {
  listeners_.detach(ListenerKind::ReleaseAnywhere, nullptr, key);
}

// ------------------------------------------------------------------------------------------- Dragging

void Runtime::startDrag(Item& item) {
  if (discarded(item)) return;
  dragged_ = item.weak<Item>();
  Point at = item.parent() ? item.parent()->stageToLocal(pointer_) : pointer_;
  // The offset is kept in the parent's coordinates: item at x 100 grabbed at 130 gives -30, so
  // with the pointer at 150 the item goes to 120.
  grabOffset_ = {item.x() - at.x, item.y() - at.y};
}

void Runtime::stopDrag() {
  dragged_.reset();
}

void Runtime::moveDragged() {
  Item* item = dragged_.get();
  if (!item) return;
  if (discarded(*item)) {
    dragged_.reset();
    return;
  }
  // A plain change of position: what shows the item redraws it as for any other move.
  Point at = item->parent() ? item->parent()->stageToLocal(pointer_) : pointer_;
  Point to{at.x + grabOffset_.x, at.y + grabOffset_.y};
  // An unchanged position is not set again, so a pointer that stands still causes no move.
  if (to.x != item->x() || to.y != item->y()) item->setPosition(to.x, to.y);
}

// --------------------------------------------------------------------------------------------- Focus

bool Runtime::canHoldFocus(const TextItem& field) const {
  // Besides being editable and selectable, the field must be visible with all its parents and hang
  // below the live root; a field in a tree taken off the stage ends at another top and is refused.
  if (!field.editable() || !field.selectable()) return false;
  const Item* top = &field;
  for (const Item* i = &field; i; i = i->parent()) {
    if (!i->visible()) return false;
    top = i;
  }
  return top == root_.get() && !top->discarded_;
}

void Runtime::setFocus(TextItem* field) {
  DispatchScope scope(*this);
  // A field that cannot hold the focus counts as none, so asking for it clears the focus.
  TextItem* next = field && canHoldFocus(*field) ? field : nullptr;
  TextItem* old = focus_.get();
  if (next == old) return;
  // Stored before the handlers run, so a focus-out handler that sets the focus again starts from
  // the new state, and the check below notices it.
  focus_ = next ? next->weak<TextItem>() : Weak<TextItem>();
  if (next) next->scrollToCaret();
  if (old) runFocus(*old, FocusEvent::Out);
  // A focus-out handler may have moved the focus on already.
  if (next && focus_.get() == next) runFocus(*next, FocusEvent::In);
}

void Runtime::runFocus(TextItem& field, FocusEvent type) {
  Weak<TextItem> weak = field.weak<TextItem>();
  for (const Listeners::Ref& l : listeners_.on(field, kindOf(type))) {
    if (weak && listeners_.admit(*l)) std::get<FocusHandler>(l->fn)({type, weak.get()});
  }
}

void Runtime::checkFocus() {
  TextItem* field = focus_.get();
  if (!field) {
    // The field was destroyed, so there is nothing left to send a focus-out to.
    focus_.reset();
  } else if (!canHoldFocus(*field)) {
    setFocus(nullptr);
  }
}

TextItem* Runtime::nextField(const TextItem* from) const {
  std::vector<TextItem*> fields;
  std::vector<const Item*> stack;
  if (root_) stack.push_back(root_.get());
  // Depth order: each clip's children bottom to top, each child's own children before its next sibling.
  while (!stack.empty()) {
    const Item* i = stack.back();
    stack.pop_back();
    if (i->kind() == Item::Kind::Text) {
      // The walk is const but the caller needs a field it can change.
      auto* field = const_cast<TextItem*>(static_cast<const TextItem*>(i));
      if (canHoldFocus(*field)) fields.push_back(field);
    } else if (i->kind() == Item::Kind::Clip) {
      const auto* clip = static_cast<const Clip*>(i);
      for (std::size_t k = clip->childCount(); k-- > 0;)
        stack.push_back(clip->childAt(k));
    }
  }
  if (fields.empty()) return nullptr;
  auto at = std::find(fields.begin(), fields.end(), from);
  // Wraps round: with fields A, B, C, B leads to C and C to A. A null or unlisted start also gives
  // A, and the order of the tests keeps the end from being advanced.
  if (at == fields.end() || ++at == fields.end()) return fields.front();
  return *at;
}

void Runtime::textInput(std::string_view utf8) {
  DispatchScope scope(*this);
  TextItem* field = focus_.get();
  // Checked again here because the field may have been hidden or locked since the focus was last
  // checked.
  if (field && canHoldFocus(*field)) field->type(utf8);
}

void Runtime::keyDown(Key key) {
  DispatchScope scope(*this);
  if (key == Key::Tab) {
    // Tab is used up here and not passed to the field; with no field to go to, the focus is
    // cleared.
    setFocus(nextField(focus_.get()));
    return;
  }
  TextItem* field = focus_.get();
  if (field && canHoldFocus(*field)) field->pressKey(key);
}

// ------------------------------------------------------------------------------------------ Lifetime

Runtime::DispatchScope::DispatchScope(Runtime& rt) : rt_(rt) {
  // Only the outermost scope takes a new serial, so everything nested counts as the same dispatch
  // and a listener attached anywhere in it waits for the next.
  if (rt_.scopeDepth_++ == 0) ++rt_.dispatchSerial_;
}

Runtime::DispatchScope::~DispatchScope() {
  // The depth is already zero here, so whatever the destructors discard in turn is deleted at
  // once.
  if (--rt_.scopeDepth_ == 0) rt_.destroyDiscarded();
}

void Runtime::discard(Item* item) {
  if (scopeDepth_ > 0) {
    // Marked before checkFocus, which finds the mark through canHoldFocus and takes the focus from
    // a field inside the item, running its focus-out handlers while it still exists.
    item->discarded_ = true;
    discardedItems_.push_back(item);
    if (focus_) checkFocus();
  } else {
    // Destroyed at once: a focused field in it is gone with its handlers, and nothing runs.
    delete item;
  }
}

// Only the topmost item is asked, because the mark sits on the top of a removed branch and covers
// everything below it.
bool Runtime::discarded(const Item& item) const {
  const Item* top = &item;
  while (top->parent())
    top = top->parent();
  return top->discarded_;
}

void Runtime::destroyDiscarded() {
  // Destroying an item outside any scope destroys its children at once.
  while (!discardedItems_.empty()) {
    // The list is moved out first, since deleting an item may add to it; the loop goes on until
    // nothing new is added.
    std::vector<Item*> batch = std::move(discardedItems_);
    discardedItems_.clear();
    for (Item* i : batch)
      delete i;
  }
}

}  // namespace platform
