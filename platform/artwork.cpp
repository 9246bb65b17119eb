/*
 * Answers what stands where on a given frame, from definitions that are only read here. Key
 * lookups use binary search and so need the keys sorted by frame.
 */
#include "platform/artwork.h"

#include <algorithm>

// The definitions' own queries; reading is in artwork_reader.cpp, writing in artwork_writer.cpp.
namespace platform {

Placing Placement::placingAt(int frame) const {
  if (keys.empty()) return {};
  // The last key at or before the frame; frames before the first key take the first key.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Keyframe& k) { return f < k.frame; });
  // Also keeps std::prev below from stepping before the first key.
  if (next == keys.begin()) return keys.front().placing;
  const Keyframe& from = *std::prev(next);
  if (!from.placing.tween || next == keys.end() || next->frame <= from.frame) return from.placing;
  const Placing& a = from.placing;
  const Placing& b = next->placing;
  // With a tweened key at frame 1, x 0, and the next at frame 11, x 100, frame 6 gives t = 0.5 and
  // x = 50. Rotation is mixed as a plain number too: 350 to 10 turns back through 180.
  double t = static_cast<double>(frame - from.frame) / (next->frame - from.frame);
  auto mix = [t](double u, double v) { return u + (v - u) * t; };
  Placing p = a;
  p.x = mix(a.x, b.x);
  p.y = mix(a.y, b.y);
  p.scaleX = mix(a.scaleX, b.scaleX);
  p.scaleY = mix(a.scaleY, b.scaleY);
  p.rotation = mix(a.rotation, b.rotation);
  p.alpha = mix(a.alpha, b.alpha);
  return p;
}

std::size_t Placement::keyAt(int frame) const {
  auto next =
      std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Keyframe& k) { return f < k.frame; });
  return next == keys.begin() ? 0 : static_cast<std::size_t>(next - keys.begin() - 1);
}

std::vector<int> SymbolDef::placementsOn(int frame) const {
  // An index whose size differs from the display list is passed over for the scan.
  if (frameIndex.size() == placements.size() && !frameIndex.empty()) return frameIndex.on(frame);
  std::vector<int> out;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    if (placements[i].standsOn(frame)) out.push_back(static_cast<int>(i));
  }
  return out;
}

std::optional<int> SymbolDef::frameOfLabel(std::string_view label) const {
  // Labels are ordered by frame, so a repeated label gives its earliest frame.
  for (const auto& [frame, name] : labels) {
    if (name == label) return frame;
  }
  return std::nullopt;
}

const SymbolDef* Library::find(std::string_view name) const {
  auto it = symbols.find(name);
  return it == symbols.end() ? nullptr : &it->second;
}

}  // namespace platform
