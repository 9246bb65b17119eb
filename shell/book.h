#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/audio.h"

#include "platform/display.h"

namespace book {

struct BookSettings {
  // The publisher's web site, opened by the publisher link.
  std::string publisherAddress = "https://www.example.com/";
};

// The largest settings file that is read; a real one holds a line or two.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// The optional settings beside the program. A file that is there but cannot be used is reported on one
// line and the defaults stand; a value that is wrong is reported and its default stands. Nothing is said
// when there is no file.
BookSettings readSettings(const std::string& path, const platform::TraceSink& trace);
// The same for the text of a settings file; `name` is how the file is called in the messages.
BookSettings parseSettings(std::string_view text, const std::string& name, const platform::TraceSink& trace);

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
