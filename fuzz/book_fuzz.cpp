// Any artwork the reader takes, built into the running book headless with every component bound: it
// starts, plays for a while and takes a pupil's clicks over the stage without a fault. Missing or odd
// children are the components' to report.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/book_registry.h"
#include "platform/artwork.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::ComponentRegistry* registry = [] {
    auto* r = new platform::ComponentRegistry;
    book::registerBook(*r, book::BookSettings{});
    return r;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::LoadResult loaded = platform::parseLibrary(text, "fuzz-no-folder");
  if (!loaded) return 0;
  const platform::Library& library = *loaded.library;
  platform::Headless book(loaded.library, *registry);
  book.start();
  book.step(3);
  for (int i = 0; i < 9; ++i) {
    platform::Point at{library.stageWidth * (i % 3 + 0.5) / 3, library.stageHeight * (i / 3 + 0.5) / 3};
    book.moveToPoint(at);
    book.clickAt(at);
    book.step(2);
  }
  book.leave();
  book.step(24);
  return 0;
}
