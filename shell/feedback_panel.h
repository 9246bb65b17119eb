#pragma once

#include <span>
#include <string_view>

#include "platform/display.h"
#include "platform/runtime.h"
#include "shell/unit_part.h"

namespace book {

enum class PanelKind { Right, Wrong };

struct PanelRow {
  std::string_view symbol;
  UnitPart unitPart;
  PanelKind kind;
};

// The right and wrong panel of every unit part: Good1a, Wrong1a ... Good4a, Wrong4a.
std::span<const PanelRow> panelTable();

// The answer to an exercise's check. A right panel plays on from frame 1 and, on frame 2, stops and
// plays "AllUn/effect/true.mp3"; a wrong panel rests on frame 1 and plays "AllUn/effect/false.mp3"
// whenever it arrives at frame 2; its frames 3 and later are silent looks. Neither stops any other
// sound, and a panel's sound plays on after the panel is gone. The close button `exitTry` gets its
// action from the exercise.
class FeedbackPanel : public platform::Component {
 public:
  FeedbackPanel(platform::Clip& clip, const PanelRow& row);
  const PanelRow& row() const { return row_; }
  PanelKind kind() const { return row_.kind; }

 private:
  void arriveAtFrame2();

  const PanelRow& row_;
};

// What an exercise does with its panels. The exercise owns a shown panel as its child and keeps a weak
// handle to it.

// A new panel of `symbol` on frame 1, not yet shown; null (traced) when the artwork lacks the symbol.
platform::Owned<platform::Clip> makePanel(platform::Runtime& runtime, std::string_view symbol);
// Adds the panel as the exercise's topmost child with its origin at (x, y) of the exercise.
platform::Weak<platform::Clip> placePanel(platform::Clip& exercise, platform::Owned<platform::Clip> panel,
                                          double x, double y);
// Shows frame n (frames past the last show the last) and stops there, or plays on from it; a wrong
// panel's frame 2 stops it and sounds either way.
void showPanelFrame(platform::Clip& panel, int frame, bool play = false);
// Arms the panel's close button `exitTry`: the hand cursor, the button taking its clicks as a whole, and
// `close` (known by `key`) for them, living no longer than `owner` where one is given. Returns the
// button; null (traced) when the panel has none.
platform::Clip* armExitTry(platform::Clip& panel, platform::HandlerKey key, platform::PointerHandler close,
                           platform::Item* owner);
// Takes the panel out of the tree and drops it (its sound plays on); nothing for a panel already gone.
void removePanel(platform::Weak<platform::Clip>& panel);

}  // namespace book
