#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Where one-line debug traces go (stderr in the program, a vector in tests).
using TraceSink = std::function<void(const std::string&)>;
TraceSink stderrTrace();

// A value as a one-line trace shows it: control characters escaped (four bytes each), and cut so that
// what is shown of it takes at most `max` bytes, followed by its full length.
std::string forTrace(std::string_view text, std::size_t max = 200);

}  // namespace platform
