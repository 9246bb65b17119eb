#pragma once

#include <optional>
#include <vector>

#include "exercises/drag/engine_exercise.h"
#include "exercises/drag/line_table.h"
#include "exercises/drag/paint_palette.h"
#include "shell/narration.h"

namespace book {

// An exercise in which the pupil drags each item onto a target while a straight line runs from the
// item's start point to the item: each item has a line layer of its own, and a per-frame tick redraws
// the line of the item pressed last. Dragging is the drag engine's; this adds the lines, the judging,
// the start sound and, in one exercise, the colouring board.
class LineMatchExercise : public EngineExercise {
 public:
  LineMatchExercise(platform::Clip& clip, const LineMatchRow& row);

  const LineMatchRow& row() const { return row_; }
  // The line layer of item i (null before set-up or where the layer is gone), and the layer the tick
  // draws on.
  platform::DrawingItem* line(std::size_t item) const;
  platform::DrawingItem* lineSprite() const { return lineSprite_.get(); }
  bool drawing() const;
  // The start sound, where the exercise has one: made at start-up and never stopped by the exercise.
  platform::Sound mySound();
  platform::Channel myChannel();
  PaintPalette* palette() { return palette_ ? &*palette_ : nullptr; }

  // The per-frame tick: the line of the item pressed last, from its home to where it stands now.
  void drawLine();
  // Check and Again.
  void checkWords(const platform::PointerInfo& e) override;
  void playAgain(const platform::PointerInfo& e) override;

 private:
  void startUp() override;
  void init();
  void checkPostions();
  // The judged item at `position` lies on one of its accepted targets (false for a missing item).
  bool judgedRight(std::size_t position) const;
  void clearLine(std::size_t item);
  // The item's layer for a set-up: its layer of the last set-up, emptied, or a new one at the row's
  // depth.
  void giveLine(std::size_t item);
  NarrationChannel& startChannel();
  platform::HandlerKey drawLineKey() const;

  // The engine's calls.
  void itemSetUp(std::size_t item) override;
  void pressed(std::size_t item) override;

  const LineMatchRow& row_;
  // The row's accepted targets, judged item by item.
  std::vector<std::vector<int>> acceptedRows_;
  std::vector<platform::Weak<platform::DrawingItem>> lines_;
  platform::Weak<platform::DrawingItem> lineSprite_;
  int xx_ = 0;
  bool flagDrag_ = false;
  // mySound and myChannel of an exercise without a question button; one with it shares the button's.
  std::optional<NarrationChannel> startSound_;
  std::optional<PaintPalette> palette_;
};

}  // namespace book
