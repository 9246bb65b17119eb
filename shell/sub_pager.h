#pragma once

#include <span>
#include <string_view>

#include "shell/lesson_pager.h"
#include "shell/unit_part.h"

namespace book {

// One sub-pager symbol: the lesson whose artwork holds it, its click, and whether next cuts what plays.
struct SubPagerRow {
  std::string_view symbol;
  UnitPart part;
  std::string_view clickFile;
  bool nextStopsFirst;
};

std::span<const SubPagerRow> subPagerTable();

// A small page turner inside a lesson page: arrows only, a one-shot click at every turn, and a stop of
// every sound whenever it shows its frame 1 (at its making too). Pages on it read its frame.
class SubPager : public PageTurner {
 public:
  SubPager(platform::Clip& clip, const SubPagerRow& row);

  void initi();
  void nextFun(const platform::PointerInfo& e);
  void backFun(const platform::PointerInfo& e);

  const SubPagerRow& row() const { return row_; }

 private:
  void start();

  const SubPagerRow& row_;
};

}  // namespace book
