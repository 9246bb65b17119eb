/*
 * Accepts an address only if it has an http or https scheme, no spaces or control characters, and
 * a host that is not empty. The check is purely textual.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isWebAddress(const std::string& address) {
  std::size_t schemeEnd;
  if (startsWithNoCase(address, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(address, "https://")) {
    schemeEnd = 8;
  } else {
    return false;
  }
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  // The authority runs to the first "/", "?" or "#"; its host is what remains without the user part
  // and the port.
  std::size_t authorityEnd = address.find_first_of("/?#", schemeEnd);
  if (authorityEnd == std::string::npos) authorityEnd = address.size();
  std::string authority = address.substr(schemeEnd, authorityEnd - schemeEnd);
  std::size_t at = authority.rfind('@');
  // "a:b@host:80" leaves "host:80"; without this, the user part's colon would be taken for the
  // port's.
  if (at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    // Brackets hold an IPv6 host, whose colons are not port marks. "[]" has `close` 1 and is
    // refused.
    return close != std::string::npos && close > 1;
  }
  std::size_t colon = authority.find(':');
  return colon != 0 && !authority.empty();
}

}  // namespace platform
