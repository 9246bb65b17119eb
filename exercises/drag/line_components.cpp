// Binds the line exercises to their symbols.
#include <memory>

#include "exercises/drag/line_match_exercise.h"
#include "exercises/drag/line_table.h"
#include "shell/book.h"

namespace book {

void registerLineExercises(platform::ComponentRegistry& registry) {
  for (const LineMatchRow& row : lineMatchTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& clip) { return std::make_unique<LineMatchExercise>(clip, row); });
  }
}

}  // namespace book
