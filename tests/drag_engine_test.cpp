// The drag engine on a small fixture artwork: the release search through the real press, pointer
// motion and release, under each option, and what a press does to a placed item.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exercises/drag/drag_drop_exercise.h"
#include "exercises/drag/drag_table.h"
#include "platform/headless.h"
#include "standin/builder.h"
#include "tests/drag_layouts.h"
#include "tests/drag_steps.h"
#include "tests/each_row.h"

namespace {

using book::DragDropExercise;
using book::DragMode;
using book::PlacedFrame;
using drag_test::Layout;
using platform::Clip;
using platform::PointerEvent;
using standin::rgb;
using standin::SymbolBuilder;

// Where the items wait, clear of every target of the layouts.
constexpr double kHomeY = 400;
// Items placed on a taken target beforehand: narrow, so that they reach no other target from there.
constexpr double kBlockerW = 40, kBlockerH = 30;

class DragFixture {
 public:
  // One exercise of the layout's targets, the released item drag0 and one more item for each target
  // that is taken beforehand.
  // `loose` more items like drag0 wait at home beside it (drag1, drag2, ...). In the target-table mode
  // every row of the table names one entry of the layout, in every column.
  DragFixture(const Layout& layout, bool exclusive, PlacedFrame placed, int loose = 0, bool tableMode = false)
      : layout_(layout), tableMode_(tableMode) {
    platform::Library& lib = library_;
    SymbolBuilder item(lib, "FixItem", 2);
    item.stopOnAll();
    item.rect(0, 0, layout.itemWidth, layout.itemHeight, rgb(0x3b7dd8), 1, 1);
    item.rect(0, 0, layout.placedWidth, layout.itemHeight, rgb(0x2e9e5b), 2, 2);
    SymbolBuilder blocker(lib, "FixBlocker", 1);
    blocker.rect(0, 0, kBlockerW, kBlockerH, rgb(0x808080));
    SymbolBuilder button(lib, "FixButton", 1);
    button.rect(0, 0, 60, 30, rgb(0x404040));

    SymbolBuilder ex(lib, "DragFixture", 1);
    row_.symbol = "DragFixture";
    row_.mode = exclusive ? DragMode::singleTarget : DragMode::alternativeTargets;
    row_.placedFrame = placed;
    for (std::size_t t = 0; t < layout.targets.size(); ++t) {
      const drag_test::Box& b = layout.targets[t];
      SymbolBuilder target(lib, "FixTarget" + std::to_string(t), 1);
      target.rect(0, 0, b.w, b.h, rgb(0xd0d8e0));
      ex.clip(book::targetName(static_cast<int>(t)), "FixTarget" + std::to_string(t), b.x, b.y);
    }
    ex.clip("drag0", "FixItem", 0, kHomeY);
    row_.DragArr = {0};
    for (int n = 1; n <= loose; ++n) {
      ex.clip(book::itemName(n), "FixItem", 160 * n, kHomeY);
      row_.DragArr.push_back(n);
    }
    for (std::size_t t = 0; t < layout.freeBefore.size(); ++t) {
      if (layout.freeBefore[t]) continue;
      int n = static_cast<int>(row_.DragArr.size());
      ex.clip(book::itemName(n), "FixBlocker", 200 + 60 * n, kHomeY);
      row_.DragArr.push_back(n);
      blockers_.push_back({n, t});
    }
    ex.clip("checkBtn", "FixButton", 600, 500);
    ex.clip("againBtn", "FixButton", 700, 500);
    for (std::size_t e : layout.entries)
      row_.DropArr.push_back(static_cast<int>(e));
    row_.acceptedRows = {row_.DropArr};
    if (tableMode) {
      row_.mode = DragMode::targetTable;
      row_.basics.countsTries = false;
      row_.acceptedRows.clear();
      for (int e : row_.DropArr)
        row_.acceptedRows.push_back(std::vector<int>(row_.DragArr.size(), e));
    }

    SymbolBuilder root(lib, "Root", 1);
    root.clip("exercise", "DragFixture", 100, 100);
    lib.root = "Root";
    registry_.bind("DragFixture", [this](Clip& c) { return std::make_unique<DragDropExercise>(c, row_); });
    book_ =
        std::make_unique<platform::Headless>(std::make_shared<const platform::Library>(library_), registry_);
    book_->start();
  }

  platform::Headless& book() { return *book_; }
  Clip& exercise() { return *book_->clip("exercise"); }
  Clip& item(int n) { return *exercise().clipByName(book::itemName(n)); }
  Clip& target(std::size_t t) { return *exercise().clipByName(book::targetName(static_cast<int>(t))); }
  DragDropExercise& component() { return *exercise().componentAs<DragDropExercise>(); }
  const book::DragEngine& engine() { return component().engine(); }
  const book::TargetTable& table() { return component().table(); }
  // The layout's number of the target that the engine's (or the table's) target index names.
  std::size_t number(std::size_t t) {
    const Clip* c = tableMode_ ? table().target(t).clip.get() : engine().targetClip(t);
    return static_cast<std::size_t>(std::stoi(c->name().substr(4)));
  }
  std::optional<std::size_t> lyingOn(int n) {
    const auto i = static_cast<std::size_t>(n);
    std::optional<std::size_t> on = tableMode_ ? table().item(i).dropObj : engine().item(i).dropObj;
    if (!on) return std::nullopt;
    return number(*on);
  }
  std::vector<bool> freeFlags() {
    std::vector<bool> out(layout_.targets.size(), true);
    std::size_t count = tableMode_ ? table().targetCount() : engine().targetCount();
    for (std::size_t t = 0; t < count; ++t)
      out[number(t)] = tableMode_ ? table().target(t).Blank : engine().target(t).Balnk;
    return out;
  }
  bool dragging() { return tableMode_ ? table().dragging() : engine().dragging(); }
  // Lays every blocker on its target.
  void placeBlockers() {
    for (auto [n, t] : blockers_) {
      drag_test::dragTo(book(), item(n), {target(t).x() + 2, target(t).y() + 2});
      ASSERT_EQ(lyingOn(n), t) << "the blocker is placed";
    }
  }

 private:
  const Layout& layout_;
  bool tableMode_;
  platform::Library library_;
  platform::ComponentRegistry registry_;
  book::DragRow row_;
  std::vector<std::pair<int, std::size_t>> blockers_;
  std::unique_ptr<platform::Headless> book_;
};

std::string optionText(bool exclusive, PlacedFrame placed) {
  const char* frames[] = {"no placed frame", "frame 1 at pick-up", "frame 1 at a miss"};
  return std::string(exclusive ? "exclusive" : "shared") + ", " + frames[static_cast<int>(placed)];
}

constexpr PlacedFrame kPlacedFrames[] = {PlacedFrame::Off, PlacedFrame::AtPickUp, PlacedFrame::AtMiss};

TEST(DragEngine, ReleaseSearchOfEveryLayoutThroughThePointer) {
  for (const Layout& layout : drag_test::layouts()) {
    SCOPED_TRACE(layout.name);
    for (bool exclusive : {true, false}) {
      auto options = [&](PlacedFrame p) { return optionText(exclusive, p); };
      forEachRow(kPlacedFrames, options, [&](PlacedFrame placed) {
        DragFixture f(layout, exclusive, placed);
        f.placeBlockers();
        const drag_test::Outcome& want = drag_test::expected(layout, exclusive, placed);
        ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(0), {layout.releaseX, layout.releaseY}));
        EXPECT_EQ(f.lyingOn(0), want.landsOn);
        Clip& item = f.item(0);
        if (want.landsOn) {
          EXPECT_EQ(item.x(), f.target(*want.landsOn).x());
          EXPECT_EQ(item.y(), f.target(*want.landsOn).y());
          EXPECT_EQ(item.currentFrame(), placed == PlacedFrame::Off ? 1 : 2);
        } else {
          EXPECT_EQ(item.x(), 0);
          EXPECT_EQ(item.y(), kHomeY);
          EXPECT_EQ(item.currentFrame(), 1);
        }
        EXPECT_FALSE(f.engine().dragging());
        EXPECT_EQ(f.book().runtime().dragged(), nullptr);
        if (exclusive) {
          EXPECT_EQ(f.freeFlags(), want.freeAfter);
        }
        EXPECT_EQ(f.engine().breach(), "");
      });
    }
  }
}

// The target table searches its own cells, column by column; with one column per item and each row
// naming one entry of the layout, it must come to what the engine comes to under exclusive targets.
TEST(DragTargetTable, ReleaseSearchOfEveryLayoutThroughThePointer) {
  forEachRow(drag_test::layouts(), &Layout::name, [&](const Layout& layout) {
    DragFixture f(layout, true, PlacedFrame::Off, 0, true);
    f.placeBlockers();
    const drag_test::Outcome& want = drag_test::expected(layout, true, PlacedFrame::Off);
    Clip& item = f.item(0);
    ASSERT_TRUE(drag_test::dragTo(f.book(), item, {layout.releaseX, layout.releaseY}));
    EXPECT_EQ(f.lyingOn(0), want.landsOn);
    if (want.landsOn) {
      EXPECT_EQ(item.x(), f.target(*want.landsOn).x());
    } else {
      EXPECT_EQ(item.y(), kHomeY);
    }
    EXPECT_EQ(f.exercise().depthOf(item), f.exercise().childCount() - 1) << "raised at the press";
    EXPECT_FALSE(f.dragging());
    EXPECT_EQ(f.freeFlags(), want.freeAfter);
    EXPECT_EQ(f.component().breach(), "");
    // Lifted and let go over nothing: every target it held is free again.
    ASSERT_TRUE(drag_test::dragTo(f.book(), item, {700, 300}));
    std::vector<bool> freeAfter = want.freeAfter;
    if (want.landsOn) freeAfter[*want.landsOn] = true;
    EXPECT_EQ(f.freeFlags(), freeAfter);
    EXPECT_EQ(f.component().breach(), "");
  });
}

const Layout& apart() {
  return drag_test::layouts().front();
}

TEST(DragEngine, APressFreesTheTargetAndAReleaseInPlaceTakesItAgain) {
  auto options = [](PlacedFrame p) { return optionText(true, p); };
  forEachRow(kPlacedFrames, options, [&](PlacedFrame placed) {
    DragFixture f(apart(), true, placed);
    ASSERT_TRUE(drag_test::dragOnto(f.book(), f.item(0), f.target(0)));
    ASSERT_EQ(f.lyingOn(0), 0u);
    EXPECT_EQ(f.freeFlags(), (std::vector<bool>{false, true}));

    platform::Point on = *f.book().pointOn(f.item(0));
    f.book().pressAt(on);
    EXPECT_TRUE(f.engine().dragging());
    EXPECT_EQ(f.freeFlags(), (std::vector<bool>{true, true})) << "the press frees the target";
    EXPECT_EQ(f.lyingOn(0), 0u) << "the dropObj stays until the release";
    EXPECT_EQ(f.item(0).currentFrame(), placed == PlacedFrame::AtPickUp ? 1
                                        : placed == PlacedFrame::AtMiss ? 2
                                                                        : 1)
        << "the loose look while dragged at pick-up; the placed look kept at a miss";
    EXPECT_EQ(f.engine().breach(), "") << "a dragged item names no target";
    f.book().releaseAt(on);
    EXPECT_EQ(f.lyingOn(0), 0u) << "let go where it lay, it lies there again";
    EXPECT_EQ(f.freeFlags(), (std::vector<bool>{false, true}));

    // Lifted and let go over nothing: home, its target free.
    ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(0), {700, 300}));
    EXPECT_EQ(f.lyingOn(0), std::nullopt);
    EXPECT_EQ(f.item(0).y(), kHomeY);
    EXPECT_EQ(f.item(0).currentFrame(), 1);
    EXPECT_EQ(f.freeFlags(), (std::vector<bool>{true, true}));
    EXPECT_EQ(f.engine().breach(), "");
  });
}

TEST(DragEngine, TheChainSnapFreesTheTargetsPassedOnTheWay) {
  // Snapped onto A the item still overlaps B and moves on; lifted from B later, neither stays taken.
  const Layout& chain = drag_test::layouts()[3];
  DragFixture f(chain, true, PlacedFrame::Off);
  ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(0), {chain.releaseX, chain.releaseY}));
  ASSERT_EQ(f.lyingOn(0), 1u);
  EXPECT_EQ(f.freeFlags(), (std::vector<bool>{true, false}));
  ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(0), {700, 300}));
  EXPECT_EQ(f.freeFlags(), (std::vector<bool>{true, true}));
  EXPECT_EQ(f.engine().breach(), "");
}

// Targets whose boxes reach into each other: drag0 (whose own target is drop1, first in the search) let
// go over drop0 alone lies there and reaches drop1 from there, so it is right; drag1 (whose own target
// is drop0) waits at home and is wrong. The check must not free drop0, on which drag0 lies.
TEST(DragEngine, ASingleTargetCheckFreesOnlyWhatAWrongItemLayOn) {
  Layout reaching = drag_test::layout("reaching targets", {{0, 0, 100, 60}, {90, 0, 100, 60}}, {1, 0}, 0, 0,
                                      {true, true}, {}, {});
  DragFixture f(reaching, true, PlacedFrame::AtPickUp, 1);
  ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(0), {-40, 0}));
  ASSERT_EQ(f.lyingOn(0), 0u) << "drop1 was tested before the item moved onto drop0";
  ASSERT_TRUE(f.item(0).overlaps(f.target(1)));
  ASSERT_TRUE(f.book().click("exercise/checkBtn"));
  EXPECT_TRUE(f.book().traced("check: DragDropExercise singleTarget DragFixture wrong"));
  EXPECT_EQ(f.lyingOn(0), 0u) << "the right item stays";
  EXPECT_EQ(f.freeFlags(), (std::vector<bool>{false, true}));
  EXPECT_EQ(f.engine().breach(), "");
  // So a second item let go over drop0 alone goes home instead of stacking on it.
  ASSERT_TRUE(drag_test::dragTo(f.book(), f.item(1), {-40, 0}));
  EXPECT_EQ(f.lyingOn(1), std::nullopt);
  EXPECT_EQ(f.item(1).y(), kHomeY);
}

TEST(DragEngine, TheDraggedItemKeepsItsDepthAndFollowsAtItsGrabOffset) {
  DragFixture f(apart(), true, PlacedFrame::Off);
  Clip& item = f.item(0);
  std::size_t depth = f.exercise().depthOf(item);
  platform::Point grab{f.exercise().localToStage({item.x() + 30, item.y() + 20})};
  f.book().pressAt(grab);
  f.book().moveToPoint({grab.x + 13, grab.y - 101});
  EXPECT_EQ(item.x(), 13);
  EXPECT_EQ(item.y(), kHomeY - 101);
  EXPECT_EQ(f.exercise().depthOf(item), depth) << "not raised: what is drawn above stays above";
  f.book().moveToPoint({-500, 2000});
  EXPECT_EQ(item.x(), -530 - 100) << "no bounds, off the stage too";
  f.book().releaseAt({-500, 2000});
  EXPECT_EQ(item.x(), 0) << "let go off the stage: home";
  EXPECT_EQ(item.y(), kHomeY);
}

}  // namespace

namespace {

// An exercise whose artwork lacks drag1 and drop2, under rows whose lists do not match in length.
struct Faulty {
  explicit Faulty(book::DragRow row) : row_(std::move(row)) {
    SymbolBuilder item(library_, "FixItem", 1);
    item.rect(0, 0, 80, 40, rgb(0x3b7dd8));
    SymbolBuilder target(library_, "FixTarget", 1);
    target.rect(0, 0, 100, 60, rgb(0xd0d8e0));
    SymbolBuilder ex(library_, "Faulty", 1);
    for (int n : {0, 3})
      ex.clip(book::targetName(n), "FixTarget", 150 * n, 0);
    ex.clip(book::targetName(1), "FixTarget", 150, 0);
    for (int n : {0, 2, 3})
      ex.clip(book::itemName(n), "FixItem", 150 * n, 300);
    ex.clip("checkBtn", "FixTarget", 700, 400);
    ex.clip("againBtn", "FixTarget", 850, 400);
    SymbolBuilder root(library_, "Root", 1);
    root.clip("exercise", "Faulty", 50, 50);
    library_.root = "Root";
    row_.symbol = "Faulty";
    registry_.bind("Faulty", [this](Clip& c) { return std::make_unique<DragDropExercise>(c, row_); });
    book_ =
        std::make_unique<platform::Headless>(std::make_shared<const platform::Library>(library_), registry_);
    book_->start();
  }
  platform::Headless& book() { return *book_; }
  Clip& exercise() { return *book_->clip("exercise"); }
  Clip& child(const std::string& name) { return *exercise().clipByName(name); }
  int traces(const std::string& fragment) {
    return static_cast<int>(
        std::count_if(book_->traces().begin(), book_->traces().end(),
                      [&](const std::string& s) { return s.find(fragment) != std::string::npos; }));
  }

  platform::Library library_;
  platform::ComponentRegistry registry_;
  book::DragRow row_;
  std::unique_ptr<platform::Headless> book_;
};

TEST(DragBadInput, MissingChildrenAreTracedOnceAndTheRestWorks) {
  const DragMode modes[] = {DragMode::singleTarget, DragMode::alternativeTargets, DragMode::targetTable};
  forEachRow(modes, book::modeName, [&](DragMode mode) {
    book::DragRow row;
    row.mode = mode;
    row.basics.countsTries = mode != DragMode::targetTable;
    row.DragArr = {0, 1, 2, 3};
    row.DropArr = {0, 1, 2, 3};
    row.acceptedRows = {{0, 1, 2, 3}};
    if (mode == DragMode::targetTable) row.acceptedRows.push_back({3, 3, 3, 0});
    Faulty f(row);
    EXPECT_EQ(f.traces("no child clip \"drag1\""), 1);
    EXPECT_EQ(f.traces("no child clip \"drop2\""), 1);
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(drag_test::dragOnto(f.book(), f.child("drag0"), f.child("drop0")));
      EXPECT_EQ(f.child("drag0").x(), 0) << "a present item snaps onto a present target";
      ASSERT_TRUE(drag_test::dragOnto(f.book(), f.child("drag3"), f.child("drop1")));
      EXPECT_EQ(f.child("drag3").x(), 150);
      ASSERT_TRUE(f.book().click("exercise/checkBtn"));
      EXPECT_EQ(f.child("drag3").x(), 450) << "wrong on drop1: home";
      EXPECT_EQ(f.child("drag2").x(), 300) << "its target is missing: it stays at home";
      EXPECT_EQ(f.exercise().componentAs<DragDropExercise>()->breach(), "");
      ASSERT_TRUE(f.book().click("exercise/againBtn"));
    }
    EXPECT_EQ(f.traces("no child clip \"drag1\""), 1) << "traced once, however often it is met";
    EXPECT_EQ(f.traces("check: "), 2) << "one line per check";
  });
}

// An item taken out of its exercise outlives it: its press handler, the engine's or the table's, goes
// with the exercise that holds them.
TEST(DragLifetime, AnItemsPressHandlerEndsWithItsExercise) {
  forEachRow({DragMode::singleTarget, DragMode::targetTable}, book::modeName, [&](DragMode mode) {
    book::DragRow row;
    row.mode = mode;
    row.DragArr = {0, 3};
    row.DropArr = {0, 3};
    row.acceptedRows = {{0, 3}};
    Faulty f(row);
    Clip& root = *f.book().runtime().root();
    ASSERT_EQ(f.child("drag0").handlerCount(PointerEvent::Press), 1u);
    root.addChild(f.exercise().removeChild(f.child("drag0")));
    ASSERT_TRUE(f.book().clip("drag0"));
    EXPECT_EQ(f.book().clip("drag0")->handlerCount(PointerEvent::Press), 1u) << "the exercise is alive";
    root.removeChild(f.exercise());
    EXPECT_EQ(f.book().clip("drag0")->handlerCount(PointerEvent::Press), 0u);
    f.book().press("drag0");
    f.book().release();
  });
}

TEST(DragBadInput, ListsOfDifferentLengthsAreReadWithinTheirEnds) {
  const std::vector<std::pair<std::vector<int>, std::vector<std::vector<int>>>> cases = {
      {{0, 1}, {{0, 1, 2, 3}}},            // fewer targets than items
      {{0, 1, 2, 3}, {{0}}},               // fewer accepted targets than items
      {{0, 1, 2, 3}, {{0, 1, 2, 3}, {}}},  // an empty row of accepted targets
      {{}, {}},                            // nothing at all
  };
  for (DragMode mode : {DragMode::singleTarget, DragMode::alternativeTargets, DragMode::targetTable}) {
    for (const auto& [drop, accepted] : cases) {
      SCOPED_TRACE(std::string(book::modeName(mode)) + ", " + std::to_string(drop.size()) + " targets, " +
                   std::to_string(accepted.size()) + " rows");
      book::DragRow row;
      row.mode = mode;
      row.DragArr = {0, 1, 2, 3};
      row.DropArr = drop;
      row.acceptedRows = accepted;
      Faulty f(row);
      drag_test::dragOnto(f.book(), f.child("drag0"), f.child("drop0"));
      drag_test::dragOnto(f.book(), f.child("drag3"), f.child("drop3"));
      f.book().click("exercise/checkBtn");
      f.book().click("exercise/againBtn");
      f.book().press("exercise/againBtn");
      f.book().release();
      EXPECT_EQ(f.exercise().componentAs<DragDropExercise>()->breach(), "");
      EXPECT_EQ(f.traces("check: "), 1);
    }
  }
}

}  // namespace
