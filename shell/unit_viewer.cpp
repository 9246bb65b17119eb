/*
 * Runs an opened unit in two layers. Book_data0 reads the chosen unit from the unit menu beside
 * it, shows and speaks the title, then creates that unit's part menu as its bottom child. PartMenu
 * turns a press on a part button into a new lesson pager, a frame change and a spoken part title.
 * A new pager is owned by made_ until the clip takes it, while loader_ only refers to it weakly.
 */
#include "shell/unit_viewer.h"

#include <utility>

#include "platform/runtime.h"
#include "shell/container.h"
#include "shell/hover_button.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

// Rows must stay in unit order, because Book_data0 picks a symbol by index: unit 3 is row 2.
// PartMenu copies only the first unitNum topics, so the second entry of a one-part unit is not
// used.
constexpr PartMenuRow kPartMenus[] = {
    {.symbol = "Tab1_1", .unit = 1, .unitNum = 2, .allTopics = {"Unit1_A", "Unit1_B"}},
    {.symbol = "Tab2_1", .unit = 2, .unitNum = 1, .allTopics = {"Unit2_A", ""}},
    {.symbol = "Tab3_1", .unit = 3, .unitNum = 2, .allTopics = {"Unit3_A", "Unit3_B"}},
    {.symbol = "Tab4_1", .unit = 4, .unitNum = 1, .allTopics = {"Unit4_A", ""}},
};

}  // namespace

std::span<const PartMenuRow> partMenuTable() {
  return kPartMenus;
}

// --------------------------------------------------------------------------------------- Book_data0

Book_data0::Book_data0(Clip& clip) : Component(clip), myChannel(clip.runtime().audio()) {
  clip.setFrameAction(1, [this] {
    this->clip().stop();
    allUnitsTitle = {"Life Science", "Science and Technology", "Physical Science", "Environmental Science"};
    allTopics.clear();
    for (const PartMenuRow& row : partMenuTable())
      allTopics.emplace_back(row.symbol);
    init();
  });
}

void Book_data0::init() {
  // The stop comes before the title bar changes: nothing is heard between it and the unit title.
  runtime().audio().stopAll();
  Clip* holder = clip().parent();
  Clip* index = holder ? holder->requireClip("index") : nullptr;
  UnitMenu* menu = index ? index->componentAs<UnitMenu>() : nullptr;
  int unit = menu ? menu->currentClickedUnitNum : 0;
  // A missing parent, index clip or menu leaves unit at 0 and ends here too, with sounds already
  // stopped but title and part menu untouched. Units 1 to 4 become ii 0 to 3, which indexes both
  // lists.
  if (unit < 1 || unit > static_cast<int>(allUnitsTitle.size())) {
    runtime().trace("unit viewer: no unit chosen in the unit menu (unit " + std::to_string(unit) + ")");
    return;
  }
  ii = unit - 1;
  if (Clip* titel = clip().requireClip("titel")) {
    if (platform::TextItem* number = titel->requireText("numMainTitle"))
      number->setText(std::to_string(ii + 1));
    if (platform::TextItem* title = titel->requireText("mainTitle")) title->setText(allUnitsTitle[ii]);
  }
  loadSound();
  platform::Owned<Clip> partMenu = runtime().create(allTopics[ii]);
  if (!partMenu) return;
  partMenu->setName("loader");
  // The weak reference is taken before the move, while partMenu still owns the clip.
  loader_ = partMenu->weak<Clip>();
  clip().insertChild(std::move(partMenu), 0);
}

void Book_data0::loadSound() {
  myChannel.playOwn(std::string(kUnitTitleFolder) + "btn" + std::to_string(ii + 1) + ".mp3");
}

// ----------------------------------------------------------------------------------------- PartMenu

std::string PartMenuRow::titleFile(int partNumber) const {
  return part(0).partAFolder() + "part" + std::to_string(partNumber) + ".mp3";
}

PartMenu::PartMenu(Clip& clip, const PartMenuRow& row)
    : Component(clip), row_(row), titleChannel(clip.runtime().audio()) {
  // Frame 1 sets up the buttons. The frames after it stand for one open part each: 2 and 3 in a
  // two-part unit, only 2 in a one-part unit.
  clip.setFrameAction(1, [this] { start(); });
  // Wherever the part menu arrives with a part open, that part's pager is its topmost child.
  for (int frame = 2; frame <= row_.unitNum + 1; ++frame)
    clip.setFrameAction(frame, [this] { putLoaderOnTop(); });
}

void PartMenu::start() {
  clip().stop();
  unitNum = row_.unitNum;
  allTopics.clear();
  for (int i = 0; i < unitNum; ++i)
    allTopics.emplace_back(row_.allTopics[i]);
  init();
}

void PartMenu::init() {
  for (int i = 0; i < unitNum; ++i) {
    Clip* button = clip().requireClip("btn" + std::to_string(i));
    if (!button) continue;
    wireHoverButton(*button, this, PointerEvent::Press, &PartMenu::navgationUnits, &PartMenu::over,
                    &PartMenu::out, ButtonParts::TakenWhole);
  }
}

void PartMenu::navgationUnits(const PointerInfo& e) {
  std::optional<int> n = controlNumber(e, "btn");
  // Keeps the index inside allTopics. In unit 1, btn1 gives part 2: topic Unit1_B, frame 3 and
  // part2.mp3.
  if (!n || *n >= unitNum) return;
  currentClickedUnitNum = *n + 1;
  // The earlier pager stays beneath the new one; only the new one is the part menu's `loader`.
  if (Clip* earlier = loader_.get()) earlier->setName({});
  // made_ must be filled before showAndStop, because the frame's action is what hands it to the
  // clip.
  made_ = runtime().create(allTopics[currentClickedUnitNum - 1]);
  loader_ = made_ ? made_->weak<Clip>() : platform::Weak<Clip>();
  if (made_) made_->setName("loader");
  // The frame's action adds the new pager on top; on the frame the menu shows already no action runs,
  // and the next step is what puts it there.
  clip().showAndStop(currentClickedUnitNum + 1);
  putLoaderOnTop();
  loadSound();
}

// Adds a pager that is still waiting in made_, otherwise raises the current one. The parent check
// skips a pager that is not a child of this clip.
void PartMenu::putLoaderOnTop() {
  if (made_) {
    clip().add(std::move(made_));
    return;
  }
  if (Clip* pager = loader_.get(); pager && pager->parent() == &clip()) clip().bringToTop(*pager);
}

void PartMenu::loadSound() {
  titleChannel.play(row_.titleFile(currentClickedUnitNum));
}

void PartMenu::over(const PointerInfo& e) {
  if (e.handlerItem) hoverGrow(*e.handlerItem);
}

void PartMenu::out(const PointerInfo& e) {
  if (e.handlerItem) hoverShrink(*e.handlerItem);
}

}  // namespace book
