// Binds the line exercises to their symbols.
#include "shell/book.h"

namespace book {

void registerLineExercises(platform::ComponentRegistry& registry) {}

}  // namespace book
