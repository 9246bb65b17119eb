#include "platform/listeners.h"

#include <algorithm>

#include "platform/runtime.h"

namespace platform {

bool Listeners::live(const Listener& l) {
  return !l.detached && l.item && (!l.ownedApart || l.owner);
}

Listeners::Ref Listeners::attach(ListenerKind channel, Item& item, Item* owner, HandlerKey key, Callback fn) {
  if (has(global(channel) ? nullptr : &item, channel, key)) return nullptr;
  auto l = std::make_shared<Listener>();
  l->channel = channel;
  l->key = key;
  l->item = item.weak<Item>();
  if (owner && owner != &item) {
    l->owner = owner->weak<Item>();
    l->ownedApart = true;
  }
  l->since = runtime_.dispatchSerial();
  l->fn = std::move(fn);
  std::vector<Ref>& mine = byItem_[&item];
  std::erase_if(mine, [](const Ref& r) { return !live(*r); });
  mine.push_back(l);
  if (global(channel)) {
    std::vector<Ref>& list = globalList(channel);
    std::erase_if(list, [](const Ref& r) { return !live(*r); });
    list.push_back(l);
  }
  return l;
}

void Listeners::detach(const Ref& listener) {
  if (listener) listener->detached = true;
}

void Listeners::detach(ListenerKind channel, const Item* item, HandlerKey key) {
  auto match = [&](const Ref& r) { return r->channel == channel && r->key == key; };
  if (global(channel)) {
    std::vector<Ref>& list = globalList(channel);
    for (const Ref& r : list) {
      if (match(r)) r->detached = true;
    }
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

std::vector<Listeners::Ref> Listeners::on(const Item& item, ListenerKind channel) {
  std::vector<Ref> out;
  auto found = byItem_.find(&item);
  if (found == byItem_.end()) return out;
  std::erase_if(found->second, [](const Ref& r) { return !live(*r); });
  for (const Ref& r : found->second) {
    if (r->channel == channel) out.push_back(r);
  }
  return out;
}

std::vector<Listeners::Ref> Listeners::of(ListenerKind channel) {
  std::vector<Ref>& list = globalList(channel);
  std::erase_if(list, [](const Ref& r) { return !live(*r); });
  return list;
}

bool Listeners::runnable(const Listener& l) const {
  if (!live(l) || l.since >= runtime_.dispatchSerial()) return false;
  if (runtime_.discarded(*l.item.get())) return false;
  return !l.ownedApart || !runtime_.discarded(*l.owner.get());
}

bool Listeners::admit(const Listener& l) const {
  if (!runnable(l)) return false;
  if (watch_) watch_(*l.item.get(), l.ownedApart ? l.owner.get() : nullptr);
  return true;
}

std::size_t Listeners::count(const Item* item, ListenerKind channel) const {
  const std::vector<Ref>* list = nullptr;
  if (global(channel)) {
    list = &globalList(channel);
  } else if (auto found = byItem_.find(item); found != byItem_.end()) {
    list = &found->second;
  }
  if (!list) return 0;
  return static_cast<std::size_t>(std::count_if(
      list->begin(), list->end(), [&](const Ref& r) { return r->channel == channel && live(*r); }));
}

bool Listeners::has(const Item* item, ListenerKind channel, HandlerKey key) const {
  const std::vector<Ref>* list = nullptr;
  if (global(channel)) {
    list = &globalList(channel);
  } else if (auto found = byItem_.find(item); found != byItem_.end()) {
    list = &found->second;
  }
  if (!list) return false;
  return std::any_of(list->begin(), list->end(),
                     [&](const Ref& r) { return r->channel == channel && r->key == key && live(*r); });
}

void Listeners::itemGone(const Item& item) {
  auto found = byItem_.find(&item);
  if (found == byItem_.end()) return;
  for (const Ref& r : found->second)
    r->detached = true;
  byItem_.erase(found);
}

}  // namespace platform
