#pragma once

#include "platform/display.h"

namespace book {

// Binds the drag-and-drop and the line-matching exercises to their symbols.
void registerDragExercises(platform::ComponentRegistry& registry);

}  // namespace book
