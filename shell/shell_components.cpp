/*
 * Binds the shell's artwork symbols to factories, each of which makes the component for a clip it
 * is handed. Six symbols are named directly; the menus, pagers and panels are bound from their
 * tables, one factory per row, so a new row is bound without a change here.
 */
#include "shell/shell_components.h"

#include <memory>

#include "shell/app_shell.h"
#include "shell/container.h"
#include "shell/feedback_panel.h"
#include "shell/intro.h"
#include "shell/lesson_pager.h"
#include "shell/publisher_link.h"
#include "shell/sub_pager.h"
#include "shell/unit_viewer.h"

namespace book {

void registerShell(platform::ComponentRegistry& registry, std::string publisherAddress) {
  using platform::Clip;
  registry.bind("AppShell", [](Clip& clip) { return std::make_unique<AppShell>(clip); });
  registry.bind("Pellory1Vk43_1", [](Clip& clip) { return std::make_unique<IntroScreen>(clip); });
  // The address moves into the factory once and is copied from there for each link, so a second
  // clip of the symbol gets it whole too.
  registry.bind("Pellory1Vk29_4", [address = std::move(publisherAddress)](Clip& clip) {
    return std::make_unique<PublisherLink>(clip, address);
  });
  registry.bind("Pellory1Vk45_7", [](Clip& clip) { return std::make_unique<ShellContainer>(clip); });
  registry.bind("Pellory1Vk44_8", [](Clip& clip) { return std::make_unique<UnitMenu>(clip); });
  registry.bind("Book_data0", [](Clip& clip) { return std::make_unique<Book_data0>(clip); });
  // `&row` refers to the table's element and not to the loop variable, so the factories stay valid
  // after the loop for as long as the table lives.
  for (const PartMenuRow& row : partMenuTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<PartMenu>(clip, row); });
  }
  for (const LessonPagerRow& row : lessonPagerTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<LessonPager>(clip, row); });
  }
  for (const SubPagerRow& row : subPagerTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<SubPager>(clip, row); });
  }
  // `Good1a` and `Wrong1a` get the same class; the captured row decides the resting frame and the
  // sound.
  for (const PanelRow& row : panelTable()) {
    registry.bind(std::string(row.symbol),
                  [&row](Clip& clip) { return std::make_unique<FeedbackPanel>(clip, row); });
  }
}

}  // namespace book
