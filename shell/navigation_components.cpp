/*
 * Binds navigation symbol names to factories, each building the component that belongs to the clip
 * it is given. Part menus, lesson pagers and sub-pagers come from tables, so a new row there is
 * bound without a change here.
 */
#include <memory>

#include "shell/book.h"
#include "shell/container.h"
#include "shell/lesson_pager.h"
#include "shell/sub_pager.h"
#include "shell/unit_viewer.h"

namespace book {

void registerNavigation(platform::ComponentRegistry& registry) {
  using platform::Clip;
  registry.bind("Pellory1Vk45_7", [](Clip& clip) { return std::make_unique<ShellContainer>(clip); });
  registry.bind("Pellory1Vk44_8", [](Clip& clip) { return std::make_unique<UnitMenu>(clip); });
  registry.bind("Book_data0", [](Clip& clip) { return std::make_unique<Book_data0>(clip); });
  for (const PartMenuRow& row : kPartMenus) {
    // The lambda and the component it makes both keep a reference to the row, which works because
    // the tables have static storage; a loop over copies would leave them dangling.
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<PartMenu>(clip, row); });
  }
  for (const LessonPagerRow& row : kLessonPagers) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<LessonPager>(clip, row); });
  }
  for (const SubPagerRow& row : kSubPagers) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<SubPager>(clip, row); });
  }
}

}  // namespace book
