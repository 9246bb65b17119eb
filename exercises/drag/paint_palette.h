#pragma once

#include <array>
#include <vector>

#include "exercises/drag/line_table.h"
#include "platform/display.h"

namespace book {

// The colouring board of an exercise: seven colour buttons btn0 .. btn6 and six boards paintBoard0 ..
// paintBoard5. A click on a colour button chooses its colour; a click on a board (or on anything drawn
// inside it) tints the whole board flat with the chosen colour, keeping the board's own transparency.
// Never judged and never locked; the exercise's Again paints every board white.
class PaintPalette {
 public:
  PaintPalette();

  // The board's set-up, run once at the exercise's start-up: wires the buttons and the boards.
  void init0(platform::Clip& exercise);
  // A click on a colour button.
  void onClickedBtns(const platform::PointerInfo& e);
  // A click on a board.
  void onClickedBoard(const platform::PointerInfo& e);
  // Every board flat white, its transparency adjustment cleared with it; the chosen colour stays.
  void paintWhite();

  const std::array<unsigned, std::size(kPaintColors)>& colorBox() const { return colorBox_; }
  unsigned currentColor() const { return currentColor_; }
  platform::Clip* currentClicked() const { return currentClicked_.get(); }

 private:
  int btnNum_;
  int paintBoardNum_;
  std::array<unsigned, std::size(kPaintColors)> colorBox_;
  unsigned currentColor_ = kPaintWhite;
  platform::Weak<platform::Clip> currentClicked_;
  platform::Weak<platform::Clip> exercise_;
  std::vector<platform::Weak<platform::Clip>> boards_;
};

}  // namespace book
