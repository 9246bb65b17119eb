#include "app/settings.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/host.h"

namespace book {

BookSettings parseSettings(std::string_view text, const std::string& name, const platform::TraceSink& trace) {
  BookSettings settings;
  nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    trace("settings: " + name + " is not a JSON object; the defaults are used");
    return settings;
  }
  if (auto it = json.find("publisherAddress"); it != json.end()) {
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
  return parseSettings(*file.text, path, trace);
}

}  // namespace book
