/*
 * Keeps every listener as a shared record in its item's list and, for the runtime's own kinds,
 * also in one list per kind, which is the one searched for them. Dispatchers walk a snapshot from
 * on or of and ask admit before each call, so handlers may attach and detach meanwhile. Detaching
 * marks the record itself, which a snapshot already taken sees at once; dead records left in a
 * list are swept out by later calls.
 */
#include "platform/listeners.h"

#include <algorithm>

#include "platform/runtime.h"

namespace platform {

bool Listeners::live(const Listener& l) {
  return !l.detached && l.item && (!l.ownedApart || l.owner);
}

Listeners::Ref Listeners::attach(ListenerKind kind, Item& item, Item* owner, HandlerKey key, Callback fn) {
  // For the runtime's kinds the item plays no part, so one key attached from two items is attached
  // once.
  if (has(global(kind) ? nullptr : &item, kind, key)) return nullptr;
  auto l = std::make_shared<Listener>();
  l->kind = kind;
  l->key = key;
  l->item = item.weak<Item>();
  // ownedApart tells "no separate owner" from "the owner is gone", since the weak handle reads
  // null for both.
  if (owner && owner != &item) {
    l->owner = owner->weak<Item>();
    l->ownedApart = true;
  }
  // runnable wants since below the current serial: attached in dispatch 7, a listener first runs
  // in dispatch 8.
  l->since = runtime_.dispatchSerial();
  l->fn = std::move(fn);
  std::vector<Ref>& mine = byItem_[&item];
  std::erase_if(mine, [](const Ref& r) { return !live(*r); });
  mine.push_back(l);
  if (global(kind)) {
    std::vector<Ref>& list = globalList(kind);
    std::erase_if(list, [](const Ref& r) { return !live(*r); });
    list.push_back(l);
  }
  return l;
}

void Listeners::detach(ListenerKind kind, const Item* item, HandlerKey key) {
  auto match = [&](const Ref& r) { return r->kind == kind && r->key == key; };
  if (global(kind)) {
    std::vector<Ref>& list = globalList(kind);
    for (const Ref& r : list) {
      if (match(r)) r->detached = true;
    }
    // The copy in the item's own list stays, marked, until that list is next swept or the item
    // goes.
    std::erase_if(list, [](const Ref& r) { return r->detached; });
    return;
  }
  auto found = byItem_.find(item);
  if (found == byItem_.end()) return;
  for (const Ref& r : found->second) {
    if (match(r)) r->detached = true;
  }
  std::erase_if(found->second, [](const Ref& r) { return r->detached; });
}

Listeners::Snapshot::~Snapshot() {
  // Clearing drops the references but keeps the capacity for the next snapshot.
  refs_.clear();
  registry_.spare_.push_back(std::move(refs_));
}

std::vector<Listeners::Ref> Listeners::spareBuffer() {
  if (spare_.empty()) return {};
  std::vector<Ref> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

Listeners::Snapshot Listeners::on(const Item& item, ListenerKind kind) {
  std::vector<Ref> out = spareBuffer();
  if (auto found = byItem_.find(&item); found != byItem_.end()) {
    // Snapshots being walked hold their own references, so sweeping here does not disturb them.
    std::erase_if(found->second, [](const Ref& r) { return !live(*r); });
    for (const Ref& r : found->second) {
      if (r->kind == kind) out.push_back(r);
    }
  }
  return Snapshot(*this, std::move(out));
}

Listeners::Snapshot Listeners::of(ListenerKind kind) {
  std::vector<Ref>& list = globalList(kind);
  std::erase_if(list, [](const Ref& r) { return !live(*r); });
  std::vector<Ref> out = spareBuffer();
  out.assign(list.begin(), list.end());
  return Snapshot(*this, std::move(out));
}

bool Listeners::runnable(const Listener& l) const {
  // live comes first: it proves the item, and the separate owner if there is one, non-null for the
  // dereferences below.
  if (!live(l) || l.since >= runtime_.dispatchSerial()) return false;
  if (runtime_.discarded(*l.item.get())) return false;
  return !l.ownedApart || !runtime_.discarded(*l.owner.get());
}

bool Listeners::admit(const Listener& l) const {
  if (!runnable(l)) return false;
  if (watch_) watch_(*l.item.get(), l.ownedApart ? l.owner.get() : nullptr);
  return true;
}

const std::vector<Listeners::Ref>* Listeners::listFor(const Item* item, ListenerKind kind) const {
  if (global(kind)) return &globalList(kind);
  auto found = byItem_.find(item);
  return found == byItem_.end() ? nullptr : &found->second;
}

std::size_t Listeners::count(const Item* item, ListenerKind kind) const {
  const std::vector<Ref>* list = listFor(item, kind);
  if (!list) return 0;
  return static_cast<std::size_t>(
      std::count_if(list->begin(), list->end(), [&](const Ref& r) { return r->kind == kind && live(*r); }));
}

bool Listeners::has(const Item* item, ListenerKind kind, HandlerKey key) const {
  const std::vector<Ref>* list = listFor(item, kind);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(),
                     [&](const Ref& r) { return r->kind == kind && r->key == key && live(*r); });
}

// The item's list holds its global listeners too, so marking here also silences those without
// searching the global lists.
void Listeners::itemGone(const Item& item) {
  auto found = byItem_.find(&item);
  if (found == byItem_.end()) return;
  for (const Ref& r : found->second)
    r->detached = true;
  byItem_.erase(found);
}

}  // namespace platform
