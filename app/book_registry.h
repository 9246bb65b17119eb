#pragma once

#include "app/settings.h"
#include "platform/display.h"

namespace book {

// Binds every component of the book to its symbol: the shell's, the pages' and the exercises', each
// layer through its own register function.
void registerBook(platform::ComponentRegistry& registry, const BookSettings& settings);

}  // namespace book
