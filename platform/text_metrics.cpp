/*
 * Estimates caret stops from the font size alone: at size 10, "aé" gives 0, 6 and 12, as
 * continuation bytes add none.
 */
#include "platform/text_metrics.h"

#include <algorithm>

namespace platform {

std::vector<double> TextMetrics::caretStops(const TextDef& def, std::string_view text) const {
  double advance = 0.6 * std::max(def.size, 1.0);
  std::vector<double> stops{0};
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) stops.push_back(stops.back() + advance);
  }
  return stops;
}

}  // namespace platform
