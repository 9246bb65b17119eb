#pragma once

#include "platform/display.h"
#include "shell/narration.h"

namespace book {

// The unit menu (`index` of the book container): one button per unit, pressed (not clicked) to open the
// unit. It keeps the chosen unit for the viewer that the container shows next.
class UnitMenu : public platform::Component {
 public:
  explicit UnitMenu(platform::Clip& clip);

  // Press on `btn0`..`btn3`: keeps the unit and sends the container to its frame 2, where a new viewer
  // starts. Stops and plays nothing itself.
  void navgationUnits(const platform::PointerInfo& e);
  void over(const platform::PointerInfo& e);
  void out(const platform::PointerInfo& e);

  // The number of unit buttons, set when the menu starts.
  int unitNum = 0;
  // The unit chosen last, 1 to 4; 0 until the first press. The viewer reads it through `index`.
  int currentClickedUnitNum = 0;

 private:
  void start();

  PreparedSound mySound0;
};

// The book container: the unit menu alone on frame 1, the unit viewer `exer` over it on frame 2. It owns
// the viewer's home button, which closes the unit.
class ShellContainer : public platform::Component {
 public:
  explicit ShellContainer(platform::Clip& clip);

  // Press on the viewer's `home_btn`: every sound stops and the unit closes with all it holds.
  void homePage(const platform::PointerInfo& e);
  void over(const platform::PointerInfo& e);
  void out(const platform::PointerInfo& e);

 private:
  void showBook();

  // Made anew at every arrival at frame 2.
  PreparedSound mySound0;
};

// The hover of the unit buttons and the home button: the grow, the lit look, a stop of every sound and
// the owner's pop, in that order; on roll-out the shrink and the resting look.
void unitButtonOver(platform::Item& button, PreparedSound& pop);
void unitButtonOut(platform::Item& button);

}  // namespace book
