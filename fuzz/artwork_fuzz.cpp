// The artwork reader on any text: a library or a message, and a library read back from what the writer
// makes of it is the same library.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/artwork.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::LoadResult loaded = platform::parseLibrary(text, "fuzz-no-folder");
  if (!loaded) {
    if (loaded.error.empty()) std::abort();
    return 0;
  }
  platform::LoadResult again =
      platform::parseLibrary(platform::writeLibrary(*loaded.library), "fuzz-no-folder");
  if (!again || !(*again.library == *loaded.library)) {
    std::fprintf(stderr, "written library reads back different: %s\n", again.error.c_str());
    std::abort();
  }
  return 0;
}
