#pragma once

#include "platform/display.h"

namespace book {

// Binds the narrated pages, the word button and the timed clips to their symbols.
void registerPages(platform::ComponentRegistry& registry);

}  // namespace book
