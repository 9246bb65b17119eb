// Binds the drag exercises to their symbols.
#include <memory>

#include "exercises/drag/drag_drop_exercise.h"
#include "exercises/drag/drag_table.h"
#include "shell/book.h"

namespace book {

void registerDragExercises(platform::ComponentRegistry& registry) {
  for (const DragRow& row : dragTable()) {
    registry.bind(row.symbol,
                  [&row](platform::Clip& c) { return std::make_unique<DragDropExercise>(c, row); });
  }
}

}  // namespace book
