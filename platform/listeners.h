#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/display_tree.h"

namespace platform {

// What a listener waits for: an event on the item it is attached to, or one of the runtime's own
// (attached to their owner).
enum class ListenerKind : std::uint8_t {
  Press,
  Release,
  Click,
  RollOver,
  RollOut,
  Leave,
  FocusIn,
  FocusOut,
  ReleaseAnywhere,
  EachFrame,
  Timer,
};

constexpr ListenerKind kindOf(PointerEvent e) {
  return static_cast<ListenerKind>(static_cast<int>(e));
}
constexpr ListenerKind kindOf(FocusEvent e) {
  return e == FocusEvent::In ? ListenerKind::FocusIn : ListenerKind::FocusOut;
}

// Every listener of the runtime, each attached to an item and owned by an item (often the same one): it
// dies with either. The one rule of every dispatch: a listener runs only if it was attached before the
// dispatch began, and neither it was detached nor its item or owner was discarded earlier in it.
// "Dispatch" is everything one outermost event does: one pointer event, one key, one display tick
// (docs/dispatch.md gives the whole rule of tree changes during one).
class Listeners {
 public:
  using Callback = std::variant<PointerHandler, FocusHandler, std::function<void()>>;
  struct Listener {
    ListenerKind kind;
    HandlerKey key;
    Weak<Item> item;
    Weak<Item> owner;  // empty when the item is its owner
    bool ownedApart = false;
    std::uint64_t since = 0;  // the dispatch it was attached in
    bool detached = false;
    Callback fn;
    // Timers only.
    double periodMs = 0, dueMs = 0;
  };
  using Ref = std::shared_ptr<Listener>;

  // The listeners of one kind as they stood when it was taken, so that running them may attach and
  // detach. Its buffer goes back to the registry when it ends and serves the next one: a dispatch
  // allocates nothing once the deepest nesting of dispatches has been met.
  class Snapshot {
   public:
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot();
    std::vector<Ref>::const_iterator begin() const { return refs_.begin(); }
    std::vector<Ref>::const_iterator end() const { return refs_.end(); }

   private:
    friend class Listeners;
    Snapshot(Listeners& registry, std::vector<Ref> refs) : registry_(registry), refs_(std::move(refs)) {}
    Listeners& registry_;
    std::vector<Ref> refs_;
  };

  explicit Listeners(const Runtime& runtime) : runtime_(runtime) {}
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;

  // Attaches a listener unless a live one with the same key waits already: on the same item and
  // kind, or, for the runtime's own kinds, on the same kind. Returns the listener or null.
  Ref attach(ListenerKind kind, Item& item, Item* owner, HandlerKey key, Callback fn);
  // Detaches the listener with this key; the runtime's kinds take a null item.
  void detach(ListenerKind kind, const Item* item, HandlerKey key);

  // The listeners of one kind waiting on an item, or of one of the runtime's own kinds, in the order
  // they were attached.
  Snapshot on(const Item& item, ListenerKind kind);
  Snapshot of(ListenerKind kind);
  // Whether the listener may run in the present dispatch.
  bool runnable(const Listener& listener) const;
  // Whether it may run, told to the watch when it does: every run goes through here.
  bool admit(const Listener& listener) const;
  using Watch = std::function<void(const Item& item, const Item* owner)>;
  void watch(Watch w) { watch_ = std::move(w); }
  // Listeners that are attached and whose item and owner are alive.
  std::size_t count(const Item* item, ListenerKind kind) const;
  bool has(const Item* item, ListenerKind kind, HandlerKey key) const;

  // The item is being destroyed: what is attached to it goes.
  void itemGone(const Item& item);

 private:
  static bool live(const Listener& l);
  static bool global(ListenerKind c) { return c >= ListenerKind::ReleaseAnywhere; }
  std::vector<Ref>& globalList(ListenerKind c) {
    return global_[static_cast<int>(c) - static_cast<int>(ListenerKind::ReleaseAnywhere)];
  }
  const std::vector<Ref>& globalList(ListenerKind c) const {
    return global_[static_cast<int>(c) - static_cast<int>(ListenerKind::ReleaseAnywhere)];
  }

  std::vector<Ref> spareBuffer();
  // The list that holds the listeners of one kind on an item, or of one of the runtime's own kinds;
  // null for none yet.
  const std::vector<Ref>* listFor(const Item* item, ListenerKind kind) const;

  const Runtime& runtime_;
  Watch watch_;
  // The buffers of the snapshots that have ended.
  std::vector<std::vector<Ref>> spare_;
  std::unordered_map<const Item*, std::vector<Ref>> byItem_;
  std::vector<Ref> global_[3];
};

}  // namespace platform
