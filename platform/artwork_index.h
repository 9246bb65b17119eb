#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Placement;

// Which items of a display list stand on a frame, found in time that grows with the items found and
// not with the length of the list or the number of frames: a symbol may place items on tens of
// thousands of frames, and every step of a playing clip asks. Derived from the list when it is read.
class FrameIndex {
 public:
  FrameIndex() = default;
  explicit FrameIndex(const std::vector<Placement>& placements);
  // The indices of the placements standing on `frame`, in display-list order.
  std::vector<int> on(int frame) const;
  // The number of placements it was made from.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Derived data: two symbols with equal display lists are equal whatever their indexes.
  friend bool operator==(const FrameIndex&, const FrameIndex&) { return true; }

 private:
  std::size_t size_ = 0;
  std::size_t leaves_ = 0;  // a power of two, at least the number of segments
  std::vector<std::int64_t>
      bounds_;  // where the placed items change: segment j is [bounds_[j], bounds_[j+1])
  std::vector<std::size_t> nodeStart_;  // into members_, for each node of the segment tree, and one more
  std::vector<int> members_;
};

}  // namespace platform
