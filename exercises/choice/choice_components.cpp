// Binds the choice exercises to their symbols.
#include "shell/book.h"

namespace book {

void registerChoiceExercises(platform::ComponentRegistry& registry) {}

}  // namespace book
