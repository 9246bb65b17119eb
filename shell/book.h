#pragma once

#include <string>

#include "platform/display.h"

namespace book {

struct BookSettings {
  // The publisher's web site, opened by the publisher link.
  std::string publisherAddress = "https://www.example.com/";
};

// Binds every component of the book to its symbol.
void registerBook(platform::ComponentRegistry& registry, const BookSettings& settings);

// Each area binds its own components.
void registerShell(platform::ComponentRegistry& registry, const BookSettings& settings);
void registerNavigation(platform::ComponentRegistry& registry);
void registerPages(platform::ComponentRegistry& registry);
void registerChoiceExercises(platform::ComponentRegistry& registry);
void registerDragExercises(platform::ComponentRegistry& registry);
void registerLineExercises(platform::ComponentRegistry& registry);

}  // namespace book
