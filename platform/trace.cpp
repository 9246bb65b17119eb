#include "platform/trace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace platform {

TraceSink stderrTrace() {
  return [](const std::string& line) {
    // One write per line keeps lines from the decoder thread and the main thread whole.
    std::string out = line + '\n';
    while (::write(STDERR_FILENO, out.data(), out.size()) < 0 && errno == EINTR) {
    }
  };
}

std::string forTrace(std::string_view text, std::size_t max) {
  std::string out;
  std::size_t shown = std::min(text.size(), max);
  for (unsigned char c : text.substr(0, shown)) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
  return out;
}

}  // namespace platform
