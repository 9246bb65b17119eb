/*
 * Turns a small JSON file into settings that are usable whatever the file holds. readSettings
 * fetches the text and parseSettings starts from the defaults, replacing the address only once it
 * has passed each check. Problems go to the trace sink alone, so the returned value does not tell
 * a default from a value that was read.
 */
#include "app/settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/host.h"

namespace book {

namespace {

constexpr const char* kKnownKey = "publisherAddress";

// Where the byte at `offset` (counted from 0) stands in `text`: its line and its column in characters,
// both counted from 1.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xc0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The keys that the book does not know, as a line names them: the first few and how many more.
std::string unknownKeys(const nlohmann::json& json, std::size_t& unknown) {
  constexpr std::size_t kNamesShown = 240;  // bytes of names, after which the rest are only counted
  std::string names;
  std::size_t named = 0;
  unknown = 0;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() == kKnownKey) continue;
    ++unknown;
    const std::string key = platform::forTrace(it.key(), 60);
    // The 4 covers two quotes and the separator: after 200 bytes a 36-byte key still fits, a
    // 37-byte one does not. The loop goes on past a key that does not fit, so the count stays
    // complete and a shorter key may still be named.
    if (names.size() + key.size() + 4 > kNamesShown) continue;
    if (!names.empty()) names += ", ";
    names.append("\"").append(key).append("\"");
    ++named;
  }
  if (named < unknown) names += " and " + std::to_string(unknown - named) + " more";
  return names;
}

}  // namespace

BookSettings parseSettings(std::string_view text, const std::string& name, const platform::TraceSink& trace) {
  BookSettings settings;
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts the byte it stopped at from 1.
    trace("settings: " + name + " is not valid JSON (at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) +
          "); the defaults are used");
    return settings;
  } catch (const nlohmann::json::exception& e) {
    trace("settings: " + name + " is not valid JSON (" + platform::forTrace(e.what(), 160) +
          "); the defaults are used");
    return settings;
  }
  // Valid JSON such as [] or 3 stops here; unknownKeys calls key(), which throws on an array's
  // iterator.
  if (!json.is_object()) {
    trace("settings: " + name + " is not a JSON object; the defaults are used");
    return settings;
  }
  std::size_t unknown = 0;
  // The call sets `unknown` before the condition reads it.
  if (std::string keys = unknownKeys(json, unknown); unknown > 0) {
    trace("settings: " + keys + " in " + name + (unknown == 1 ? " is not a setting" : " are not settings") +
          " of the book and " + (unknown == 1 ? "is" : "are") + " ignored (the book knows only \"" +
          kKnownKey + "\")");
  }
  if (auto it = json.find(kKnownKey); it != json.end()) {
    // Null when the value is not a string, so each later use tests the pointer first.
    const std::string* address = it->get_ptr<const std::string*>();
    std::string why;
    if (address && address->size() > platform::kLongestWebAddress) {
      why = "is longer than " + std::to_string(platform::kLongestWebAddress) + " characters";
    } else if (!address || !platform::isWebAddress(*address)) {
      why = "is not an http or https address";
    }
    if (why.empty()) {
      settings.publisherAddress = *address;
    } else {
      std::string shown = address ? " (\"" + platform::forTrace(*address) + "\")" : "";
      // The address still holds its default here, which is what the message shows.
      trace("settings: \"publisherAddress\" in " + name + shown + " " + why + "; " +
            settings.publisherAddress + " is used");
    }
  }
  return settings;
}

BookSettings readSettings(const std::string& path, const platform::TraceSink& trace) {
  platform::FileText file = platform::readRegularFile(path, kLargestSettingsFile);
  if (!file.text) {
    if (file.missing) return {};
    trace("settings: cannot read " + path + " (" + file.error + "); the defaults are used");
    return {};
  }
  // The path serves as the name in messages.
  return parseSettings(*file.text, path, trace);
}

}  // namespace book
