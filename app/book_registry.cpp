/*
 * Passes the same registry to the shell, the pages and both exercise groups in turn; only the
 * shell also takes a value from the settings.
 */
#include "app/book_registry.h"

#include "exercises/choice/choice_components.h"
#include "exercises/drag/drag_components.h"
#include "pages/page_components.h"
#include "shell/shell_components.h"

namespace book {

void registerBook(platform::ComponentRegistry& registry, const BookSettings& settings) {
  registerShell(registry, settings.publisherAddress);
  registerPages(registry);
  registerChoiceExercises(registry);
  registerDragExercises(registry);
}

}  // namespace book
