// The line-matching exercises in the stand-in book, driven the way a pupil uses them: items dragged
// with the pointer, lines followed in their layers' commands and in pictures, checks, panels, Again, the
// start sound and the spoken question. One scenario per behaviour, run over every row of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exercises/drag/line_match_exercise.h"
#include "exercises/drag/line_table.h"
#include "platform/backends/renderer.h"
#include "standin/builder.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"
#include "tests/line_fixture.h"

namespace {

using book::LineMatchRow;
using platform::Clip;
using platform::DrawingItem;
using platform::Library;
using platform::Point;

TEST_F(LineTest, ThePressedItemsLineRunsFromItsHomeToTheItemAtTheNextFrame) {
  ASSERT_TRUE(open("InputExecopy19_217"));
  Clip* item = itemClip(1);
  const Point home{item->x(), item->y()};
  ASSERT_TRUE(grab(1));
  moveBy({150, 40});
  EXPECT_EQ(item->x(), home.x + 150) << "the item follows the pointer";
  EXPECT_TRUE(exercise().line(1)->lines().segments().empty()) << "drawn by the tick, not by the move";
  book().step();
  ASSERT_EQ(exercise().line(1)->lines().segments().size(), 1u);
  const auto& drawn = exercise().line(1)->lines().segments().front();
  EXPECT_EQ(drawn.from, home);
  EXPECT_EQ(drawn.to, (Point{home.x + 150, home.y + 40}));
  EXPECT_DOUBLE_EQ(drawn.style.thickness, 2);
  EXPECT_EQ(drawn.style.color, rgbColor(0x44C802, 1));
  moveBy({-40, 20});
  book().step();
  ASSERT_EQ(exercise().line(1)->lines().segments().size(), 1u) << "cleared and drawn again every frame";
  EXPECT_EQ(exercise().line(1)->lines().segments().front().to, (Point{home.x + 110, home.y + 60}));
  for (std::size_t i = 0; i < 5; ++i) {
    if (i != 1) {
      EXPECT_TRUE(exercise().line(i)->lines().segments().empty()) << "no other layer is touched";
    }
  }

  // Let go over its target: the line ends at the target's origin from the next frame on.
  dropAt(target(1));
  book().step();
  Clip* drop1 = target(1);
  EXPECT_EQ(exercise().line(1)->lines().segments().front().to, (Point{drop1->x(), drop1->y()}));
  // The items, the line and the targets, drawn.
  const Point first = origin(*itemClip(0)), last = origin(*target(4));
  expectPicture("line_placed", {first.x - 100, first.y - 30, last.x - first.x + 210, last.y - first.y + 60});
}

TEST_F(LineTest, AWrongCheckClearsTheWrongLinesAndDetachesTheTickARightCheckAndAgainDoNot) {
  ASSERT_TRUE(open("InputExecopy19_490"));
  place(0, 0);
  place(1, 2);  // wrong
  book().step();
  EXPECT_TRUE(exercise().drawing());
  ASSERT_TRUE(check());
  EXPECT_FALSE(exercise().drawing()) << "a wrong check detaches the tick";
  EXPECT_TRUE(exercise().line(1)->lines().segments().empty());
  EXPECT_FALSE(exercise().line(0)->lines().segments().empty()) << "the right item keeps its line";
  EXPECT_TRUE(atHome(1));
  ASSERT_TRUE(book().click(path("feedBack/exitTry")));

  place(1, 1);
  place(2, 2);
  place(3, 3);
  ASSERT_TRUE(check());
  ASSERT_TRUE(book().find(path("fullAnswer")));
  EXPECT_TRUE(exercise().drawing()) << "a right check leaves the tick attached";
  book().step(3);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(exercise().line(i)->lines().segments().size(), 1u) << "every line stays, item " << i;
  ASSERT_TRUE(again());
  EXPECT_TRUE(exercise().drawing()) << "Again leaves the tick attached";
  book().step();
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(exercise().line(i)->lines().segments().empty()) << "no line shows after Again, item " << i;
}

TEST_F(LineTest, LineLayersAreReusedAtEveryAgainAndLieAboveTheLowestChildren) {
  ASSERT_TRUE(open("InputExecopy_649"));
  const std::size_t children = exercise().clip().childCount();
  std::vector<DrawingItem*> layers;
  for (std::size_t i = 0; i < 8; ++i)
    layers.push_back(exercise().line(i));
  for (DrawingItem* layer : layers) {
    ASSERT_NE(layer, nullptr);
    std::size_t depth = exercise().clip().depthOf(*layer);
    EXPECT_GE(depth, 3u);
    EXPECT_LT(depth, 3u + 8u) << "the layers lie together just above the three lowest children";
  }
  place(4, 4);
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(again());
    book().step();
  }
  EXPECT_EQ(exercise().clip().childCount(), children) << "Again adds no layers";
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(exercise().line(i), layers[i]);
  EXPECT_EQ(exercise().lineSprite(), layers[4]) << "the tick draws on a layer that is still there";
}

TEST_F(LineTest, AfterAgainThatFollowsAWrongCheckCheckKeepsItsHandCursorButWaitsForAPress) {
  ASSERT_TRUE(open("InputExecopy11_302"));
  place(0, 1);
  ASSERT_TRUE(check());
  ASSERT_TRUE(again());
  Clip* checkBtn = clip().clipByName("checkBtn");
  EXPECT_TRUE(checkBtn->handCursor());
  EXPECT_FALSE(checkBtn->hasHandlers(platform::PointerEvent::Click));
  check();
  EXPECT_EQ(checkTraces(), 1) << "Check does nothing until an item is pressed";
  EXPECT_EQ(book().find(path("feedBack")), nullptr);
  ASSERT_TRUE(grab(2));
  book().releaseAt(pointer_);
  ASSERT_TRUE(check());
  EXPECT_EQ(checkTraces(), 2);
}

TEST_F(LineTest, CheckArmedFromTheStartJudgesTheItemsAtHome) {
  ASSERT_TRUE(open("Symbol54copy32_103"));
  ASSERT_TRUE(check());
  ASSERT_NE(book().clip(path("feedBack")), nullptr);
  EXPECT_EQ(book().clip(path("feedBack"))->currentFrame(), 2);
  EXPECT_EQ(exercise().counter(), 2);
  EXPECT_FALSE(exercise().drawing());
  ASSERT_TRUE(again());
  ASSERT_TRUE(check()) << "armed again by Again's set-up";
  EXPECT_EQ(checkTraces(), 2);
}

TEST_F(LineTest, TheLastFiveItemsOfTheTenDrawTheirLinesUnseen) {
  ASSERT_TRUE(open("InputExecopy17_249"));
  // Halfway from an item's home to its target, on the level line between them.
  auto halfway = [&](std::size_t i) {
    const Point home = origin(*itemClip(i)), to = origin(*target(static_cast<int>(i)));
    return Point{(home.x + to.x) / 2, home.y};
  };
  const Point seen = halfway(4), unseen = halfway(5);
  const unsigned background = pixel(picture(1280, 800).get(), unseen);
  forEachRow({4u, 5u}, [&](std::size_t i) {
    place(i, static_cast<int>(i));
    book().step();
    ASSERT_EQ(exercise().line(i)->lines().segments().size(), 1u);
    EXPECT_EQ(exercise().line(i)->lines().segments().front().style.color.a, i < 5 ? 1 : 0) << "item " << i;
  });
  // The line of drag5 runs level from its home to drop5, through this point, and is not seen there.
  platform::SurfacePtr shot = picture(1280, 800);
  EXPECT_EQ(pixel(shot.get(), unseen), background);
  EXPECT_NE(pixel(shot.get(), seen), background) << "drag4's line is seen";
  ASSERT_TRUE(check());
  EXPECT_FALSE(atHome(5)) << "judged like the others";
}

TEST_F(LineTest, ATargetRightForNoneTakesAnItemWithItsLineAndIsAlwaysWrong) {
  ASSERT_TRUE(open("InputExecopy2_248"));
  place(1, 2);
  book().step();
  EXPECT_EQ(itemClip(1)->x(), target(2)->x());
  EXPECT_EQ(exercise().line(1)->lines().segments().size(), 1u);
  ASSERT_TRUE(check());
  EXPECT_TRUE(atHome(1));
  EXPECT_TRUE(exercise().line(1)->lines().segments().empty());
}

// A line exercise of its own artwork, bound to a row of its own, alone on the stage at (0, 0).
struct FixtureBook {
  platform::ComponentRegistry registry;
  std::unique_ptr<platform::Headless> h;
  Clip* exercise = nullptr;
  book::LineMatchExercise* line = nullptr;

  // `draw` adds the exercise's children to the symbol named as the row's.
  template <class Draw>
  FixtureBook(const LineMatchRow& row, Draw draw) {
    standin::SoundList sounds;
    platform::Library lib = standin::makeStandinLibrary(sounds);
    standin::SymbolBuilder b(lib, std::string(row.symbol), 1);
    draw(lib, b);
    standin::SymbolBuilder root(lib, "LineFixtureRoot", 1);
    root.clip("exercise", std::string(row.symbol), 0, 0);
    lib.root = "LineFixtureRoot";
    registry.bind(std::string(row.symbol),
                  [&row](Clip& c) { return std::make_unique<book::LineMatchExercise>(c, row); });
    h = std::make_unique<platform::Headless>(std::make_shared<const platform::Library>(std::move(lib)),
                                             registry);
    h->start();
    exercise = h->clip("exercise");
    line = exercise ? exercise->componentAs<book::LineMatchExercise>() : nullptr;
  }
  // Drags the item by (dx, dy) with the pointer and lets go.
  void dragBy(const std::string& item, Point d) {
    std::optional<Point> at = h->pointOn(*exercise->clipByName(item));
    ASSERT_TRUE(at) << item;
    h->pressAt(*at);
    h->moveToPoint({at->x + d.x, at->y + d.y});
    h->step();
    h->releaseAt({at->x + d.x, at->y + d.y});
    h->step();
  }
};

// A line exercise whose clip holds fewer children than the depth of its layers, and lacks drag2 and
// drop1 that its row names.
TEST(LineFaultyArt, LayersBeyondTheChildCountGoOnTopMissingChildrenAreTracedAndJudgedWrong) {
  static const LineMatchRow row = [] {
    LineMatchRow r = *book::findLineMatch("InputExecopy2_248");
    r.symbol = "LineShort";
    r.basics.startFrame = 1;
    r.items = 3;
    r.dropArr = {0, 0, 1};
    r.judging = book::LineJudging::SingleTarget;
    r.againArmed = book::Armed::FromStart;
    return r;
  }();
  FixtureBook fixture(row, [](Library&, standin::SymbolBuilder& b) {
    b.clip("drag0", "LineItem_InputExecopy2_248_0", 100, 100);
    b.clip("drag1", "LineItem_InputExecopy2_248_1", 100, 200);
    b.clip("drop0", "LineTarget_InputExecopy2_248_0", 500, 100);
    b.clip("checkBtn", "LineCheckButton", 800, 100);
    b.clip("againBtn", "LineAgainButton", 800, 200);
  });
  platform::Headless& h = *fixture.h;
  Clip* ex = fixture.exercise;
  auto* line = fixture.line;
  ASSERT_TRUE(line && line->started());
  EXPECT_EQ(ex->childCount(), 8u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_GE(ex->depthOf(*line->line(i)), 5u) << "on top, above the five children";
  EXPECT_TRUE(h.traced("drag2"));
  EXPECT_TRUE(h.traced("drop1"));
  auto traced = [&] {
    return std::count_if(h.traces().begin(), h.traces().end(), [](const std::string& t) {
      return t.find("LineShort has 5 children, fewer than the depth 6") != std::string::npos;
    });
  };
  EXPECT_EQ(traced(), 1);
  // Another exercise of the same clip: the same fault, not traced again.
  platform::Owned<Clip> second = h.runtime().create("LineShort");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->childCount(), 8u);
  EXPECT_EQ(traced(), 1);

  // drag0 goes onto drop0; drag1 stays home, and its target drop1 is missing: a wrong check.
  fixture.dragBy("drag0", {400, 0});
  EXPECT_EQ(ex->clipByName("drag0")->x(), 500);
  ASSERT_TRUE(h.click("exercise/checkBtn"));
  EXPECT_TRUE(h.traced("check: LineMatchExercise LineShort wrong"));
  EXPECT_EQ(ex->clipByName("drag0")->x(), 500) << "drag0 lies on its own target";
  EXPECT_EQ(ex->clipByName("drag1")->x(), 100);
}

// Plain artwork of a fixture's exercise: the items' symbol LinePlainItem (100 x 30), the targets'
// LinePlainTarget (`targetWidth` x 30), and three children below them where the line layers go.
void plainArtwork(Library& lib, standin::SymbolBuilder& b, double targetWidth) {
  standin::SymbolBuilder item(lib, "LinePlainItem", 1);
  item.rect(0, 0, 100, 30, standin::rgb(0x3b7dd8));
  standin::SymbolBuilder target(lib, "LinePlainTarget", 1);
  target.rect(0, 0, targetWidth, 30, standin::rgb(0xe8eef8));
  for (int k = 0; k < 3; ++k)
    b.rect(0, 0, 10, 10, standin::rgb(0xffffff));
}

// A line exercise whose artwork lacks drag1: the pupil places the items there are, and the check is
// right, as in the drag-and-drop exercises.
TEST(LineFaultyArt, AMissingItemIsTracedOnceAndLeftOutOfTheJudging) {
  static const LineMatchRow row = [] {
    LineMatchRow r = *book::findLineMatch("InputExecopy19_217");
    r.symbol = "LineLacking";
    r.items = 3;
    r.dropArr = {0, 1, 2};
    r.startSound = false;
    return r;
  }();
  FixtureBook fixture(row, [](Library& lib, standin::SymbolBuilder& b) {
    plainArtwork(lib, b, 100);
    for (int k = 0; k < 3; ++k)
      b.clip("drop" + std::to_string(k), "LinePlainTarget", 500, 100 + 100 * k);
    b.clip("drag0", "LinePlainItem", 100, 100);
    b.clip("drag2", "LinePlainItem", 100, 300);
    b.clip("checkBtn", "LineCheckButton", 800, 100);
    b.clip("againBtn", "LineAgainButton", 800, 200);
  });
  platform::Headless& h = *fixture.h;
  ASSERT_TRUE(fixture.line && fixture.line->started());
  auto traced = [&](const std::string& fragment) {
    return std::count_if(h.traces().begin(), h.traces().end(),
                         [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
  };
  for (int round = 0; round < 2; ++round) {
    fixture.dragBy("drag0", {400, 0});
    fixture.dragBy("drag2", {400, 0});
    ASSERT_EQ(fixture.exercise->clipByName("drag2")->x(), 500) << "on drop2";
    ASSERT_TRUE(h.click("exercise/checkBtn"));
    EXPECT_EQ(traced("check: LineMatchExercise LineLacking right"), round + 1);
    EXPECT_EQ(fixture.exercise->clipByName("drag0")->x(), 500) << "the present items stay";
    EXPECT_EQ(fixture.exercise->clipByName("drag2")->x(), 500);
    ASSERT_TRUE(h.click("exercise/againBtn"));
  }
  EXPECT_EQ(traced("check: LineMatchExercise LineLacking wrong"), 0);
  EXPECT_EQ(traced("no child clip \"drag1\""), 1) << "traced once, however often it is met";
}

// Targets that lie so close that an item on drop1 reaches drop0, while an item on drop0 only touches
// drop1. drag0 (whose own target is drop1) lies on drop0 and is wrong; drag1 (own target drop0) lies on
// drop1 and reaches drop0, so it is right. The check must free drop0, where the wrong item lay, and
// leave drop1 taken under drag1.
TEST(LineCheckFreeFlags, AWrongItemFreesTheTargetItLayOnNotItsOwnTarget) {
  static const LineMatchRow row = [] {
    LineMatchRow r = *book::findLineMatch("InputExecopy19_217");
    r.symbol = "LineNear";
    r.items = 2;
    r.dropArr = {1, 0};
    r.startSound = false;
    return r;
  }();
  FixtureBook fixture(row, [](Library& lib, standin::SymbolBuilder& b) {
    plainArtwork(lib, b, 60);
    b.clip("drop0", "LinePlainTarget", 300, 100);
    b.clip("drop1", "LinePlainTarget", 240, 100);
    b.clip("drag0", "LinePlainItem", 100, 300);
    b.clip("drag1", "LinePlainItem", 100, 400);
    b.clip("checkBtn", "LineCheckButton", 800, 100);
    b.clip("againBtn", "LineAgainButton", 800, 200);
  });
  ASSERT_TRUE(fixture.line && fixture.line->started());
  const book::DragEngine& engine = fixture.line->engine();
  fixture.dragBy("drag0", {200, -200});
  fixture.dragBy("drag1", {140, -300});
  ASSERT_EQ(fixture.exercise->clipByName("drag0")->x(), 300) << "on drop0";
  ASSERT_EQ(fixture.exercise->clipByName("drag1")->x(), 240) << "on drop1, drop0 being taken";
  EXPECT_EQ(engine.breach(), "");
  ASSERT_TRUE(fixture.h->click("exercise/checkBtn"));
  EXPECT_TRUE(fixture.h->traced("check: LineMatchExercise LineNear wrong"));
  EXPECT_EQ(fixture.exercise->clipByName("drag0")->x(), 100) << "the wrong item went home";
  EXPECT_EQ(fixture.exercise->clipByName("drag1")->x(), 240) << "the right item stays";
  EXPECT_EQ(engine.breach(), "") << "drop0 free, drop1 taken";
}

// ------------------------------------------------------------------------------- Every exercise

class LineRowTest : public LineTest, public ::testing::WithParamInterface<const LineMatchRow*> {
 protected:
  const LineMatchRow& row() const { return *GetParam(); }
  bool opened() { return open(row().symbol); }
  // A target that takes item i but is wrong for it.
  int wrongTargetFor(std::size_t i) const {
    std::vector<int> ok = row().acceptedTargets(i);
    for (int t : row().dropArr) {
      if (std::find(ok.begin(), ok.end(), t) == ok.end()) return t;
    }
    return -1;
  }
};

template <class Pick>
std::vector<const LineMatchRow*> rows(Pick pick) {
  std::vector<const LineMatchRow*> out;
  for (const LineMatchRow& row : book::lineMatchTable()) {
    if (pick(row)) out.push_back(&row);
  }
  return out;
}

// The same scenarios over the rows whose targets are shared, and over those with a spoken question.
class LineSharedTest : public LineRowTest {};
class LineQuestionTest : public LineRowTest {};

TEST_P(LineRowTest, StartsWithItsStartSoundNoLineAndOnlyTheButtonsItArms) {
  ASSERT_TRUE(opened());
  const std::vector<std::string>& played = startPlays();
  EXPECT_EQ(std::count(played.begin(), played.end(), std::string(book::kLineStartSound)),
            row().startSound ? 1 : 0);
  if (row().startSound) {
    EXPECT_EQ(exercise().mySound().path(), book::kLineStartSound);
  }
  EXPECT_EQ(clip().currentFrame(), row().basics.startFrame);
  EXPECT_FALSE(clip().playing()) << "the clip holds on its start-up frame";
  book().step(3);
  EXPECT_TRUE(newlyPlayed().empty()) << "the start-up runs once";
  EXPECT_EQ(exercise().counter(), 1);
  EXPECT_FALSE(exercise().drawing());
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i) {
    const platform::DrawingItem* line = exercise().line(i);
    EXPECT_NE(line, nullptr) << i;
    if (line) {
      EXPECT_TRUE(line->lines().segments().empty()) << i;
    }
  }
  bool checkFromStart = row().checkArmed == book::Armed::FromStart;
  EXPECT_EQ(clip().clipByName("checkBtn")->hasHandlers(platform::PointerEvent::Click), checkFromStart);
  EXPECT_EQ(clip().clipByName("againBtn")->hasHandlers(platform::PointerEvent::Click),
            row().againArmed == book::Armed::FromStart);
  if (!checkFromStart) {
    check();
    EXPECT_EQ(checkTraces(), 0) << "Check does nothing before the first press";
  }
}

TEST_P(LineRowTest, AWrongCheckSendsTheWrongItemsHomeAndARightCheckLocksEveryItem) {
  ASSERT_TRUE(opened());
  // The first judged item on a target that is wrong for it; the item whose target that is stays home.
  const int wrong = wrongTargetFor(0);
  ASSERT_GE(wrong, 0);
  place(0, wrong);
  for (std::size_t i = 1; i < row().judgedCount(); ++i) {
    if (row().exclusiveTargets && row().dropArr[i] == wrong) continue;
    place(i, row().acceptedTargets(i).front());
  }
  book().step();
  newlyPlayed();
  ASSERT_TRUE(check());
  EXPECT_EQ(checkTraces(), 1);
  Clip* panel = book().clip(path("feedBack"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->symbolName(), row().basics.unitPart.wrongPanel());
  EXPECT_EQ((Point{panel->x(), panel->y()}), row().basics.wrongOffset);
  EXPECT_EQ(panel->currentFrame(), 2);
  EXPECT_EQ(exercise().counter(), 2);
  EXPECT_TRUE(atHome(0));
  EXPECT_TRUE(exercise().line(0)->lines().segments().empty());
  EXPECT_EQ(exercise().drawing(), !row().wrongDetachesTick);
  for (std::size_t i = 1; i < row().judgedCount(); ++i) {
    bool left = row().exclusiveTargets && row().dropArr[i] == wrong;
    EXPECT_EQ(atHome(i), left) << "item " << i;
  }
  book().step();
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});

  // A second wrong check: frame 3, silent.
  ASSERT_TRUE(check());
  EXPECT_EQ(book().clip(path("feedBack"))->currentFrame(), 3);
  ASSERT_TRUE(book().click(path("feedBack/exitTry")));

  // The items sent home go to their targets; the others lie there already (stacked, on shared ones).
  for (std::size_t i = 0; i < row().judgedCount(); ++i) {
    if (atHome(i)) place(i, row().acceptedTargets(i).front());
  }
  book().step();
  ASSERT_TRUE(check());
  EXPECT_EQ(checkTraces(), 3);
  ASSERT_NE(book().clip(path("fullAnswer")), nullptr);
  EXPECT_FALSE(clip().clipByName("checkBtn")->hasHandlers(platform::PointerEvent::Click));
  EXPECT_EQ(exercise().counter(), 3) << "a right check leaves the counter";
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i)
    EXPECT_FALSE(book().press(path("drag" + std::to_string(i)))) << "item " << i << " is locked";
  book().release();
  book().step();
  for (std::size_t i = 0; i < row().judgedCount(); ++i) {
    if (row().line.alphaFor(static_cast<int>(i)) == 0) continue;
    EXPECT_EQ(exercise().line(i)->lines().segments().size(), 1u) << "item " << i << " keeps its line";
  }
}

TEST_P(LineRowTest, AgainSendsEveryItemHomeClosesThePanelsAndPlaysNoStartSound) {
  ASSERT_TRUE(opened());
  for (std::size_t i = 0; i < row().judgedCount(); ++i)
    place(i, row().acceptedTargets(i).front());
  ASSERT_TRUE(check());
  Clip* panel = book().clip(path("fullAnswer"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->symbolName(), row().basics.unitPart.rightPanel());
  EXPECT_EQ((Point{panel->x(), panel->y()}), row().basics.rightOffset);
  book().step();
  newlyPlayed();
  if (row().againArmed == book::Armed::FirstPress) {
    // Armed by the first press already; a right check leaves it armed.
    ASSERT_TRUE(clip().clipByName("againBtn")->hasHandlers(platform::PointerEvent::Click));
  }
  ASSERT_TRUE(again());
  EXPECT_EQ(book().find(path("fullAnswer")), nullptr);
  EXPECT_EQ(exercise().counter(), 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i) {
    EXPECT_TRUE(atHome(i)) << "item " << i;
    EXPECT_TRUE(exercise().line(i)->lines().segments().empty());
  }
  book().step(2);
  EXPECT_TRUE(newlyPlayed().empty()) << "Again plays no start sound";
  EXPECT_FALSE(stoppedAllSinceMark());
  // Check waits for the next press, except where it is armed from the start.
  EXPECT_EQ(clip().clipByName("checkBtn")->hasHandlers(platform::PointerEvent::Click),
            row().checkArmed == book::Armed::FromStart);
  EXPECT_EQ(clip().clipByName("againBtn")->hasHandlers(platform::PointerEvent::Click),
            row().againArmed == book::Armed::FromStart);
  // And the exercise can be solved again.
  for (std::size_t i = 0; i < row().judgedCount(); ++i)
    place(i, row().acceptedTargets(i).front());
  ASSERT_TRUE(check());
  EXPECT_NE(book().clip(path("fullAnswer")), nullptr);
}

TEST_P(LineSharedTest, SharedTargetsHoldSeveralItemsEachJudgedByItself) {
  ASSERT_TRUE(opened());
  // Every item on one target: each stands at its origin and the lines meet there.
  const int shared = row().acceptedTargets(0).front();
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i)
    place(i, shared);
  book().step();
  Clip* t = target(shared);
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i) {
    EXPECT_EQ(itemClip(i)->x(), t->x());
    EXPECT_EQ(itemClip(i)->y(), t->y());
  }
  ASSERT_TRUE(check());
  for (std::size_t i = 0; i < row().judgedCount(); ++i) {
    std::vector<int> ok = row().acceptedTargets(i);
    bool right = std::find(ok.begin(), ok.end(), shared) != ok.end();
    EXPECT_EQ(atHome(i), !right) << "item " << i;
  }
  for (std::size_t i = row().judgedCount(); i < static_cast<std::size_t>(row().items); ++i)
    EXPECT_FALSE(atHome(i)) << "the unjudged item " << i << " stays where it lies";
}

TEST_P(LineQuestionTest, TheQuestionCutsTheStartSoundWhichNeverComesBack) {
  ASSERT_TRUE(opened());
  ASSERT_EQ(std::count(startPlays().begin(), startPlays().end(), std::string(book::kLineStartSound)), 1);
  const platform::Channel start = exercise().myChannel();
  ASSERT_TRUE(book().click(path("read0")));
  EXPECT_TRUE(stoppedAllSinceMark()) << "the click stops every sound, the start sound with it";
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{row().questionFile()});
  EXPECT_NE(exercise().myChannel(), start);
  // Nothing in the exercise stops the question: not a drag, a check or Again.
  place(0, row().acceptedTargets(0).front());
  ASSERT_TRUE(check());
  if (book().clip(path("feedBack"))) {
    ASSERT_TRUE(book().click(path("feedBack/exitTry")));
  }
  ASSERT_TRUE(again());
  book().step(2);
  EXPECT_FALSE(stoppedAllSinceMark());
  EXPECT_FALSE(channelStopped(exercise().myChannel()));
  std::vector<std::string> later = newlyPlayed();
  EXPECT_EQ(std::count(later.begin(), later.end(), std::string(book::kLineStartSound)), 0);

  // An item let go over read0 goes home as anywhere else, and no question plays.
  Clip* read0 = clip().clipByName("read0");
  ASSERT_TRUE(grab(1));
  Point over = book().centre(*read0), from = origin(*itemClip(1));
  moveBy({over.x - pointer_.x, over.y - pointer_.y});
  book().step();
  book().releaseAt(pointer_);
  book().step();
  EXPECT_TRUE(atHome(1));
  EXPECT_TRUE(exercise().line(1)->lines().segments().empty()) << "the line shrinks back to its home";
  EXPECT_TRUE(newlyPlayed().empty());
  EXPECT_EQ(origin(*itemClip(1)).x, from.x);

  // After a right check, with the items locked, the button still speaks, and the start sound stays away.
  for (std::size_t i = 0; i < static_cast<std::size_t>(row().items); ++i)
    place(i, row().acceptedTargets(i).front());
  ASSERT_TRUE(check());
  ASSERT_NE(book().clip(path("fullAnswer")), nullptr);
  newlyPlayed();
  ASSERT_TRUE(book().click(path("read0")));
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{row().questionFile()});
}

std::string rowName(const ::testing::TestParamInfo<const LineMatchRow*>& info) {
  return std::string(info.param->symbol);
}

INSTANTIATE_TEST_SUITE_P(Table, LineRowTest,
                         ::testing::ValuesIn(rows([](const LineMatchRow&) { return true; })), rowName);
INSTANTIATE_TEST_SUITE_P(Table, LineSharedTest,
                         ::testing::ValuesIn(rows([](const LineMatchRow& r) { return !r.exclusiveTargets; })),
                         rowName);
INSTANTIATE_TEST_SUITE_P(Table, LineQuestionTest, ::testing::ValuesIn(rows([](const LineMatchRow& r) {
                           return r.basics.question > 0;
                         })),
                         rowName);

}  // namespace
