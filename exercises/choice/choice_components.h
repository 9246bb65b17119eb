#pragma once

#include "platform/display.h"

namespace book {

// Binds the choice, pick-all-that-apply and typing exercises to their symbols.
void registerChoiceExercises(platform::ComponentRegistry& registry);

}  // namespace book
