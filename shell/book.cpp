/*
 * Registers the components of every book section in one registry; only the shell's registration
 * takes the settings.
 */
#include "shell/book.h"

namespace book {

void registerBook(platform::ComponentRegistry& registry, const BookSettings& settings) {
  registerShell(registry, settings);
  registerNavigation(registry);
  registerPages(registry);
  registerChoiceExercises(registry);
  registerDragExercises(registry);
  registerLineExercises(registry);
}

}  // namespace book
