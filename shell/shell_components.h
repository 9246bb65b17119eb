#pragma once

#include <string>

#include "platform/display.h"

namespace book {

// Binds the shell's components to their symbols: the main screen, the intro, the publisher link (which
// opens `publisherAddress`), the unit menu and container, the unit viewer, the part menus, the lesson
// pagers and sub-pagers, and the feedback panels that the exercises show.
void registerShell(platform::ComponentRegistry& registry, std::string publisherAddress);

}  // namespace book
