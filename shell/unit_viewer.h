#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "shell/narration.h"
#include "shell/unit_part.h"

namespace book {

// The unit viewer (`exer` on the container's frame 2): the title bar with the unit's number and title,
// the unit title spoken, and the unit's part menu beneath everything the viewer's artwork draws, so that
// the title bar and the home button stay on top. The container wires the home button.
class Book_data0 : public platform::Component {
 public:
  explicit Book_data0(platform::Clip& clip);

  // Shows the unit that the unit menu keeps, speaks its title and makes its part menu.
  void init();
  // Streams the unit title; every sound has been stopped by `init` already.
  void loadSound();

  std::vector<std::string> allUnitsTitle;
  std::vector<std::string> allTopics;
  // The index of the shown unit, 0 to 3.
  int ii = 0;

  // The part menu that the viewer made.
  platform::Clip* loader() const { return loader_.get(); }
  const NarrationChannel& narration() const { return myChannel; }

 private:
  NarrationChannel myChannel;
  platform::Weak<platform::Clip> loader_;
};

// One part menu per unit: its part buttons and the lesson pager of each part.
struct PartMenuRow {
  std::string_view symbol;  // Tab1_1
  int unit;
  int unitNum;                                // part buttons: 2 in units 1 and 3, 1 in units 2 and 4
  std::array<std::string_view, 2> allTopics;  // the lesson pager of part A and of part B

  UnitPart part(int index) const { return {unit, index == 0 ? 'a' : 'b'}; }
  // The part title, part1.mp3 or part2.mp3, in the part-A folder of the unit (part B's too).
  std::string titleFile(int partNumber) const;
};

// The four part menus, unit 1 first.
std::span<const PartMenuRow> partMenuTable();

// The part menu of a unit: frame 1 while no part is open, frame 2 while part A is, frame 3 for part B.
// Each press of a part button makes a new lesson pager and puts it on top; an earlier pager stays
// beneath the new one until the unit closes.
class PartMenu : public platform::Component {
 public:
  PartMenu(platform::Clip& clip, const PartMenuRow& row);

  void init();
  // Press on a part button: a new pager of that part on top, the part's frame, the part title.
  void navgationUnits(const platform::PointerInfo& e);
  void loadSound();
  // The part buttons only grow and shrink: no sound, no change of look.
  void over(const platform::PointerInfo& e);
  void out(const platform::PointerInfo& e);

  const PartMenuRow& row() const { return row_; }
  int unitNum = 0;
  std::vector<std::string> allTopics;
  // The part pressed last, 1 (A) or 2 (B); 0 before the first press.
  int currentClickedUnitNum = 0;
  // The pager made by the last press.
  platform::Clip* loader() const { return loader_.get(); }

 private:
  void start();
  void putLoaderOnTop();

  const PartMenuRow& row_;
  NarrationChannel titleChannel;
  // The new pager from its making until the part menu holds it as a child.
  platform::Owned<platform::Clip> made_;
  platform::Weak<platform::Clip> loader_;
};

}  // namespace book
