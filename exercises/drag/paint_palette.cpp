/*
 * Lets the pupil colour boards by choosing a colour button and then clicking a board. init0 wires
 * both sets of clips; after that a button click stores a colour in currentColor_, and each board
 * click reads it. Boards are held weakly, so paintWhite passes over those that are gone.
 */
#include "exercises/drag/paint_palette.h"

#include <algorithm>
#include <string>

#include "platform/runtime.h"

namespace book {

PaintPalette::PaintPalette()
    : btnNum_(static_cast<int>(std::size(kPaintColors))), paintBoardNum_(kPaintBoards) {
  // colorBox_ has no values before this copy; its size comes from the same array, so the colours
  // fit exactly.
  std::copy(std::begin(kPaintColors), std::end(kPaintColors), colorBox_.begin());
}

void PaintPalette::init0(platform::Clip& exercise) {
  using platform::PointerEvent;
  exercise_ = exercise.weak<platform::Clip>();
  // The handlers live no longer than the exercise that holds this board.
  for (int k = 0; k < btnNum_; ++k) {
    platform::Clip* btn = exercise.requireClip("btn" + std::to_string(k));
    if (!btn) continue;
    btn->on(PointerEvent::Click, this, &PaintPalette::onClickedBtns, exercise);
    btn->setHandCursor(true);
    btn->setChildrenTakePointer(false);
  }
  for (int k = 0; k < paintBoardNum_; ++k) {
    platform::Clip* board = exercise.requireClip("paintBoard" + std::to_string(k));
    // A missing board still takes a slot, which keeps board k at index k. Slots are appended
    // without clearing, so a second run would list the boards twice.
    boards_.push_back(board ? board->weak<platform::Clip>() : platform::Weak<platform::Clip>());
    if (!board) continue;
    board->on(PointerEvent::Click, this, &PaintPalette::onClickedBoard, exercise);
    board->setHandCursor(true);
    // What is drawn inside a board takes the pointer; the click reaches the board's handler all the same.
    board->setChildrenTakePointer(true);
  }
}

void PaintPalette::onClickedBtns(const platform::PointerInfo& e) {
  auto* btn = dynamic_cast<platform::Clip*>(e.handlerItem);
  std::optional<int> k = btn ? controlNumber(btn->name(), "btn") : std::nullopt;
  // The number in the button's name is the index into colorBox_, so it must be 0 to 6; btn2
  // chooses 0x4BC64A. Otherwise the earlier colour stays chosen.
  if (!k || *k < 0 || *k >= btnNum_) {
    if (platform::Clip* exercise = exercise_.get())
      exercise->runtime().traceOnce(exercise->symbolName() + ": a colour button without a colour: " +
                                    (e.handlerItem ? e.handlerItem->name() : std::string("none")));
    return;
  }
  currentClicked_ = btn->weak<platform::Clip>();
  currentColor_ = colorBox_[*k];
}

void PaintPalette::onClickedBoard(const platform::PointerInfo& e) {
  auto* board = dynamic_cast<platform::Clip*>(e.handlerItem);
  if (!board) return;
  currentClicked_ = board->weak<platform::Clip>();
  // Until a colour button has been clicked, currentColor_ is kPaintWhite and a click paints the
  // board white.
  board->tint(currentColor_, platform::TintAlpha::Keep);
}

void PaintPalette::paintWhite() {
  for (const platform::Weak<platform::Clip>& board : boards_) {
    if (platform::Clip* b = board.get()) b->tint(kPaintWhite, platform::TintAlpha::Reset);
  }
}

}  // namespace book
