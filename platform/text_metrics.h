#pragma once

#include <string_view>
#include <vector>

#include "platform/artwork.h"

namespace platform {

// Text stands this far inside its field's box on every side, where it is drawn and where the caret
// is measured.
constexpr double kTextGutter = 2;

// Where the caret can stand in a line of a text field's text. The window measures with its text engine
// (as it draws); without one, each character is taken as 0.6 of the font size wide, which is enough for
// tests to place a caret.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The x of the caret before each character of `text` and after the last, from the text's start, in
  // the field's units: one more than the characters, never decreasing.
  virtual std::vector<double> caretStops(const TextDef& def, std::string_view text) const;
};

}  // namespace platform
