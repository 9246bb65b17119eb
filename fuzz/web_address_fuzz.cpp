// The web-address check and the trace form of a value, on any bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string address(reinterpret_cast<const char*>(data), size);
  bool web = platform::isWebAddress(address);
  // A web address is one argument on one line: no spaces, no control characters.
  if (web && address.find_first_of(std::string(" \t\r\n\0", 5)) != std::string::npos) std::abort();
  std::string shown = platform::forTrace(address, 64);
  for (unsigned char c : shown) {
    if (c < 0x20) std::abort();
  }
  if (shown.size() > 64 * 4 + 40) std::abort();
  return 0;
}
