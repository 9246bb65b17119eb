#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/artwork.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/display_tree.h"
#include "platform/host.h"
#include "platform/listeners.h"
#include "platform/text_metrics.h"
#include "platform/tween.h"

namespace platform {

// Owns the display tree and runs everything on one thread: display ticks (timelines, per-frame ticks,
// tweens, timers) and pointer events, in turn. Time is the number of ticks times the frame duration, so
// a test that steps the ticks by hand is deterministic.
class Runtime {
 public:
  Runtime(std::shared_ptr<const Library> library, const ComponentRegistry& registry, Audio& audio, Host& host,
          TraceSink trace);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const Library& library() const { return *library_; }
  Audio& audio() { return audio_; }
  Host& host() { return host_; }
  void trace(const std::string& line) const;
  // Traces a line once per run (for faults in the artwork met again and again).
  void traceOnce(const std::string& line);

  // Makes the main screen from the library's root symbol and runs its first frame.
  void start();
  Clip* root() const { return root_.get(); }
  // A new clip of a symbol with its first frame built and its frame actions run; null (traced) for an
  // unknown symbol.
  Owned<Clip> create(std::string_view symbol);
  Owned<Item> makeItem(const Placement& placement);
  // An empty layer of lines, not in the tree yet.
  Owned<DrawingItem> makeDrawing();

  // One display tick: playing clips step one frame, then per-frame ticks, tweens, then timers due by
  // the new time.
  void tick();
  std::uint64_t ticks() const { return ticks_; }
  double frameMs() const { return 1000.0 / library_->frameRate; }
  double nowMs() const { return ticks_ * frameMs(); }

  // Pointer input in stage coordinates.
  void pointerMove(Point stage);
  void pointerDown(Point stage);
  void pointerUp(Point stage);
  // The pointer left the window.
  void pointerLeave();
  Point pointer() const { return pointer_; }
  bool pointerInside() const { return pointerInside_; }
  bool handCursorShown() const;
  Item* hovered() const { return hovered_.get(); }
  // The item that takes the pointer at a stage point, or null.
  Item* targetAt(Point stage) const;

  // The window lost the keyboard focus: a press whose release will never come here gets it now, at the
  // last pointer position.
  void windowFocusLost();

  // Called when the pointer button is released anywhere on the screen, also outside the stage or the
  // window; the listener dies with `owner`.
  void onReleaseAnywhere(Item& owner, HandlerKey key, PointerHandler handler);
  void offReleaseAnywhere(HandlerKey key);

  // Dragging: the item follows every pointer motion, keeping the offset at which it was grabbed, with no
  // bounds and without being raised. One drag at a time: a new drag ends the old one. The drag ends
  // with stopDrag, or when the item is discarded.
  void startDrag(Item& item);
  void stopDrag();
  Item* dragged() const { return dragged_.get(); }

  // Keyboard focus: at most one text field. Focus-out of the old field, then focus-in of the new one,
  // run before setFocus returns, and only when the focus really changes. Null clears it.
  void setFocus(TextItem* field);
  TextItem* focus() const { return focus_.get(); }
  // Typed text for the focused field (from the window's text input, never from key codes).
  void textInput(std::string_view utf8);
  void keyDown(Key key);

  // A tick for every display tick, owned by `owner`: it ends when the owner is destroyed.
  void onEachFrame(Item& owner, HandlerKey key, std::function<void()> fn);
  void offEachFrame(HandlerKey key);
  bool hasEachFrame(HandlerKey key) const;

  // Periodic timers owned by an item: a destroyed owner's timer never fires again.
  using TimerId = std::uint64_t;
  TimerId startTimer(Item& owner, double periodMs, std::function<void()> tick);
  void stopTimer(TimerId id);
  bool timerRunning(TimerId id) const;
  std::size_t timerCount() const;

  Tweens& tweens() { return tweens_; }

  // Where the caret can stand in a field's text; the window gives its text engine's measure (not owned,
  // null for the estimate).
  void setTextMetrics(const TextMetrics* metrics) { metrics_ = metrics ? metrics : &defaultMetrics_; }
  const TextMetrics& textMetrics() const { return *metrics_; }

  // Holds back the destruction of discarded items until the outermost scope ends. The outermost scope
  // is one dispatch: what listeners attach in it runs from the next one on. The rule of tree changes
  // during a dispatch, and what keeps it, are in docs/dispatch.md.
  class DispatchScope {
   public:
    explicit DispatchScope(Runtime& rt);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    Runtime& rt_;
  };
  // What the owning handle of an item does when it lets go: outside a dispatch the item is destroyed at
  // once; inside one it is discarded, and destroyed when the dispatch ends.
  void discard(Item* item);
  // Whether the item, or the clip it hangs in, waits to be destroyed at the end of the dispatch.
  bool discarded(const Item& item) const;
  std::uint64_t nextItemId() { return ++itemIds_; }
  // Called before every listener runs, with the item it is attached to and its owner when that is
  // another item: for tests of what may run.
  void watchListeners(Listeners::Watch watch) { listeners_.watch(std::move(watch)); }
  // Counts the dispatches; the present one while one runs.
  std::uint64_t dispatchSerial() const { return dispatchSerial_; }

 private:
  void bindComponent(Clip& clip);
  void updateHover();
  void dispatch(PointerEvent type, Item* target);
  void runPointer(Item& item, const PointerInfo& info);
  void runFocus(TextItem& field, FocusEvent type);
  void releaseEverywhere(Item* target);
  void moveDragged();
  // Takes the focus away from a field that can no longer hold it (gone, hidden, locked, off the stage).
  void checkFocus();
  bool canHoldFocus(const TextItem& field) const;
  TextItem* nextField(const TextItem* from) const;
  void runTimers();
  void destroyDiscarded();

  std::shared_ptr<const Library> library_;
  const ComponentRegistry& registry_;
  Audio& audio_;
  Host& host_;
  TraceSink trace_;
  std::set<std::string> traced_;
  // Before the root, so that it outlives every item.
  Listeners listeners_;
  Owned<Clip> root_;

  std::uint64_t ticks_ = 0;
  std::uint64_t itemIds_ = 0;
  std::uint64_t dispatchSerial_ = 0;
  int scopeDepth_ = 0;
  std::vector<Item*> discardedItems_;

  Point pointer_;
  bool pointerInside_ = false;
  bool buttonDown_ = false;
  Weak<Item> hovered_;
  std::vector<Weak<Item>> hoverChain_;  // the hovered item and its ancestors, target first
  Weak<Item> pressed_;
  Weak<Item> dragged_;
  Point grabOffset_;
  Weak<TextItem> focus_;

  TimerId nextTimer_ = 1;
  Tweens tweens_;
  TextMetrics defaultMetrics_;
  const TextMetrics* metrics_ = &defaultMetrics_;

  friend class Item;
  friend class TextItem;
  friend class Clip;
};

}  // namespace platform
