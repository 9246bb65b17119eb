#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "exercises/drag/drag_engine.h"
#include "exercises/drag/drag_table.h"
#include "platform/display.h"

// The dragging of the target-table exercise: every item has a column of accepted targets in a table of
// rows, and a release may land on any free target of the whole table. It drags as the engine does
// (grab offset, release anywhere, snap to the target's origin, home at a miss) but raises the pressed
// item above every other child and keeps its own free flag, Blank.
namespace book {

struct TableTarget {
  platform::Weak<platform::Clip> clip;  // empty where the artwork lacks the target
  bool Blank = true;                    // free
};

class TargetTable {
 public:
  TargetTable(platform::Clip& exercise, const DragRow& row);
  TargetTable(const TargetTable&) = delete;
  TargetTable& operator=(const TargetTable&) = delete;

  // Looks up dragArr and the table dropArr by name; a missing child is traced and left out.
  void setLists();
  // The set-up: undefCount, the item labels, each item's home and press, every target free.
  void init();
  // Judges every item against its column where it lies: a right item is locked where it lies, a wrong
  // one sent home (its target freed) and unlocked. Returns how many are right.
  int judge();
  // Every item home and unlocked, every target free.
  void sendAllHome();

  std::size_t itemCount() const { return dragArr_.size(); }
  const DragItem& item(std::size_t c) const { return dragArr_[c]; }
  std::size_t targetCount() const { return targets_.size(); }
  const TableTarget& target(std::size_t t) const { return targets_[t]; }
  // The target in row r of column c; none for a cell without one.
  std::optional<std::size_t> cell(std::size_t r, std::size_t c) const;
  int col() const { return col_; }
  int row() const { return rowCount_; }
  int undefCount() const { return undefCount_; }
  bool flag() const { return flag_; }
  bool dragging() const { return dragging_; }
  // The free-flag rule of the engine, for Blank.
  std::string breach() const;

 private:
  void dragObj(const platform::PointerInfo& e);
  void dropObj(const platform::PointerInfo& e);
  void dropArrBlankTrue();
  bool overlaps(std::size_t item, std::size_t target) const;
  void setFree(std::size_t target, bool free) { targets_[target].Blank = free; }

  platform::Clip& exercise_;
  const DragRow& row_;
  std::vector<DragItem> dragArr_;
  std::vector<TableTarget> targets_;
  std::vector<std::vector<std::optional<std::size_t>>> dropArr_;  // [row][column]
  std::vector<int> dropNumbers_;                                  // the number of each target
  // Item labels by position; the exercise gives none, so every item keeps its artwork's text.
  std::vector<std::string> dragTxtArr_;
  int col_ = 0;
  int rowCount_ = 0;
  int undefCount_ = 0;
  std::optional<std::size_t> currentObj_;
  bool flag_ = true;
  bool dragging_ = false;

  friend struct TableCells;
};

}  // namespace book
