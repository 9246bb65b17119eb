/*
 * Runs the dragging and judging of an exercise whose items each have a column of accepted targets.
 * `setLists` has to come before `init`, which records the homes and hooks up the presses. A press
 * goes to `dragObj`, which frees the item's old target and starts following the pointer; the
 * release goes to `dropObj`, which runs the shared release search through `TableCells`. Target
 * flags and each item's `dropObj` carry the state between these steps, and `judge` and
 * `sendAllHome` reset it.
 */
#include "exercises/drag/drag_target_table.h"

#include <algorithm>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

// Both arguments are kept as references, so the exercise and the row must outlive this object.
TargetTable::TargetTable(Clip& exercise, const DragRow& row) : exercise_(exercise), row_(row) {}

void TargetTable::setLists() {
  dragArr_.clear();
  targets_.clear();
  dropArr_.clear();
  dropNumbers_.clear();
  for (int number : row_.DragArr) {
    DragItem item;
    // An item whose child is missing still gets its entry, with an empty clip, so positions here
    // keep matching the columns of the accepted rows.
    if (Clip* c = exercise_.requireClip(itemName(number))) item.clip = c->weak<Clip>();
    dragArr_.push_back(item);
  }
  col_ = static_cast<int>(dragArr_.size());
  rowCount_ = static_cast<int>(row_.acceptedRows.size());
  for (const std::vector<int>& numbers : row_.acceptedRows) {
    std::vector<std::optional<std::size_t>> cells;
    for (std::size_t c = 0; c < dragArr_.size(); ++c) {
      // A row shorter than the item list is filled up with empty cells, which gives every row the
      // same width.
      if (c >= numbers.size()) {
        cells.emplace_back();
        continue;
      }
      int number = numbers[c];
      // A number met before reuses its target, so all cells naming it share one free flag. The
      // sorting table has 72 cells but only 12 targets.
      auto known = std::find(dropNumbers_.begin(), dropNumbers_.end(), number);
      if (known != dropNumbers_.end()) {
        cells.emplace_back(known - dropNumbers_.begin());
        continue;
      }
      // "undef" names no child: it marks an item that has no right place.
      Clip* t = number == kUndef ? nullptr : exercise_.requireClip(targetName(number));
      TableTarget target;
      if (t) target.clip = t->weak<Clip>();
      // Pushed in step with `targets_`: the same index must give a target and its number.
      dropNumbers_.push_back(number);
      targets_.push_back(target);
      cells.emplace_back(targets_.size() - 1);
    }
    dropArr_.push_back(std::move(cells));
  }
}

std::optional<std::size_t> TargetTable::cell(std::size_t r, std::size_t c) const {
  if (r >= dropArr_.size() || c >= dropArr_[r].size()) return std::nullopt;
  return dropArr_[r][c];
}

void TargetTable::init() {
  undefCount_ = 0;
  for (std::size_t c = 0; c < dragArr_.size(); ++c) {
    // Only row 0 decides whether an item counts as having no right place.
    std::optional<std::size_t> first = cell(0, c);
    if (first && dropNumbers_[*first] == kUndef) ++undefCount_;
  }
  for (std::size_t c = 0; c < dragTxtArr_.size() && c < dragArr_.size(); ++c) {
    Clip* item = dragArr_[c].clip.get();
    platform::TextItem* label = item ? item->requireText("inPut") : nullptr;
    if (label) label->setText(dragTxtArr_[c]);
  }
  for (DragItem& item : dragArr_) {
    Clip* c = item.clip.get();
    if (!c) continue;
    // Home is wherever the item stands at this moment, so calling this while an item lies
    // elsewhere would make that spot its home.
    item.xPos = c->x();
    item.yPos = c->y();
    // Owned by the exercise, which holds this table: the handler ends with it.
    c->on(PointerEvent::Press, this, &TargetTable::dragObj, exercise_);
    c->setChildrenTakePointer(false);
    c->setHandCursor(true);
  }
  dropArrBlankTrue();
}

void TargetTable::dropArrBlankTrue() {
  for (std::size_t c = 0; c < static_cast<std::size_t>(col_); ++c) {
    for (std::size_t r = 0; r < dropArr_.size(); ++r) {
      if (std::optional<std::size_t> t = cell(r, c)) setFree(*t, true);
    }
  }
}

void TargetTable::dragObj(const PointerInfo& e) {
  // One item at a time: a second press during a drag would replace `currentObj_` and leave the
  // first item without its release.
  if (dragging_) return;
  std::optional<std::size_t> pressed;
  for (std::size_t c = 0; c < dragArr_.size(); ++c) {
    if (e.handlerItem && dragArr_[c].clip.get() == e.handlerItem) pressed = c;
  }
  if (!pressed) return;
  Clip& item = *dragArr_[*pressed].clip.get();
  currentObj_ = pressed;
  exercise_.bringToTop(item);
  startFollowing(exercise_, item, platform::handlerKey(this, &TargetTable::dropObj),
                 [this](const PointerInfo& r) { dropObj(r); });
  dragging_ = true;
  // Freed at the press so that the item can be dropped back on the target it came from; `takes`
  // refuses a target that is not free.
  if (std::optional<std::size_t> on = dragArr_[*pressed].dropObj) setFree(*on, true);
}

// The table as cells of the release search, column by column and in each column from row 0 down.
struct TableCells {
  TargetTable& table;
  std::size_t item;

  std::size_t rows() const { return table.dropArr_.size(); }
  std::size_t size() const { return rows() * table.dragArr_.size(); }
  // With six rows, n = 45 is column 7 (45 / 6) and row 3 (45 % 6). The division needs at least one
  // row, which `dropObj` checks before searching.
  std::optional<std::size_t> at(std::size_t n) const { return table.cell(n % rows(), n / rows()); }
  // Dereferences without a test, because the search asks for a target only after `takes` has found
  // the cell filled.
  std::size_t target(std::size_t n) const { return *at(n); }
  bool takes(std::size_t n) const {
    std::optional<std::size_t> t = at(n);
    return t && table.targets_[*t].Blank && table.overlaps(item, *t);
  }
  // `takes` has already shown through `overlaps` that both clips exist. Moving the item changes
  // what later cells are tested against, and clearing the flag keeps the same target from taking
  // it again in another cell.
  void snap(std::size_t n) {
    std::size_t t = *at(n);
    const Clip& to = *table.targets_[t].clip.get();
    table.setFree(t, false);
    table.dragArr_[item].clip->setPosition(to.x(), to.y());
    table.flag_ = true;
    table.dragArr_[item].dropObj = t;
  }
  void free(std::size_t t) { table.setFree(t, true); }
};

void TargetTable::dropObj(const PointerInfo&) {
  stopFollowing(exercise_, platform::handlerKey(this, &TargetTable::dropObj));
  dragging_ = false;
  // Cleared before the search and set by `snap`, so afterwards it tells a landing from a miss.
  flag_ = false;
  if (!currentObj_ || !dragArr_[*currentObj_].clip) return;
  DragItem& item = dragArr_[*currentObj_];
  if (!dropArr_.empty()) {
    TableCells cells{*this, *currentObj_};
    releaseSearch(cells);
  }
  if (!flag_) {
    if (item.dropObj) setFree(*item.dropObj, true);
    sendHome(item);
  }
}

int TargetTable::judge() {
  int count = 0;
  for (std::size_t c = 0; c < dragArr_.size(); ++c) {
    DragItem& item = dragArr_[c];
    Clip* clip = item.clip.get();
    if (!clip) continue;
    bool right = false;
    for (std::size_t r = 0; r < dropArr_.size() && !right; ++r) {
      std::optional<std::size_t> t = cell(r, c);
      // Judged by where the boxes lie, not by `dropObj`: touching any accepted target of its own
      // column is enough, even if the item snapped to a neighbouring one.
      right = t && overlaps(c, *t);
    }
    if (right) {
      ++count;
      clip->setTakesPointer(false);
      continue;
    }
    if (item.dropObj) setFree(*item.dropObj, true);
    sendHome(item);
    clip->setTakesPointer(true);
  }
  return count;
}

void TargetTable::sendAllHome() {
  for (DragItem& item : dragArr_) {
    sendHome(item);
    if (Clip* c = item.clip.get()) c->setTakesPointer(true);
  }
  // Every target stands in at least one cell, so walking the table frees them all without looking
  // at the items.
  dropArrBlankTrue();
}

bool TargetTable::overlaps(std::size_t item, std::size_t target) const {
  const Clip* a = dragArr_[item].clip.get();
  const Clip* b = targets_[target].clip.get();
  // A target without a clip overlaps nothing, so neither "undef" nor a missing child can take an
  // item or make it right.
  return a && b && a->overlaps(*b);
}

std::string TargetTable::breach() const {
  return freeFlagBreach(
      dragArr_, targets_.size(), [this](std::size_t t) { return targets_[t].Blank; },
      [this](std::size_t c) { return !(dragging_ && currentObj_ == c); });
}

}  // namespace book
