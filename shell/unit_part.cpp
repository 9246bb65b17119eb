/*
 * Turns a unit number and part letter into the folder, symbol and panel names built from them, and
 * reads numbers back out of control names. The name builders change nothing, and the event form of
 * controlNumber hands the handler item's name to the string form.
 */
#include "shell/unit_part.h"

#include <charconv>

namespace book {

std::string UnitPart::soundFolder() const {
  return "AllUn/un" + std::to_string(unit) + (part == 'b' ? "/soundsb/" : "/sounds/");
}
std::string UnitPart::partAFolder() const {
  return "AllUn/un" + std::to_string(unit) + "/sounds/";
}
std::string UnitPart::partMenu() const {
  return "Tab" + std::to_string(unit) + "_1";
}
std::string UnitPart::lessonPager() const {
  return "Unit" + std::to_string(unit) + (part == 'b' ? "_B" : "_A");
}
std::string UnitPart::rightPanel() const {
  return "Good" + code();
}
std::string UnitPart::wrongPanel() const {
  return "Wrong" + code();
}
std::string UnitPart::code() const {
  return std::to_string(unit) + part;
}

std::optional<int> controlNumber(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first non-digit and accepts a minus, so "btn3x" fails on end and
  // "btn-3" on the sign; a number too large for int fails on ec.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '-' || digits[0] == '+')
    return std::nullopt;
  return value;
}

std::optional<int> controlNumber(const platform::PointerInfo& e, std::string_view prefix) {
  return e.handlerItem ? controlNumber(e.handlerItem->name(), prefix) : std::nullopt;
}

}  // namespace book
