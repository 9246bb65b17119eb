// The settings reader on any text: the defaults or a checked address, and short lines for what it does
// not take: one for the file or its address, one naming the keys it does not know.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  book::BookSettings settings = book::parseSettings(text, "settings.json", [&](const std::string& line) {
    ++lines;
    if (line.size() > 600 || line.find('\n') != std::string::npos) std::abort();
  });
  const std::string& address = settings.publisherAddress;
  if (lines > 2 || !platform::isWebAddress(address) || address.size() > platform::kLongestWebAddress)
    std::abort();
  return 0;
}
