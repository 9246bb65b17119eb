#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>

// How the rest of the system holds items of the display tree and names its handlers: the owning handle
// (destruction goes through the runtime), the weak handle that reads as null once its item is gone, and
// the keys that tell one handler from another.
namespace platform {

class Item;

// Items are destroyed through their runtime, which holds the destruction back while an event, frame
// action or tick is being dispatched: a handler may discard the very item it runs on.
struct ItemDeleter {
  void operator()(Item* item) const;
};
template <class T>
using Owned = std::unique_ptr<T, ItemDeleter>;

// A handle that does not keep its item alive and reads as null once the item is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  T* get() const { return alive_ && *alive_ ? static_cast<T*>(*alive_) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { alive_.reset(); }
  friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }

 private:
  friend class Item;
  explicit Weak(std::shared_ptr<Item*> alive) : alive_(std::move(alive)) {}
  std::shared_ptr<Item*> alive_;
};

// Identifies one handler, so that attaching it twice attaches it once and detaching finds it.
struct HandlerKey {
  const void* owner = nullptr;
  std::uintptr_t id[3] = {0, 0, 0};
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

// A key made by its owner with a small number of its own: a timer's id, a component's one per-frame
// tick. It never equals a member handler's key, whose id[2] holds the address of a type's information.
inline HandlerKey taggedKey(const void* owner, std::uintptr_t tag) {
  HandlerKey key;
  key.owner = owner;
  key.id[0] = tag;
  return key;
}

template <class C, class Event>
HandlerKey handlerKey(const C* owner, void (C::*fn)(const Event&)) {
  HandlerKey key;
  key.owner = owner;
  static_assert(sizeof(fn) <= sizeof(key.id) - sizeof(std::uintptr_t));
  std::memcpy(&key.id[0], &fn, sizeof(fn));
  key.id[2] = reinterpret_cast<std::uintptr_t>(&typeid(C));
  return key;
}

}  // namespace platform
