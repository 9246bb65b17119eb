/*
 * Carries items from press to release and keeps account of which targets are taken. setLists
 * resolves names to clips and must run before setUp, which records homes and attaches the press
 * handler; then dragObj starts a drag and dropObj ends it, by a snap or by putting the item home.
 * Each item's dropObj and each target's Balnk must stay in step: they change together at a snap
 * and on the way home, while during a drag the target is already free although dropObj still names
 * it.
 */
#include "exercises/drag/drag_engine.h"

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

void sendHome(DragItem& item) {
  if (Clip* c = item.clip.get()) c->setPosition(item.xPos, item.yPos);
  item.dropObj.reset();
}

void startFollowing(Clip& exercise, platform::Item& item, platform::HandlerKey key,
                    platform::PointerHandler release) {
  exercise.runtime().startDrag(item);
  exercise.runtime().onReleaseAnywhere(exercise, key, std::move(release));
}

void stopFollowing(Clip& exercise, platform::HandlerKey key) {
  exercise.runtime().stopDrag();
  // The key must equal the one given to startFollowing, since it is what identifies the listener
  // to remove.
  exercise.runtime().offReleaseAnywhere(key);
}

DragEngine::DragEngine(Clip& exercise, DragClient& client, DragOptions options)
    : exercise_(exercise), client_(client), options_(options) {}

void DragEngine::setLists(const std::vector<std::string>& DragArr, const std::vector<std::string>& DropArr) {
  items_.clear();
  targets_.clear();
  entries_.clear();
  for (const std::string& name : DragArr) {
    Clip* c = exercise_.requireClip(name);
    DragItem item;
    if (c) item.clip = c->weak<Clip>();
    items_.push_back(item);
  }
  std::vector<const Clip*> seen;
  for (const std::string& name : DropArr) {
    Clip* c = exercise_.requireClip(name);
    // Looks for a target already made from this clip, so the names A, B, A give two targets and
    // the entries 0, 1, 0. A missing clip matches nothing and gets an empty target of its own,
    // which keeps the entries in line with DropArr.
    std::size_t t = 0;
    while (t < seen.size() && !(c && seen[t] == c))
      ++t;
    if (t == seen.size()) {
      seen.push_back(c);
      DropTarget target;
      if (c) target.clip = c->weak<Clip>();
      targets_.push_back(target);
    }
    entries_.push_back(t);
  }
  if (DropArr.size() != DragArr.size()) {
    exercise_.runtime().trace(exercise_.symbolName() + ": " + std::to_string(DragArr.size()) + " items but " +
                              std::to_string(DropArr.size()) + " targets");
  }
}

std::optional<std::size_t> DragEngine::ownTarget(std::size_t i) const {
  if (i >= entries_.size()) return std::nullopt;
  return entries_[i];
}

void DragEngine::setUp() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Clip* c = items_[i].clip.get();
    if (c) {
      items_[i].xPos = c->x();
      items_[i].yPos = c->y();
    }
    client_.itemSetUp(i);
    if (std::optional<std::size_t> own = ownTarget(i)) setFree(*own, true);
    // A missing item still gets the client call and has its target marked free; only the steps
    // below need a clip.
    if (!c) continue;
    // Owned by the exercise, which holds this engine: the handler ends with it.
    c->on(PointerEvent::Press, this, &DragEngine::dragObj, exercise_);
    c->setChildrenTakePointer(false);
    c->setHandCursor(true);
  }
  if (options_.check == Armed::FromStart) client_.armCheck();
  if (options_.again == Armed::FromStart) client_.armAgain();
}

std::optional<std::size_t> DragEngine::indexOf(const platform::Item* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (item && items_[i].clip.get() == item) return i;
  }
  return std::nullopt;
}

void DragEngine::dragObj(const PointerInfo& e) {
  std::optional<std::size_t> i = indexOf(e.handlerItem);
  // A press during a drag is ignored; otherwise it would replace currentObj_ and the release would
  // settle the wrong item.
  if (!i || dragging_) return;
  Clip& p = *items_[*i].clip.get();
  currentObj_ = i;
  client_.armCheck();
  if (options_.again == Armed::FirstPress) client_.armAgain();
  startFollowing(exercise_, p, platform::handlerKey(this, &DragEngine::dropObj),
                 [this](const PointerInfo& r) { dropObj(r); });
  dragging_ = true;
  if (std::optional<std::size_t> on = items_[*i].dropObj) {
    if (options_.placedFrame == PlacedFrame::AtPickUp) p.showAndStop(1);
    // Freed at pick-up so that the release can put the item back on the same target, which takes()
    // would refuse while it is marked taken. dropObj stays as it is until the release settles it.
    setFree(*on, true);
  }
  client_.pressed(*i);
}

namespace {

// The engine's DropArr as cells of the release search, tested against the dragged item.
struct EntryCells {
  DragEngine& engine;
  std::size_t item;
  bool* flag;

  std::size_t size() const { return engine.entryCount(); }
  std::size_t target(std::size_t e) const { return engine.entryTarget(e); }
  bool takes(std::size_t e) const {
    std::size_t t = engine.entryTarget(e);
    if (engine.options().exclusiveTargets && !engine.target(t).Balnk) return false;
    return engine.overlaps(item, t);
  }
  // Needs an entry for which takes() gave true: its overlap test is false for a missing clip, and
  // both dereferences below rely on that.
  void snap(std::size_t e) {
    std::size_t t = engine.entryTarget(e);
    Clip& p = *engine.itemClip(item);
    const Clip& to = *engine.targetClip(t);
    if (engine.options().placedFrame != PlacedFrame::Off) p.showAndStop(2);
    engine.setFree(t, false);
    p.setPosition(to.x(), to.y());
    *flag = true;
    engine.item(item).dropObj = t;
  }
  void free(std::size_t t) { engine.setFree(t, true); }
};

}  // namespace

void DragEngine::dropObj(const PointerInfo&) {
  stopFollowing(exercise_, platform::handlerKey(this, &DragEngine::dropObj));
  dragging_ = false;
  // Cleared before the search, so that true afterwards means snap ran in this release.
  flag_ = false;
  if (!currentObj_) return;
  std::size_t i = *currentObj_;
  DragItem& p = items_[i];
  if (!p.clip) return;
  EntryCells cells{*this, i, &flag_};
  releaseSearch(cells);
  if (!flag_) {
    p.clip->setPosition(p.xPos, p.yPos);
    if (options_.placedFrame == PlacedFrame::AtMiss) p.clip->showAndStop(1);
    if (p.dropObj) setFree(*p.dropObj, true);
    p.dropObj.reset();
  }
  client_.released(i);
}

bool DragEngine::overlaps(std::size_t item, std::size_t target) const {
  const Clip* a = itemClip(item);
  const Clip* b = target < targets_.size() ? targetClip(target) : nullptr;
  return a && b && a->overlaps(*b);
}

bool DragEngine::onAccepted(std::size_t item, std::span<const int> dropNumbers,
                            std::span<const std::vector<int>> accepted) const {
  auto overlapsNumber = [&](int number) {
    // The first entry with this number decides. With dropNumbers 4, 7 and the number 7, e is 1 and
    // the item is tested against entries_[1], a target that other entries may share.
    for (std::size_t e = 0; e < dropNumbers.size() && e < entries_.size(); ++e) {
      if (dropNumbers[e] == number) return overlaps(item, entries_[e]);
    }
    return false;
  };
  return acceptedRow(accepted, item, overlapsNumber).has_value();
}

void DragEngine::setFree(std::size_t target, bool free) {
  if (options_.exclusiveTargets && target < targets_.size()) targets_[target].Balnk = free;
}

void DragEngine::lock(std::size_t item) {
  if (Clip* c = itemClip(item)) c->setTakesPointer(false);
}

void DragEngine::unlock(std::size_t item) {
  if (Clip* c = itemClip(item)) c->setTakesPointer(true);
}

void DragEngine::lockAll() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    lock(i);
}

void DragEngine::sendHomeFreeing(std::size_t item) {
  DragItem& p = items_[item];
  // Freed before sendHome, which clears dropObj and with it the record of which target to free.
  if (p.dropObj) setFree(*p.dropObj, true);
  sendHome(p);
}

void DragEngine::showFrame(std::size_t item, int frame) {
  if (Clip* c = itemClip(item)) c->showAndStop(frame);
}

std::string DragEngine::breach() const {
  if (!options_.exclusiveTargets) return {};
  // The item being dragged does not count as resting: its dropObj may still name a target that the
  // press has freed, which would otherwise read as a breach.
  return freeFlagBreach(
      items_, targets_.size(), [this](std::size_t t) { return targets_[t].Balnk; },
      [this](std::size_t i) { return !(dragging_ && currentObj_ == i); });
}

}  // namespace book
