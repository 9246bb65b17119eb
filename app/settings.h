#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/audio.h"

// The program's settings: one optional file, settings.json, beside the program. Only the program reads
// it; each layer is handed the values it needs (the shell the publisher's address).
namespace book {

struct BookSettings {
  // The publisher's web site, opened by the publisher link.
  std::string publisherAddress = "https://www.example.com/";
};

// The largest settings file that is read; a real one holds a line or two.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// The optional settings beside the program. A file that is there but cannot be used is reported on one
// line (broken JSON with the line and column where it breaks) and the defaults stand; a value that is
// wrong is reported and its default stands; the keys the book does not know are named on one line and
// ignored. Nothing is said when there is no file.
BookSettings readSettings(const std::string& path, const platform::TraceSink& trace);
// The same for the text of a settings file; `name` is how the file is called in the messages.
BookSettings parseSettings(std::string_view text, const std::string& name, const platform::TraceSink& trace);

}  // namespace book
