#include "platform/artwork_index.h"

#include <algorithm>

#include "platform/artwork.h"

namespace platform {

// A segment tree over the stretches of frames on which the same items stand: each placement is kept at
// the few nodes that cover its span, and the items on a frame are those kept on the path from its
// stretch's leaf to the root.
FrameIndex::FrameIndex(const std::vector<Placement>& placements) : size_(placements.size()) {
  if (placements.empty()) return;
  for (const Placement& p : placements) {
    bounds_.push_back(p.firstFrame);
    bounds_.push_back(std::int64_t{p.lastFrame} + 1);
  }
  std::sort(bounds_.begin(), bounds_.end());
  bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());
  leaves_ = 1;
  while (leaves_ < bounds_.size() - 1)
    leaves_ *= 2;
  auto segment = [&](std::int64_t frame) {
    return static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), frame) -
                                    bounds_.begin());
  };
  // Two passes over the same walk: count the members of each node, then place them.
  std::vector<std::size_t> count(2 * leaves_ + 1, 0);
  auto walk = [&](auto&& visit) {
    for (std::size_t i = 0; i < placements.size(); ++i) {
      std::size_t l = segment(placements[i].firstFrame) + leaves_;
      std::size_t r = segment(std::int64_t{placements[i].lastFrame} + 1) + leaves_;
      for (; l < r; l /= 2, r /= 2) {
        if (l & 1) visit(l++, static_cast<int>(i));
        if (r & 1) visit(--r, static_cast<int>(i));
      }
    }
  };
  walk([&](std::size_t node, int) { ++count[node]; });
  nodeStart_.assign(2 * leaves_ + 1, 0);
  for (std::size_t n = 0; n < 2 * leaves_; ++n)
    nodeStart_[n + 1] = nodeStart_[n] + count[n];
  members_.resize(nodeStart_.back());
  std::vector<std::size_t> fill(nodeStart_.begin(), nodeStart_.end() - 1);
  walk([&](std::size_t node, int i) { members_[fill[node]++] = i; });
}

std::vector<int> FrameIndex::on(int frame) const {
  std::vector<int> out;
  if (bounds_.empty() || frame < bounds_.front() || frame >= bounds_.back()) return out;
  auto leaf =
      static_cast<std::size_t>(std::upper_bound(bounds_.begin(), bounds_.end(), frame) - bounds_.begin() - 1);
  for (std::size_t node = leaf + leaves_; node >= 1; node /= 2)
    out.insert(out.end(), members_.begin() + nodeStart_[node], members_.begin() + nodeStart_[node + 1]);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
