#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"

// The six parts of the book: a unit 1 to 4 with part "a" or "b" (1a, 1b, 2a, 3a, 3b, 4a). Each names its
// sound folder, lesson pager and feedback panels.
namespace book {

struct UnitPart {
  int unit = 1;
  char part = 'a';

  // "AllUn/un1/sounds/" for part A, "AllUn/un1/soundsb/" for part B.
  std::string soundFolder() const;
  // The part-A folder of the unit, where its part titles lie.
  std::string partAFolder() const;
  std::string partMenu() const;     // Tab1_1
  std::string lessonPager() const;  // Unit1_A
  std::string rightPanel() const;   // Good1a
  std::string wrongPanel() const;   // Wrong1a
  std::string code() const;         // "1a"

  friend bool operator==(const UnitPart&, const UnitPart&) = default;
};

// The six unit parts in book order.
inline constexpr UnitPart kUnitParts[] = {{1, 'a'}, {1, 'b'}, {2, 'a'}, {3, 'a'}, {3, 'b'}, {4, 'a'}};

// The effect sounds.
inline constexpr const char* kPopSound = "AllUn/effect/pop.mp3";
inline constexpr const char* kButtonSound = "AllUn/effect/button.mp3";
inline constexpr const char* kOldButtonSound = "sounds/effect/button.mp3";
inline constexpr const char* kTrueSound = "AllUn/effect/true.mp3";
inline constexpr const char* kFalseSound = "AllUn/effect/false.mp3";
// All four unit titles lie in the folder of unit 1 part A.
inline constexpr const char* kUnitTitleFolder = "AllUn/un1/sounds/";

// The number at the end of a control's name ("btn3" -> 3, "read14" -> 14); none when the name does not
// start with the prefix followed by decimal digits only.
std::optional<int> controlNumber(std::string_view name, std::string_view prefix);
// The number of the control whose handler runs (the event's current target, also when the pointer
// fell on something drawn inside it).
std::optional<int> controlNumber(const platform::PointerInfo& e, std::string_view prefix);

}  // namespace book
