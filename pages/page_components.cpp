/*
 * Ties the artwork symbols of the page tables to factories that build the matching component for a
 * clip.
 */
#include "pages/page_components.h"

#include <memory>

#include "pages/auto_rewind_clip.h"
#include "pages/narrated_page.h"
#include "pages/narrated_word.h"
#include "pages/page_table.h"

namespace book {

void registerPages(platform::ComponentRegistry& registry) {
  for (const PageRow& row : pageTable()) {
    // The lambda keeps a reference to the table's own row, not to a loop copy, so the row must
    // outlive the registry and the pages made from it.
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<NarratedPage>(c, row); });
  }
  registry.bind(NarratedWord::kSymbol, [](platform::Clip& c) { return std::make_unique<NarratedWord>(c); });
  for (const AutoRewindRow& row : autoRewindTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](platform::Clip& c) { return std::make_unique<AutoRewindClip>(c, row); });
  }
}

}  // namespace book
