#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "exercises/common/exercise_base.h"
#include "exercises/drag/drag_engine.h"
#include "exercises/drag/drag_table.h"
#include "exercises/drag/drag_target_table.h"

namespace book {

// A drag-and-drop exercise: the pupil drags the items onto targets and checks. In singleTarget and
// alternativeTargets modes the items drag through the engine and a check sends the wrong ones home; in
// targetTable mode they drag through the table of accepted targets, every check locks the right ones
// and Again acts on a press and leaves open panels open.
class DragDropExercise : public ExerciseBase, private DragClient {
 public:
  DragDropExercise(platform::Clip& clip, const DragRow& row);

  const DragRow& row() const { return row_; }
  // The engine (singleTarget and alternativeTargets) or the table (targetTable); the other is unused.
  const DragEngine& engine() const { return engine_; }
  const TargetTable& table() const { return table_; }
  // Whether a target is taken exactly when an item at rest names it; empty while that holds.
  std::string breach() const;

 protected:
  void startUp() override;

 private:
  void init();
  bool judgeItem(std::size_t i) const;

  // singleTarget and alternativeTargets.
  void checkWords(const platform::PointerInfo& e);
  void checkPostions();
  // targetTable.
  void checkAnswer(const platform::PointerInfo& e);
  void removefeedBack(const platform::PointerInfo& e);
  void playAgain(const platform::PointerInfo& e);

  void armCheck() override;
  void armAgain() override;

  const DragRow& row_;
  DragEngine engine_;
  TargetTable table_;
  bool flagDrag_ = false;
  int flagAllRight_ = 0;
};

// "singleTarget", "alternativeTargets", "targetTable".
const char* modeName(DragMode mode);

}  // namespace book
