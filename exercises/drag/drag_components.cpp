// Binds the drag exercises to their symbols.
#include "shell/book.h"

namespace book {

void registerDragExercises(platform::ComponentRegistry& registry) {}

}  // namespace book
