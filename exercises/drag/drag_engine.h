#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exercises/drag/drag_search.h"
#include "platform/display.h"

// Dragging items onto targets, the same in every drag-and-drop and line-matching exercise: an item
// follows the pointer from a press, keeping its grab offset, and at the release anywhere on the screen
// snaps onto a target its box overlaps, or goes home. It judges nothing; the exercise that owns it
// does, with the options it gives.
namespace book {

// Which look an item shows: frame 1 loose, frame 2 placed.
enum class PlacedFrame {
  Off,       // the engine never changes an item's frame
  AtPickUp,  // placed: frame 2; a press on a placed item: frame 1
  AtMiss,    // placed: frame 2; a release that places it nowhere: frame 1
};

// When Check or Again starts to react.
enum class Armed { FirstPress, FromStart };

struct DragOptions {
  // A target holds one item at a time (it has the free flag Balnk); otherwise any number.
  bool exclusiveTargets = true;
  PlacedFrame placedFrame = PlacedFrame::Off;
  // Every press arms Check; FromStart also arms it at the end of every set-up.
  Armed check = Armed::FirstPress;
  // FirstPress: every press arms Again. FromStart: every set-up arms it, presses leave it alone.
  Armed again = Armed::FirstPress;
};

// An item and what the engine keeps of it.
struct DragItem {
  platform::Weak<platform::Clip> clip;  // empty where the artwork lacks the item
  double xPos = 0, yPos = 0;            // the home point, taken at set-up
  // The target that last took the item (an index into the engine's targets).
  std::optional<std::size_t> dropObj;
};

struct DropTarget {
  platform::Weak<platform::Clip> clip;  // empty where the artwork lacks the target
  bool Balnk = true;                    // free; kept under exclusiveTargets only
};

// Moves the item to its home point and clears its dropObj; the caller frees targets as its rules say.
void sendHome(DragItem& item);

// The item follows the pointer from now on, keeping the offset at which it was grabbed, and `release`
// runs at the next release anywhere on the screen. The listener belongs to the exercise and ends with it.
void startFollowing(platform::Clip& exercise, platform::Item& item, platform::HandlerKey key,
                    platform::PointerHandler release);
// The item stops following the pointer; the release is no longer awaited.
void stopFollowing(platform::Clip& exercise, platform::HandlerKey key);

// What the exercise does around the engine's steps.
class DragClient {
 public:
  // Arming a button that is armed already must change nothing.
  virtual void armCheck() = 0;
  virtual void armAgain() = 0;
  // Inside the set-up loop, after item i's home is taken and before its target is freed.
  virtual void itemSetUp(std::size_t item) {}
  // After the engine's press on item i (the drag has started).
  virtual void pressed(std::size_t item) {}
  // After the engine's release of item i (it lies on a target or at home).
  virtual void released(std::size_t item) {}

 protected:
  ~DragClient() = default;
};

// The release listener belongs to the exercise clip, so it ends with the exercise.
class DragEngine {
 public:
  DragEngine(platform::Clip& exercise, DragClient& client, DragOptions options);
  DragEngine(const DragEngine&) = delete;
  DragEngine& operator=(const DragEngine&) = delete;

  // DragArr and DropArr by the names of the exercise's children. A name the artwork lacks is traced
  // and keeps its place in the list, empty: every step leaves it out. A DropArr shorter than DragArr
  // leaves the last items without a target of their own (traced).
  void setLists(const std::vector<std::string>& DragArr, const std::vector<std::string>& DropArr);

  // Item set-up: each item's home point is where it stands; DropArr[i] is marked free; a press on the
  // item (anywhere on it) starts its drag; it shows the hand cursor. It moves nothing.
  void setUp();

  const DragOptions& options() const { return options_; }
  std::size_t itemCount() const { return items_.size(); }
  DragItem& item(std::size_t i) { return items_[i]; }
  const DragItem& item(std::size_t i) const { return items_[i]; }
  platform::Clip* itemClip(std::size_t i) const { return items_[i].clip.get(); }
  // The distinct targets, in the order they first stand in DropArr.
  std::size_t targetCount() const { return targets_.size(); }
  DropTarget& target(std::size_t t) { return targets_[t]; }
  const DropTarget& target(std::size_t t) const { return targets_[t]; }
  platform::Clip* targetClip(std::size_t t) const { return targets_[t].clip.get(); }
  // DropArr: entry e names target entryTarget(e).
  std::size_t entryCount() const { return entries_.size(); }
  std::size_t entryTarget(std::size_t e) const { return entries_[e]; }
  // The target of item i's own entry DropArr[i]; none where DropArr is too short.
  std::optional<std::size_t> ownTarget(std::size_t i) const;

  // The item of the current drag, or the item dragged last; none before the first press.
  std::optional<std::size_t> currentObj() const { return currentObj_; }
  // Whether a target took the item during the last release.
  bool flag() const { return flag_; }
  bool dragging() const { return dragging_; }

  // Whether the boxes of item i and target t overlap where both stand now (false for a missing one).
  bool overlaps(std::size_t item, std::size_t target) const;
  // Whether item i lies on one of its accepted targets, entry i of any row of `accepted`. The rows give
  // targets by number, as `dropNumbers` does for DropArr entry by entry; a number that DropArr lacks
  // is no target.
  bool onAccepted(std::size_t item, std::span<const int> dropNumbers,
                  std::span<const std::vector<int>> accepted) const;
  // Marks a target free or taken (under exclusiveTargets; otherwise nothing).
  void setFree(std::size_t target, bool free);
  // A locked item takes no pointer, so it can be neither pressed nor dragged; it keeps its handler.
  void lock(std::size_t item);
  void unlock(std::size_t item);
  void lockAll();
  // Sends the item home and frees the target it lay on. A check sends a wrong item home this way: the
  // target it lay on may be another item's own target, and freeing the wrong item's own target instead
  // would leave the one it left taken with nothing on it, and could free one that a right item lies on.
  void sendHomeFreeing(std::size_t item);
  // The item shows frame n and stops (nothing for a missing item).
  void showFrame(std::size_t item, int frame);

  // Under exclusiveTargets a target is taken exactly when an item at rest names it in its dropObj. The
  // first breach of that rule, described; empty while it holds.
  std::string breach() const;

 private:
  void dragObj(const platform::PointerInfo& e);
  void dropObj(const platform::PointerInfo& e);
  std::optional<std::size_t> indexOf(const platform::Item* item) const;

  platform::Clip& exercise_;
  DragClient& client_;
  DragOptions options_;
  std::vector<DragItem> items_;
  std::vector<DropTarget> targets_;
  std::vector<std::size_t> entries_;
  std::optional<std::size_t> currentObj_;
  bool flag_ = false;
  bool dragging_ = false;
};

// The rule "a target is taken exactly when an item at rest names it", over any items and targets:
// `isFree(t)` reads a target's flag, `resting(i)` whether item i is not being dragged.
template <class IsFree, class Resting>
std::string freeFlagBreach(const std::vector<DragItem>& items, std::size_t targetCount, IsFree isFree,
                           Resting resting) {
  for (std::size_t t = 0; t < targetCount; ++t) {
    bool named = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (resting(i) && items[i].dropObj == t) named = true;
    }
    if (named == isFree(t)) {
      return "target " + std::to_string(t) +
             (named ? " is free under an item" : " is taken with no item on it");
    }
  }
  return {};
}

}  // namespace book
