/*
 * Walks the two exercise tables and binds each row's symbol to a factory that builds the exercise
 * for a clip with that row.
 */
#include "exercises/drag/drag_components.h"

#include <memory>

#include "exercises/drag/drag_drop_exercise.h"
#include "exercises/drag/drag_table.h"
#include "exercises/drag/line_match_exercise.h"
#include "exercises/drag/line_table.h"

namespace book {

void registerDragExercises(platform::ComponentRegistry& registry) {
  for (const DragRow& row : dragTable()) {
    // The factory holds the row by reference, so the row must outlive the binding.
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<DragDropExercise>(c, row); });
  }
  for (const LineMatchRow& row : lineMatchTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& clip) { return std::make_unique<LineMatchExercise>(clip, row); });
  }
}

}  // namespace book
