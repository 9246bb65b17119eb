/*
 * Judges dragged items along one of two paths, chosen by the row's mode. In targetTable mode the
 * table places and judges the items, and checkAnswer compares its count with the number needed. In
 * the other modes startUp fills the engine, checkWords sends the misses home, and playAgain undoes
 * the round and runs the set-up again.
 */
#include "exercises/drag/drag_drop_exercise.h"

#include <algorithm>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

const char* modeName(DragMode mode) {
  switch (mode) {
    case DragMode::singleTarget:
      return "singleTarget";
    case DragMode::alternativeTargets:
      return "alternativeTargets";
    case DragMode::targetTable:
      return "targetTable";
  }
  return "";
}

DragDropExercise::DragDropExercise(Clip& clip, const DragRow& row)
    : EngineExercise(clip, std::string("DragDropExercise ") + modeName(row.mode), row.basics,
                     dragOptions(row)),
      row_(row),
      table_(clip, row) {}

void DragDropExercise::startUp() {
  flagDrag_ = false;
  if (row_.mode == DragMode::targetTable) {
    table_.setLists();
    table_.init();
    arm(checkBtn(), this, &DragDropExercise::checkAnswer);
    // Named through EngineExercise, the handler still reaches the playAgain below, by virtual
    // dispatch.
    arm<EngineExercise>(againBtn(), this, &EngineExercise::playAgain, PointerEvent::Press);
    return;
  }
  std::vector<std::string> items, targets;
  for (int n : row_.DragArr)
    items.push_back(itemName(n));
  for (int n : row_.DropArr)
    targets.push_back(targetName(n));
  // Must come before init, whose set-up goes over the items listed here.
  engine_.setLists(items, targets);
  init();
}

void DragDropExercise::init() {
  engine_.setUp();
}

bool DragDropExercise::judgeItem(std::size_t i) const {
  return engine_.onAccepted(i, row_.DropArr, row_.acceptedRows);
}

void DragDropExercise::checkWords(const PointerInfo&) {
  flagDrag_ = true;
  // Capped so that the loops stay inside the list: a row that judges 5 items with only 4 listed
  // judges 4.
  const std::size_t judged = std::min(judgedCount(row_), engine_.itemCount());
  const bool placedFrame = row_.placedFrame != PlacedFrame::Off;
  for (std::size_t i = 0; i < judged; ++i) {
    // An item the artwork lacks is passed over; judged, it would fail every check.
    if (!engine_.itemClip(i) || judgeItem(i)) continue;
    engine_.sendHomeFreeing(i);
    if (row_.placedFrame == PlacedFrame::AtMiss) engine_.showFrame(i, 1);
    flagDrag_ = false;
  }
  if (!flagDrag_) {
    if (row_.mode == DragMode::singleTarget && placedFrame) {
      for (std::size_t i = 0; i < judged; ++i) {
        if (!judgeItem(i)) engine_.showFrame(i, 1);
      }
    }
    checkPostions();
    return;
  }
  showRight();
}

void DragDropExercise::checkPostions() {
  showWrong();
  // With 6 items of which 4 are judged, items 4 and 5 go back to their home points.
  if (row_.unjudgedHomeAtWrong) {
    // The unjudged items only move: they keep their dropObj and frame.
    for (std::size_t i = judgedCount(row_); i < engine_.itemCount(); ++i) {
      const DragItem& item = engine_.item(i);
      if (Clip* c = engine_.itemClip(i)) c->setPosition(item.xPos, item.yPos);
    }
  }
}

void DragDropExercise::checkAnswer(const PointerInfo&) {
  flagAllRight_ = 0;
  int count = table_.judge();
  // With 8 items and an undefCount of 2, a count of 6 is enough.
  if (count >= static_cast<int>(table_.itemCount()) - table_.undefCount()) {
    showRightPanel();
    flagAllRight_ = 1;
  }
  if (flagAllRight_ != 1) showWrong();
}

void DragDropExercise::playAgain(const PointerInfo&) {
  if (row_.mode == DragMode::targetTable) {
    table_.sendAllHome();
    arm(checkBtn(), this, &DragDropExercise::checkAnswer);
    return;
  }
  disarm<EngineExercise>(againBtn(), this, &EngineExercise::playAgain);
  detachCheck();
  for (std::size_t i = 0; i < engine_.itemCount(); ++i) {
    if (row_.placedFrame != PlacedFrame::Off) engine_.showFrame(i, 1);
    // Items must be home before init at the end, because the set-up takes each item's home point
    // from where it stands; one left on a target would get that spot as its new home.
    engine_.sendHomeFreeing(i);
    if (std::optional<std::size_t> own = engine_.ownTarget(i)) engine_.setFree(*own, true);
    engine_.unlock(i);
  }
  closePanels();
  // Back to 1, so the next wrong check counts as the first again.
  resetCounter();
  init();
}

std::string DragDropExercise::breach() const {
  return row_.mode == DragMode::targetTable ? table_.breach() : engine_.breach();
}

}  // namespace book
