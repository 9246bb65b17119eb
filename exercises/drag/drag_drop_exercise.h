#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "exercises/drag/drag_table.h"
#include "exercises/drag/drag_target_table.h"
#include "exercises/drag/engine_exercise.h"

namespace book {

// A drag-and-drop exercise: the pupil drags the items onto targets and checks. In singleTarget and
// alternativeTargets modes the items drag through the engine and a check sends the wrong ones home; in
// targetTable mode they drag through the table of accepted targets, every check locks the right ones
// and Again acts on a press and leaves open panels open.
class DragDropExercise : public EngineExercise {
 public:
  DragDropExercise(platform::Clip& clip, const DragRow& row);

  const DragRow& row() const { return row_; }
  // The engine (singleTarget and alternativeTargets) or the table (targetTable); the other is unused.
  const TargetTable& table() const { return table_; }
  // Whether a target is taken exactly when an item at rest names it; empty while that holds.
  std::string breach() const;

  // singleTarget and alternativeTargets: Check; every mode: Again.
  void checkWords(const platform::PointerInfo& e) override;
  void playAgain(const platform::PointerInfo& e) override;

 protected:
  void startUp() override;

 private:
  void init();
  bool judgeItem(std::size_t i) const;

  // singleTarget and alternativeTargets.
  void checkPostions();
  // targetTable.
  void checkAnswer(const platform::PointerInfo& e);

  const DragRow& row_;
  TargetTable table_;
  bool flagDrag_ = false;
  int flagAllRight_ = 0;
};

// "singleTarget", "alternativeTargets", "targetTable".
const char* modeName(DragMode mode);

}  // namespace book
