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
  std::size_t shown = 0;
  for (; shown < text.size(); ++shown) {
    const unsigned char c = static_cast<unsigned char>(text[shown]);
    const bool control = c < 0x20 || c == 0x7f;
    if (out.size() + (control ? 4 : 1) > max) break;
    if (control) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (shown < text.size()) {
    // A character of several bytes is shown whole or not at all: a cut inside one steps back over its
    // lead byte and the (at most three) continuation bytes already shown.
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80; };
    if (continuation(shown)) {
      for (int back = 0; back < 3 && shown > 0 && continuation(shown - 1); ++back) {
        --shown;
        out.pop_back();
      }
      if (shown > 0 && static_cast<unsigned char>(text[shown - 1]) >= 0xc0) {
        --shown;
        out.pop_back();
      }
    }
    out += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

}  // namespace platform
