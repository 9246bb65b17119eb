#include "shell/book.h"

namespace book {

void registerBook(platform::ComponentRegistry& registry, const BookSettings& settings) {
  registerShell(registry, settings);
  registerNavigation(registry);
  registerPages(registry);
}

}  // namespace book
