// The way through the book as the pupil takes it: the unit menu, the unit viewer with its title bar and
// home button, the part menus, the lesson pagers with their arrows and section buttons, and the
// sub-pagers inside the pages; what shows and what is heard at each step.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tween.h"
#include "shell/container.h"
#include "shell/lesson_pager.h"
#include "shell/narration.h"
#include "shell/sub_pager.h"
#include "shell/unit_part.h"
#include "shell/unit_viewer.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"

namespace {

using platform::Clip;
using platform::PointerEvent;
using Strings = std::vector<std::string>;

// Each of these four paths goes one child deeper than the one before: viewer, part menu, lesson
// pager, sub-pager. The name loader occurs at two levels, first for the part menu and below it for
// the pager, so a path with one loader too few finds the wrong clip.
constexpr const char* kViewer = "book/exer";
constexpr const char* kPartMenu = "book/exer/loader";
constexpr const char* kPager = "book/exer/loader/loader";
constexpr const char* kSub = "book/exer/loader/loader/sub";
// A page narration of some other component, playing while the pupil pages.
constexpr const char* kOtherNarration = "AllUn/un1/sounds/read21.mp3";

// Gives the tests two views of sound. heard() tells what still sounds now, while the book's traces
// keep the order of stops, plays and page turns, also for sounds cut at once. A test takes a mark,
// acts, and then reads the events since that mark.
class NavigationTest : public BookTest {
 protected:
  // The base must run first, since the narration channel is built on the audio of the book's
  // runtime.
  void SetUp() override {
    BookTest::SetUp();
    other_.emplace(book().runtime().audio());
  }

  // A fresh book, from another library or with another content folder if given.
  void restart(std::shared_ptr<const platform::Library> library = nullptr,
               const std::string& content = BOOK_DIR, bool checkFiles = false) {
    // The channel was built on the old book's audio, so it goes before that book does, and a new
    // one is made only once the new book stands.
    other_.reset();
    book_.reset();
    // The old book is already gone here. Assigning the new one straight away would build it while
    // the old one still lived. A null library falls back to the shared one.
    book_ = std::make_unique<platform::Headless>(library ? library : standinLibrary(), registry_, content);
    // Set before start(), so that the choice holds from the first sound the book asks for.
    book_->sound().setCheckFiles(checkFiles);
    book_->start();
    // The mark is a position in the sound log, and the new book begins a new log.
    mark_ = 0;
    other_.emplace(book().runtime().audio());
  }

  // Gives null where no clip stands at the path; the tests use that to check that something is
  // gone or not yet open.
  Clip* at(const std::string& path) { return book().clip(path); }
  // Looked up afresh at each call, because a part press puts a new pager in place. A Clip* kept
  // from an earlier call still means the earlier pager.
  Clip* pager() { return at(kPager); }
  std::string pagerPath(std::string_view child) { return std::string(kPager) + "/" + std::string(child); }
  std::string subPath(std::string_view child) { return std::string(kSub) + "/" + std::string(child); }

  // From the start to frame 1 of the lesson pager of `symbol`.
  void openPager(std::string_view symbol) {
    // Stays null if the table has no row for the symbol, which the assertion below turns into a
    // failure before the row is used.
    const book::LessonPagerRow* row = nullptr;
    for (const book::LessonPagerRow& r : book::lessonPagerTable()) {
      if (r.symbol == symbol) row = &r;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that must not
    // go on wraps the call in ASSERT_NO_FATAL_FAILURE, as the control tests do with their set-up.
    ASSERT_TRUE(row) << symbol;
    openBook();
    openUnit(row->part.unit);
    // Part b is the second button and any other part the first: Unit3_B opens unit 3 and presses
    // btn1.
    openPart(row->part.part == 'b' ? 1 : 0);
    ASSERT_EQ(pager()->symbolName(), symbol);
  }

  // Starts a sound that belongs to no page or button, so a test can tell whether an action cuts it
  // or lets it go on.
  void startNarration() { other_->play(kOtherNarration); }
  // Looks only at what sounds at this moment. A sound that started and was cut since is not found
  // here, but newlyPlayed() still lists it.
  bool hears(std::string_view path) {
    Strings now = sound().heard();
    return std::find(now.begin(), now.end(), path) != now.end();
  }

  // An index into the trace list of the present book. Take it after restart(), which replaces the
  // book, and after startNarration(), whose own play would otherwise be among the events.
  std::size_t traceMark() const { return book_->traces().size(); }
  // Sound requests and page turns since a mark, in their order: "stop all", "play <path>", "page: ...".
  Strings eventsSince(std::size_t mark) const {
    Strings out;
    const Strings& lines = book_->traces();
    for (std::size_t i = mark; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Trace lines that fit none of the three forms are left out, so a failed file read, for
      // instance, does not disturb a compared sequence.
      if (line == "sound: stop all") {
        out.push_back("stop all");
      } else if (line.rfind("sound: play ", 0) == 0) {
        // "sound: play " is 12 characters long and the path ends at the last " channel ". In
        // "sound: play a.mp3 channel 2" that is position 17, so 17 - 12 = 5 characters are taken:
        // "a.mp3".
        out.push_back("play " + line.substr(12, line.rfind(" channel ") - 12));
      } else if (line.rfind("page: ", 0) == 0) {
        out.push_back(line);
      }
    }
    return out;
  }
  // The same, without the plays of anything but the given paths (pages may bring sounds of their own).
  Strings eventsSince(std::size_t mark, const std::set<std::string>& plays) const {
    Strings out;
    // The call returns a new list that lives as long as the loop, so its strings can be moved out
    // without harm to the traces.
    for (std::string& e : eventsSince(mark)) {
      // Stops and page turns pass whatever the set holds; only plays are filtered, by the path
      // after the 5 characters of "play ".
      if (e.rfind("play ", 0) != 0 || plays.count(e.substr(5))) out.push_back(std::move(e));
    }
    return out;
  }
  // Counts the turns of lesson pagers and sub-pagers alike, as both trace a "page: " line.
  int turnsSince(std::size_t mark) const {
    Strings events = eventsSince(mark);
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.rfind("page: ", 0) == 0; }));
  }

  // The look and the behaviour of an arrow that can be clicked. It is the counterpart of
  // expectDimmed(), and both check the pointer flags of the arrow and of its children, which are
  // separate properties.
  static void expectLive(const Clip* arrow) {
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->handCursor());
    EXPECT_TRUE(arrow->takesPointer());
    EXPECT_TRUE(arrow->childrenTakePointer());
    EXPECT_TRUE(arrow->colorAdjust().isIdentity()) << "brightness 0";
  }
  // A null arrow fails here at once instead of being read. As in expectLive(), the ASSERT ends
  // this helper and the test itself goes on.
  static void expectDimmed(const Clip* arrow) {
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->handCursor());
    EXPECT_FALSE(arrow->takesPointer());
    EXPECT_FALSE(arrow->childrenTakePointer());
    const platform::ColorAdjust& t = arrow->colorAdjust();
    // Red, green and blue are scaled by 0.7 with nothing added, so a channel of 200 becomes 140.
    // Alpha keeps its scale of 1: the arrow darkens but does not turn transparent. The near-equal
    // comparison allows for a factor that comes out of a calculation.
    EXPECT_DOUBLE_EQ(t.redScale, 0.7);
    EXPECT_DOUBLE_EQ(t.greenScale, 0.7);
    EXPECT_DOUBLE_EQ(t.blueScale, 0.7);
    EXPECT_EQ(t.alphaScale, 1);
    EXPECT_EQ(t.redAdd, 0);
    EXPECT_EQ(t.greenAdd, 0);
    EXPECT_EQ(t.blueAdd, 0);
    EXPECT_EQ(t.alphaAdd, 0);
  }
  // The frames of the three section buttons of a pager.
  std::vector<int> sectionFrames(const std::string& pagerPath) {
    std::vector<int> frames;
    for (int k = 0; k < 3; ++k) {
      Clip* button = at(pagerPath + "/btn" + std::to_string(k));
      // Frames count from 1, so 0 marks a missing button and makes the comparison with lit() fail
      // instead of reading a null clip.
      frames.push_back(button ? button->currentFrame() : 0);
    }
    return frames;
  }
  // The frames expected of the buttons when one section is in force: lit(1) is {1, 2, 1}. A
  // section of -1, which sectionOf() gives before the first label, leaves the three at rest: {1,
  // 1, 1}.
  static std::vector<int> lit(int section) {
    std::vector<int> frames(3, 1);
    if (section >= 0) frames[section] = 2;
    return frames;
  }
  // The section that the artwork's labels put `frame` in: the nearest label at or before it.
  static int sectionOf(const Clip& pager, int frame) {
    int section = -1;
    for (const auto& [f, label] : pager.symbol().labels) {
      // Only labels of the form "fr" and one digit count; "fr2" gives '2' - '0' = 2. The last
      // match wins, so the result is the nearest label as long as the labels come in rising order
      // of frames.
      if (f <= frame && label.size() == 3 && label.rfind("fr", 0) == 0) section = label[2] - '0';
    }
    return section;
  }

  // A click where the item is drawn, whether or not it takes the pointer.
  void clickOnDrawing(const std::string& path) {
    // Unlike click(path), which returns false for an item the pointer cannot reach, this clicks at
    // the item's centre regardless and lets whatever lies there take it.
    platform::Item* item = book().find(path);
    ASSERT_TRUE(item) << path;
    book().clickAt(book().centre(*item));
  }

  // Optional, so that it can be dropped and built again around a change of book; SetUp() and
  // restart() fill it.
  std::optional<book::NarrationChannel> other_;
};

// ------------------------------------------------------------------------------ unit menu and viewer

struct UnitCase {
  // Counts from 1, while the buttons of the unit menu count from 0: unit 3 is opened by btn2.
  int unit;
  const char* title;
  const char* partMenu;
  // How many part buttons the menu shows. With 1, btn0 must exist and btn1 must not.
  int partButtons;
};

// GoogleTest finds this by the argument's namespace and uses it in failure messages in place of a
// dump of the bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << "Unit" << c.unit;
}

class UnitViewerTest : public NavigationTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitViewerTest, PressOnAUnitButtonOpensTheViewerThatShowsAndSpeaksTheUnit) {
  const UnitCase& c = GetParam();
  openBook();
  Clip* index = at("book/index");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->currentFrame(), 1);
  EXPECT_FALSE(index->playing());
  EXPECT_EQ(at("book")->currentFrame(), 1);
  EXPECT_FALSE(at(kViewer));
  // The result is dropped on purpose: the call moves the mark past what played so far, so the next
  // one reports the press alone.
  newlyPlayed();

  // Pressing moves the pointer onto the button first: its hover pop is cut by the viewer's start.
  ASSERT_TRUE(book().press("book/index/btn" + std::to_string(c.unit - 1)));
  EXPECT_EQ(at("book")->currentFrame(), 2) << "the viewer opens on the press, before the release";
  EXPECT_EQ(at("book/index"), index) << "the unit menu is one item across both frames";
  EXPECT_GT(at("book")->depthOf(*at(kViewer)), at("book")->depthOf(*index)) << "the viewer stands above it";
  EXPECT_EQ(index->componentAs<book::UnitMenu>()->currentClickedUnitNum, c.unit);
  Clip* viewer = at(kViewer);
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->symbolName(), "Book_data0");
  // The log holds both sounds in their order, the pop of the hover and then the unit title. The
  // check of heard() after it shows that only the title survived.
  EXPECT_EQ(newlyPlayed(),
            (Strings{book::kPopSound, "AllUn/un1/sounds/btn" + std::to_string(c.unit) + ".mp3"}));
  EXPECT_EQ(sound().heard(), Strings{"AllUn/un1/sounds/btn" + std::to_string(c.unit) + ".mp3"});
  book().release();
  book().step();

  ASSERT_TRUE(book().text("book/exer/titel/numMainTitle"));
  EXPECT_EQ(book().text("book/exer/titel/numMainTitle")->text(), std::to_string(c.unit));
  EXPECT_EQ(book().text("book/exer/titel/mainTitle")->text(), c.title);

  Clip* menu = at(kPartMenu);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->symbolName(), c.partMenu);
  EXPECT_EQ(menu->currentFrame(), 1);
  EXPECT_FALSE(menu->playing());
  EXPECT_EQ(viewer->depthOf(*menu), 0u) << "the part menu lies beneath everything the viewer draws";
  EXPECT_GT(viewer->depthOf(*at("book/exer/titel")), 0u);
  EXPECT_GT(viewer->depthOf(*at("book/exer/home_btn")), 0u);
  // Tries both possible buttons in each unit: those below partButtons must exist and be reachable,
  // the others must be absent. In unit 2 that means btn0 is there and btn1 is not.
  for (int i = 0; i < 2; ++i) {
    std::string button = std::string(kPartMenu) + "/btn" + std::to_string(i);
    EXPECT_EQ(book().find(button) != nullptr, i < c.partButtons) << button;
    if (i < c.partButtons) {
      EXPECT_TRUE(book().pointOn(*book().find(button))) << button << " can be pressed";
    }
  }
  EXPECT_FALSE(book().press("book/index/btn0")) << "the viewer covers the unit buttons";
  // Reads the traces from the start of the book, so a single "artwork:" line at any step of the
  // case fails it.
  for (const std::string& line : book().traces())
    EXPECT_EQ(line.find("artwork:"), std::string::npos) << line;
}

// The last argument names the cases. GoogleTest takes only letters, digits and underscores there,
// so the name is made from the unit number and not from the title with its spaces.
INSTANTIATE_TEST_SUITE_P(Units, UnitViewerTest,
                         ::testing::Values(UnitCase{1, "Life Science", "Tab1_1", 2},
                                           UnitCase{2, "Science and Technology", "Tab2_1", 1},
                                           UnitCase{3, "Physical Science", "Tab3_1", 2},
                                           UnitCase{4, "Environmental Science", "Tab4_1", 1}),
                         [](const auto& info) { return "Unit" + std::to_string(info.param.unit); });

TEST_F(NavigationTest, RollingAcrossUnitButtonsCutsEachPopWithTheNext) {
  openBook();
  startNarration();
  ASSERT_TRUE(book().moveTo("book/index/btn0"));
  EXPECT_EQ(at("book/index/btn0")->currentFrame(), 2);
  EXPECT_EQ(sound().heard(), Strings{book::kPopSound}) << "the narration is cut before the pop";
  // The tween is checked while it still runs; its end value is checked further down, after enough
  // time has passed.
  EXPECT_TRUE(book().runtime().tweens().running(*at("book/index/btn0"), platform::TweenProperty::ScaleX));

  std::size_t mark = traceMark();
  ASSERT_TRUE(book().moveTo("book/index/btn1"));
  EXPECT_EQ(at("book/index/btn0")->currentFrame(), 1);
  EXPECT_EQ(at("book/index/btn1")->currentFrame(), 2);
  // The exact list also shows that leaving btn0 adds no event of its own: one stop and one pop,
  // both from btn1.
  EXPECT_EQ(eventsSince(mark), (Strings{"stop all", std::string("play ") + book::kPopSound}));
  EXPECT_EQ(sound().heard(), Strings{book::kPopSound}) << "one pop: the second cut the first";
  // Time for both tweens to finish, the one that grows btn1 and the one that brings btn0 back, so
  // that their end scales can be compared.
  book().stepMs(1000);
  EXPECT_DOUBLE_EQ(at("book/index/btn1")->scaleX(), 1.1);
  EXPECT_DOUBLE_EQ(at("book/index/btn0")->scaleX(), 1.0);
}

TEST_F(NavigationTest, HomeFromDeepInsideAPartStopsEverySoundAndTheSameUnitStartsAfresh) {
  openPager("Unit1_B");
  // Two clicks on next lead from frame 1 to frame 3.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(book().click(pagerPath("next_mc")));
  ASSERT_TRUE(at(kSub)) << "frame 3 holds a sub-pager";
  ASSERT_TRUE(book().click(subPath("next_mc")));
  // Weak handles turn false once their clips are destroyed. Plain pointers could not show that,
  // and reading through them afterwards would be undefined.
  platform::Weak<Clip> viewer = at(kViewer)->weak<Clip>();
  platform::Weak<Clip> oldPager = pager()->weak<Clip>();
  platform::Weak<Clip> sub = at(kSub)->weak<Clip>();
  startNarration();

  std::size_t mark = traceMark();
  ASSERT_TRUE(book().press("book/exer/home_btn"));
  // The hover of the home button comes first (its own stop and pop), then the press's stop.
  EXPECT_EQ(eventsSince(mark), (Strings{"stop all", std::string("play ") + book::kPopSound, "stop all"}));
  // The second stop cuts the pop of the hover too, so silence is left and not just the end of the
  // narration.
  EXPECT_TRUE(sound().heard().empty());
  EXPECT_EQ(at("book")->currentFrame(), 1);
  EXPECT_FALSE(at(kViewer));
  // The viewer is off the stage on the press already; whether the clips are really destroyed is
  // checked only after the release and one step.
  book().release();
  book().step();
  EXPECT_FALSE(viewer) << "the viewer goes, and with it";
  EXPECT_FALSE(oldPager) << "the pager";
  EXPECT_FALSE(sub) << "and the sub-pager";
  // The menu still holds unit 1, so the next press asks for the unit it already has. The lines
  // below check that this opens it like any other.
  EXPECT_EQ(at("book/index")->componentAs<book::UnitMenu>()->currentClickedUnitNum, 1);

  newlyPlayed();
  openUnit(1);
  EXPECT_NE(at(kViewer), nullptr);
  EXPECT_EQ(sound().heard(), Strings{"AllUn/un1/sounds/btn1.mp3"}) << "the unit title again";
  EXPECT_EQ(at(kPartMenu)->currentFrame(), 1) << "the part menu on its first frame";
  EXPECT_FALSE(pager()) << "no part open";

  ASSERT_TRUE(book().press("book/exer/home_btn"));
  book().release();
  openUnit(3);
  EXPECT_EQ(book().text("book/exer/titel/mainTitle")->text(), "Physical Science");
  EXPECT_EQ(sound().heard(), Strings{"AllUn/un1/sounds/btn3.mp3"});
}

// --------------------------------------------------------------------------- what acts on what

class ControlsTest;

struct Control {
  // Also the key by which the tests sort the controls: their sets hold these same words, so a
  // changed name has to change there as well.
  const char* name;
  // Brings a fresh book to the point where the control can be used and its action has not happened
  // yet.
  std::function<void(ControlsTest&)> setUp;
  std::string path;
  // Whether the control's action has happened.
  std::function<bool(ControlsTest&)> done;
};

// The functions in the rows take a ControlsTest& and not a NavigationTest&, because C++ lets code
// in this class reach inherited protected members only through an object of this class.
class ControlsTest : public NavigationTest {
 protected:
  std::vector<Control> controls() {
    auto toUnit = [](ControlsTest& t) {
      t.openBook();
      t.openUnit(1);
    };
    auto toPager = [](ControlsTest& t) { t.openPager("Unit1_A"); };
    // The frame is captured by value: the returned function runs long after this call and its
    // parameter are gone.
    auto pagerOn = [](int frame) {
      return [frame](ControlsTest& t) { return t.pager() && t.pager()->currentFrame() == frame; };
    };
    auto bookOn = [](int frame) {
      return [frame](ControlsTest& t) { return t.at("book")->currentFrame() == frame; };
    };
    // The rows own copies of the small functions above, so they stay usable after this method
    // returns. The expected results are not stored here; each test decides them by the control's
    // name.
    return {
        {"unit button", [](ControlsTest& t) { t.openBook(); }, "book/index/btn2", bookOn(2)},
        {"home button", toUnit, "book/exer/home_btn", bookOn(1)},
        {"part button", toUnit, "book/exer/loader/btn0",
         [](ControlsTest& t) { return t.pager() != nullptr; }},
        {"section button", toPager, pagerPath("btn1"),
         [](ControlsTest& t) {
           // btn1 leads to the frame labelled fr1. The label must exist, since the optional frame
           // is read without a check.
           return t.pager() && t.pager()->currentFrame() == *t.pager()->symbol().frameOfLabel("fr1");
         }},
        {"next arrow", toPager, pagerPath("next_mc"), pagerOn(2)},
        {"back arrow",
         [toPager](ControlsTest& t) {
           // The back arrow is dimmed on frame 1, so one click on next comes first, and the action
           // is seen as the return from frame 2 to frame 1.
           toPager(t);
           ASSERT_TRUE(t.book().click(t.pagerPath("next_mc")));
         },
         pagerPath("back_mc"), pagerOn(1)},
        // Frame 5 of Unit1_A holds a sub-pager.
        {"sub-pager next arrow",
         [toPager](ControlsTest& t) {
           // Four clicks on next lead from frame 1 to frame 5. The action is then read from the
           // frame of the sub-pager, not of the lesson pager.
           toPager(t);
           for (int i = 0; i < 4; ++i)
             ASSERT_TRUE(t.book().click(t.pagerPath("next_mc")));
         },
         subPath("next_mc"), [](ControlsTest& t) { return t.at(kSub) && t.at(kSub)->currentFrame() == 2; }},
    };
  }
};

TEST_F(ControlsTest, MenusActOnThePressArrowsOnTheClick) {
  const std::set<std::string> onPress = {"unit button", "home button", "part button", "section button"};
  forEachRow(controls(), &Control::name, [&](const Control& c) {
    // Each row starts from a new book, so no open page, sound or hover of the row before can
    // affect it.
    restart();
    // Without this wrapper a failed ASSERT in the set-up would end only the set-up function, and
    // the row would go on with a page that never opened.
    ASSERT_NO_FATAL_FAILURE(c.setUp(*this));
    // If the action counted as done before the press, the checks below would prove nothing.
    ASSERT_FALSE(c.done(*this));
    ASSERT_TRUE(book().press(c.path));
    // Works in both directions: a menu button must have acted by now, and an arrow must not have.
    EXPECT_EQ(c.done(*this), onPress.count(c.name) == 1) << "on the press alone";
    book().release();
    // Holds for both kinds. For the buttons that act on the press it shows that the release does
    // not undo the action.
    EXPECT_TRUE(c.done(*this)) << "after the release";
  });
}

TEST_F(ControlsTest, OnlyTheUnitButtonsAndTheHomeButtonStopEverySoundOnHover) {
  const std::set<std::string> stopping = {"unit button", "home button"};
  forEachRow(controls(), &Control::name, [&](const Control& c) {
    restart();
    ASSERT_NO_FATAL_FAILURE(c.setUp(*this));
    // Started after the set-up, whose own clicks and presses stop sounds, so only the hover can
    // cut it.
    startNarration();
    std::size_t mark = traceMark();
    ASSERT_TRUE(book().moveTo(c.path));
    Clip* item = at(c.path);
    if (stopping.count(c.name)) {
      EXPECT_EQ(eventsSince(mark), (Strings{"stop all", std::string("play ") + book::kPopSound}));
      EXPECT_EQ(sound().heard(), Strings{book::kPopSound});
      EXPECT_EQ(item->currentFrame(), 2) << "the lit look";
    } else {
      EXPECT_TRUE(eventsSince(mark).empty()) << "nothing stops, nothing plays";
      EXPECT_TRUE(hears(kOtherNarration));
    }
    // The part button grows on the hover although it stops no sound, so this set is wider than the
    // stopping one. The name is turned into a string because two char pointers would be compared
    // by address.
    bool grows = stopping.count(c.name) || std::string(c.name) == "part button";
    EXPECT_EQ(book().runtime().tweens().running(*item, platform::TweenProperty::ScaleX), grows);
    if (grows) {
      EXPECT_GT(item->scaleX(), 1.0) << "grown with the roll-over itself, before any tick";
      book().leave();
      EXPECT_EQ(item->currentFrame(), 1) << "the resting look again";
    }
  });
}

// ---------------------------------------------------------------------------------------- part menus

struct PartCase {
  const char* pager;
  int unit;
  // Counts from 0, as in the button's name; the part menu itself stores the choice counted from 1,
  // so button 1 gives 2.
  int partButton;
  // Frame 1 shows the menu with no part open, so the frame is the button's number plus 2: btn0
  // leads to 2 and btn1 to 3.
  int menuFrame;
  const char* titleFile;
};

void PrintTo(const PartCase& c, std::ostream* os) {
  *os << c.pager;
}

class PartMenuTest : public NavigationTest, public ::testing::WithParamInterface<PartCase> {};

// Covers one press from the sounds to the arrows: the menu's frame, the new pager and its place on
// top, the one title that is heard, and the looks of the first page.
TEST_P(PartMenuTest, PartButtonPutsANewPagerOnTopAndSpeaksThePartTitle) {
  const PartCase& c = GetParam();
  openBook();
  openUnit(c.unit);
  startNarration();
  std::size_t mark = traceMark();
  ASSERT_TRUE(book().press(std::string(kPartMenu) + "/btn" + std::to_string(c.partButton)));
  Clip* menu = at(kPartMenu);
  EXPECT_EQ(menu->currentFrame(), c.menuFrame);
  EXPECT_FALSE(menu->playing());
  Clip* made = pager();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->symbolName(), c.pager);
  // Children are kept from the bottom up, so the last one is on top.
  EXPECT_EQ(menu->childAt(menu->childCount() - 1), made) << "the pager is the part menu's topmost child";
  EXPECT_EQ(menu->componentAs<book::PartMenu>()->currentClickedUnitNum, c.partButton + 1);
  EXPECT_EQ(made->currentFrame(), 1);
  EXPECT_FALSE(made->playing());
  EXPECT_EQ(eventsSince(mark), (Strings{"stop all", std::string("play ") + c.titleFile}))
      << "the part title alone: the pager asks for no page title and plays no click";
  EXPECT_EQ(sound().heard(), Strings{c.titleFile});
  book().release();
  // A few steps with no input would carry a playing clip past frame 1.
  book().step(3);
  EXPECT_EQ(made->currentFrame(), 1) << "the pager never plays on by itself";

  expectDimmed(at(pagerPath("back_mc")));
  expectLive(at(pagerPath("next_mc")));
  EXPECT_EQ(sectionFrames(kPager), lit(0));
  EXPECT_FALSE(book().click(pagerPath("back_mc"))) << "the dimmed back arrow takes no clicks";
  // The pager is on top only within the part menu, which itself lies at the bottom of the viewer,
  // so the title bar and the home button can still be reached.
  EXPECT_TRUE(book().pointOn(*at("book/exer/home_btn"))) << "the home button stays above the pager";
  EXPECT_TRUE(book().pointOn(*at("book/exer/titel")));
}

INSTANTIATE_TEST_SUITE_P(Parts, PartMenuTest,
                         ::testing::Values(PartCase{"Unit1_A", 1, 0, 2, "AllUn/un1/sounds/part1.mp3"},
                                           // Part B's title lies in the part-A folder of its unit.
                                           PartCase{"Unit1_B", 1, 1, 3, "AllUn/un1/sounds/part2.mp3"},
                                           PartCase{"Unit2_A", 2, 0, 2, "AllUn/un2/sounds/part1.mp3"},
                                           PartCase{"Unit3_A", 3, 0, 2, "AllUn/un3/sounds/part1.mp3"},
                                           PartCase{"Unit3_B", 3, 1, 3, "AllUn/un3/sounds/part2.mp3"},
                                           PartCase{"Unit4_A", 4, 0, 2, "AllUn/un4/sounds/part1.mp3"}),
                         [](const auto& info) { return std::string(info.param.pager); });

TEST_F(NavigationTest, EveryPartPressMakesANewPagerOnTopAndTheEarlierOnesStayBeneath) {
  openBook();
  openUnit(1);
  // The pointer rests on the part button long enough for its hover to end: the tabs still move to the
  // top strip, where they stay reachable.
  ASSERT_TRUE(book().moveTo("book/exer/loader/btn0"));
  book().stepMs(1200);
  // Drops the sounds of the opening and the hover, so that the counts at the end cover the part
  // presses alone.
  newlyPlayed();
  openPart(0);
  Clip* first = pager();
  // Takes the first pager to frame 2, which later tells it apart from a pager that has been
  // started again.
  ASSERT_TRUE(book().click(pagerPath("next_mc")));
  for (int i = 0; i < 2; ++i) {
    platform::Item* tab = book().find("book/exer/loader/btn" + std::to_string(i));
    std::optional<platform::Point> p = book().pointOn(*tab);
    ASSERT_TRUE(p) << "part button " << i << " is reachable while a part is open";
    EXPECT_LT(p->y, 60) << "in the top strip";
  }

  openPart(1);
  Clip* second = pager();
  EXPECT_EQ(second->symbolName(), "Unit1_B");
  EXPECT_EQ(at(kPartMenu)->currentFrame(), 3);
  openPart(0);
  Clip* third = pager();
  EXPECT_EQ(third->symbolName(), "Unit1_A");
  EXPECT_EQ(third->currentFrame(), 1) << "a part opened again starts on its first page";
  EXPECT_EQ(at(kPartMenu)->currentFrame(), 2);
  // Pressed again on the frame the part menu shows already: no frame action, still on top.
  openPart(0);
  Clip* fourth = pager();

  Clip* menu = at(kPartMenu);
  std::vector<Clip*> pagers;
  for (std::size_t i = 0; i < menu->childCount(); ++i) {
    // Picks the pagers out of the children: they are made by the presses and have no place in the
    // artwork's list, which shows as a negative index.
    auto* child = menu->childAt(i);
    if (child->kind() == platform::Item::Kind::Clip && child->placementIndex() < 0)
      pagers.push_back(static_cast<Clip*>(child));
  }
  EXPECT_EQ(pagers, (std::vector<Clip*>{first, second, third, fourth}))
      << "oldest at the bottom, newest on top";
  EXPECT_EQ(menu->childAt(menu->childCount() - 1), fourth);
  EXPECT_EQ(first->currentFrame(), 2) << "an earlier pager keeps the page it showed";
  EXPECT_EQ(menu->componentAs<book::PartMenu>()->loader(), fourth);

  Strings played = newlyPlayed();
  // Part A is opened three times and part B once. The third press on part A finds the menu on
  // frame 2 already and still has to speak the title.
  EXPECT_EQ(std::count(played.begin(), played.end(), "AllUn/un1/sounds/part1.mp3"), 3) << "at every press";
  EXPECT_EQ(std::count(played.begin(), played.end(), "AllUn/un1/sounds/part2.mp3"), 1);
  EXPECT_EQ(sound().heard(), Strings{"AllUn/un1/sounds/part1.mp3"});
}

// ------------------------------------------------------------------------------------ lesson pagers

// What each pager asks for: the prefix and the numbers of the page-title files, as the book lists them.
struct PagerCase {
  const char* symbol;
  const char* prefix;
  // The highest number, not the number of files: with 8 as the last and 4 missing there are seven
  // titles.
  int lastNumber;
  int missingNumber;  // 0: none
};

void PrintTo(const PagerCase& c, std::ostream* os) {
  *os << c.symbol;
}

class LessonPagerTest : public NavigationTest, public ::testing::WithParamInterface<PagerCase> {
 protected:
  // The page title of a frame, or empty where the arrows give the click alone.
  static std::string titleOf(const PagerCase& c, int frame) {
    // The title of a frame has the number of the frame before it. For Unit3_A frame 6 gives
    // menu_a5.mp3, frame 5 gives the missing 4 and so no title, and frame 10 gives 9, past the
    // last number 8. A missingNumber of 0 excludes nothing, as numbers below 1 are already out.
    int number = frame - 1;
    if (number < 1 || number > c.lastNumber || number == c.missingNumber) return {};
    return c.prefix + std::to_string(number) + ".mp3";
  }

  // One arrow click on the open pager and what it must do at the frame it reaches.
  void turn(const PagerCase& c, const char* arrow, int expected) {
    // Adds the arrow and the frame to any failure below, since the same checks run for dozens of
    // clicks.
    SCOPED_TRACE(std::string(arrow) + " to frame " + std::to_string(expected));
    Clip* p = pager();
    // Clears the list of played sounds, so that the later call returns only those of this click.
    newlyPlayed();
    std::size_t mark = traceMark();
    ASSERT_TRUE(book().click(pagerPath(arrow)));
    ASSERT_EQ(p->currentFrame(), expected);
    EXPECT_FALSE(p->playing());
    Strings events = eventsSince(mark);
    // front() on an empty list would be undefined, so this check has to end the helper.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "stop all") << "every sound stops first";
    // Also holds on a page with a sub-pager, whose appearance on its first frame counts as no
    // turn.
    EXPECT_EQ(turnsSince(mark), 1);
    EXPECT_NE(std::find(events.begin(), events.end(),
                        "page: " + std::string(c.symbol) + " frame " + std::to_string(expected)),
              events.end());
    std::string title = titleOf(c, expected);
    Strings played = newlyPlayed();
    if (!title.empty()) {
      EXPECT_EQ(sound().heard(), Strings{title}) << "the page title and nothing else";
      EXPECT_EQ(played.back(), title);
      EXPECT_NE(std::find(played.begin(), played.end(), book::kButtonSound), played.end())
          << "the click started, and was cut by the title";
    } else {
      // With no title to cut it, the click still sounds. Other sounds may play, as pages can bring
      // their own, but none whose path begins with the title prefix.
      EXPECT_TRUE(hears(book::kButtonSound)) << "the click";
      for (const std::string& path : played)
        EXPECT_NE(path.rfind(c.prefix, 0), 0u) << "no page title: " << path;
    }
    if (expected == 1) {
      expectDimmed(at(pagerPath("back_mc")));
    } else {
      expectLive(at(pagerPath("back_mc")));
    }
    // The last frame is taken from the artwork and not from the table, so the next arrow is dimmed
    // on whatever page is really the last.
    if (expected == p->frameCount()) {
      expectDimmed(at(pagerPath("next_mc")));
    } else {
      expectLive(at(pagerPath("next_mc")));
    }
    // The expected section comes from the artwork's labels, so moved sections need no change here.
    EXPECT_EQ(sectionFrames(kPager), lit(sectionOf(*p, expected)));
  }

  // A click on a dimmed arrow where it is drawn: nothing at all happens.
  void deadClick(const char* arrow) {
    SCOPED_TRACE(std::string("dead ") + arrow);
    int frame = pager()->currentFrame();
    // Only shows that the pointer cannot reach the arrow. The click that follows lands where the
    // arrow is drawn, as a pupil's would, and must change nothing either.
    EXPECT_FALSE(book().click(pagerPath(arrow))) << "the pointer cannot reach it";
    std::size_t mark = traceMark();
    clickOnDrawing(pagerPath(arrow));
    EXPECT_EQ(pager()->currentFrame(), frame);
    EXPECT_TRUE(eventsSince(mark).empty());
    EXPECT_FALSE(book().runtime().handCursorShown());
  }
};

TEST_P(LessonPagerTest, ArrowsStepOnePageAndSpeakTheTitlesOfNarratedPagesOnly) {
  const PagerCase& c = GetParam();
  openPager(c.symbol);
  const int last = pager()->frameCount();
  // Title n belongs to frame n + 1, so with 16 as the last number the pager needs at least 18
  // frames. This makes sure that the walk meets a page beyond the titles.
  ASSERT_GT(last, c.lastNumber + 1) << "the artwork has a page past the narrated ones";
  std::set<std::string> asked;
  deadClick("back_mc");
  for (int f = 2; f <= last; ++f) {
    turn(c, "next_mc", f);
    // A failed ASSERT in turn() ends only turn(). Without this return each further step would fail
    // as well and bury the first cause.
    if (HasFatalFailure()) return;
    if (!titleOf(c, f).empty()) asked.insert(titleOf(c, f));
  }
  deadClick("next_mc");
  // Starts one below the last frame, where the walk forward ended, and goes back through the same
  // pages, so titles are checked on arrival from both sides.
  for (int f = last - 1; f >= 1; --f) {
    turn(c, "back_mc", f);
    if (HasFatalFailure()) return;
  }
  deadClick("back_mc");
  // A set counts a title once. For Unit4_A the last number is 11 and one is missing, so 10
  // different titles must have been asked for.
  EXPECT_EQ(static_cast<int>(asked.size()), c.lastNumber - (c.missingNumber ? 1 : 0));
  for (const std::string& line : book().traces())
    EXPECT_EQ(line.find("artwork:"), std::string::npos) << line;
}

TEST_P(LessonPagerTest, SectionButtonsJumpWithoutASoundUnlessTheNewPageHoldsASubPager) {
  const PagerCase& c = GetParam();
  openPager(c.symbol);
  Clip* p = pager();
  const int last = p->frameCount();
  // Starting on frame 1, this order jumps forward and back, to neighbouring sections and across
  // one, and does not name the same section twice running.
  for (int k : {2, 1, 0, 2, 0}) {
    SCOPED_TRACE("section " + std::to_string(k));
    int target = *p->symbol().frameOfLabel("fr" + std::to_string(k));
    int from = p->currentFrame();
    startNarration();
    std::size_t mark = traceMark();
    ASSERT_TRUE(book().press(pagerPath("btn" + std::to_string(k))));
    book().release();
    EXPECT_EQ(p->currentFrame(), target);
    EXPECT_EQ(sectionFrames(kPager), lit(k));
    EXPECT_EQ(p->componentAs<book::LessonPager>()->currentButtonNum, k);
    // A press that asks for the frame already shown counts as no turn.
    EXPECT_EQ(turnsSince(mark), from == target ? 0 : 1);
    // Both click sounds are let through the filter, so a section button that played either of them
    // would be caught.
    Strings events = eventsSince(mark, {book::kButtonSound, book::kOldButtonSound});
    for (const std::string& e : events)
      EXPECT_EQ(e.rfind("play", 0), std::string::npos) << "no click: " << e;
    // Looks at the unfiltered events, because a page title would not have passed the filter above.
    for (const std::string& e : eventsSince(mark))
      EXPECT_EQ(e.find(c.prefix), std::string::npos) << e;
    // A sub-pager stops every sound when it appears on its first frame, so on such a page the
    // narration must be gone. On the others it must survive the jump without a single stop.
    if (at(kSub)) {
      EXPECT_FALSE(hears(kOtherNarration)) << "the sub-pager on the new page stops every sound";
    } else {
      EXPECT_TRUE(hears(kOtherNarration)) << "the narration goes on";
      EXPECT_EQ(std::count(events.begin(), events.end(), "stop all"), 0);
    }
    if (target == 1) {
      expectDimmed(at(pagerPath("back_mc")));
    } else {
      expectLive(at(pagerPath("back_mc")));
    }
    if (target == last) {
      expectDimmed(at(pagerPath("next_mc")));
    } else {
      expectLive(at(pagerPath("next_mc")));
    }
  }

  // The button of the section in force, pressed on a later page of that section, goes back to its start.
  int fr1 = *p->symbol().frameOfLabel("fr1");
  ASSERT_TRUE(book().press(pagerPath("btn1")));
  book().release();
  ASSERT_TRUE(book().click(pagerPath("next_mc")));
  ASSERT_EQ(p->currentFrame(), fr1 + 1);
  ASSERT_TRUE(book().press(pagerPath("btn1")));
  book().release();
  EXPECT_EQ(p->currentFrame(), fr1);

  // From the last page, the first section: frame 1 with its looks.
  ASSERT_TRUE(clickUntilFrame(pagerPath("next_mc"), *p, last));
  startNarration();
  ASSERT_TRUE(book().press(pagerPath("btn0")));
  book().release();
  EXPECT_EQ(p->currentFrame(), 1);
  expectDimmed(at(pagerPath("back_mc")));
  expectLive(at(pagerPath("next_mc")));
  EXPECT_EQ(sectionFrames(kPager), lit(0));
  EXPECT_TRUE(hears(kOtherNarration));
}

// Unit3_A lacks number 4 and Unit4_A number 2. The numbers after the gap are not moved up: Unit3_A
// has titles 1 to 3 and 5 to 8.
INSTANTIATE_TEST_SUITE_P(Pagers, LessonPagerTest,
                         ::testing::Values(PagerCase{"Unit1_A", "AllUn/un1/sounds/menu", 16, 0},
                                           PagerCase{"Unit1_B", "AllUn/un1/soundsb/menu_b", 8, 0},
                                           PagerCase{"Unit2_A", "AllUn/un2/sounds/menu", 12, 0},
                                           PagerCase{"Unit3_A", "AllUn/un3/sounds/menu_a", 8, 4},
                                           PagerCase{"Unit3_B", "AllUn/un3/soundsb/menu_b", 12, 0},
                                           PagerCase{"Unit4_A", "AllUn/un4/sounds/menu_a", 11, 2}),
                         [](const auto& info) { return std::string(info.param.symbol); });

TEST_F(NavigationTest, ExceptedPagesGiveTheClickAloneAndTheNumberingGoesOnAfterThem) {
  struct Spot {
    const char* pager;
    int frame;
    Strings events;  // from the click on next that arrives at the frame
  };
  // Spelled out here while the filter below uses book::kButtonSound. The two must name the same
  // file, or the click is filtered out and the comparison fails.
  const char* click = "play AllUn/effect/button.mp3";
  const Spot spots[] = {
      {"Unit1_A",
       2,
       {"stop all", "page: Unit1_A frame 2", click, "stop all", "play AllUn/un1/sounds/menu1.mp3"}},
      {"Unit3_A", 5, {"stop all", "page: Unit3_A frame 5", click}},
      {"Unit3_A",
       6,
       {"stop all", "page: Unit3_A frame 6", click, "stop all", "play AllUn/un3/sounds/menu_a5.mp3"}},
      {"Unit4_A", 3, {"stop all", "page: Unit4_A frame 3", click}},
      {"Unit4_A",
       4,
       {"stop all", "page: Unit4_A frame 4", click, "stop all", "play AllUn/un4/sounds/menu_a3.mp3"}},
      {"Unit1_B", 10, {"stop all", "page: Unit1_B frame 10", click}},
  };
  forEachRow(
      spots, [&](const Spot& s) { return std::string(s.pager) + " frame " + std::to_string(s.frame); },
      [&](const Spot& s) {
        restart();
        openPager(s.pager);
        // Stops one page early, so that the click that is measured is the one arriving at the
        // frame.
        ASSERT_TRUE(clickUntilFrame(pagerPath("next_mc"), *pager(), s.frame - 1));
        std::size_t mark = traceMark();
        ASSERT_TRUE(book().click(pagerPath("next_mc")));
        // The last expected event is a title or the click, and substr(5) takes "play " off it to
        // get the path. Where it is the click, the set holds just that one path and a title heard
        // there goes unlisted; the walk through the pagers checks for that.
        EXPECT_EQ(eventsSince(mark, {book::kButtonSound, std::string(s.events.back()).substr(5)}), s.events);
      });
}

TEST_F(NavigationTest, ManyReturnsToTheFirstPageLeaveOneHandlerPerEvent) {
  openPager("Unit2_A");
  // Each round comes back to frame 1 twice, once by the back arrow and once by the first section
  // button, which makes eight returns.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(book().click(pagerPath("next_mc")));
    ASSERT_TRUE(book().click(pagerPath("back_mc")));
    ASSERT_TRUE(book().press(pagerPath("btn1")));
    ASSERT_TRUE(book().press(pagerPath("btn0")));
  }
  ASSERT_EQ(pager()->currentFrame(), 1);
  // If an arrival at frame 1 added a handler without replacing the old one, this count would have
  // grown with the returns.
  EXPECT_EQ(at(pagerPath("next_mc"))->handlerCount(PointerEvent::Click), 1u);
  EXPECT_EQ(at(pagerPath("back_mc"))->handlerCount(PointerEvent::Click), 1u);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(at(pagerPath("btn" + std::to_string(k)))->handlerCount(PointerEvent::Press), 1u);

  std::size_t mark = traceMark();
  ASSERT_TRUE(book().click(pagerPath("next_mc")));
  // The same rule seen from outside: a second handler would turn two pages on one click.
  EXPECT_EQ(pager()->currentFrame(), 2) << "one click, one page";
  EXPECT_EQ(turnsSince(mark), 1);
  Strings played = eventsSince(mark);
  EXPECT_EQ(std::count(played.begin(), played.end(), "play AllUn/un2/sounds/menu1.mp3"), 1);
  // A new mark, so that the turn made by the next arrow is not counted with the jump.
  mark = traceMark();
  ASSERT_TRUE(book().press(pagerPath("btn2")));
  EXPECT_EQ(pager()->currentFrame(), *pager()->symbol().frameOfLabel("fr2"));
  EXPECT_EQ(turnsSince(mark), 1) << "one press, one jump";
}

// -------------------------------------------------------------------------------------- sub-pagers

struct SubCase {
  const char* symbol;
  const char* pager;
  // The sub-pagers do not share one click file: some take it from sounds/effect and others from
  // AllUn/effect.
  const char* click;
  // Whether the next arrow stops what sounds before its click. The back arrow needs no such field,
  // as it stops sounds in all five.
  bool nextStopsFirst;
};

void PrintTo(const SubCase& c, std::ostream* os) {
  *os << c.symbol;
}

class SubPagerTest : public NavigationTest, public ::testing::WithParamInterface<SubCase> {
 protected:
  // The pager frame on which the artwork places the sub-pager.
  static int frameHolding(const SubCase& c) {
    // Searches the artwork instead of naming a frame, so a moved sub-pager needs no change here.
    // The result is 0 if the pager does not hold the symbol, and the test then stops at its first
    // assertion.
    const platform::SymbolDef* def = standinLibrary()->find(c.pager);
    for (const platform::Placement& p : def->placements) {
      if (p.symbol == c.symbol) return p.firstFrame;
    }
    return 0;
  }
  Strings subEvents(std::size_t mark, const std::string& title = {}) {
    // Besides the arrow's click only the narration and, if given, the page title are kept, so that
    // other sounds of the page cannot break the exact sequences.
    std::set<std::string> plays = {GetParam().click, kOtherNarration};
    if (!title.empty()) plays.insert(title);
    return eventsSince(mark, plays);
  }
};

TEST_P(SubPagerTest, ArrowsTurnSubPagesWithTheirOwnClicksAndStops) {
  const SubCase& c = GetParam();
  const std::string play = std::string("play ") + c.click;
  const std::string page = std::string("page: ") + c.symbol + " frame ";
  int holding = frameHolding(c);
  // Above 1, because the page is reached by a click on next from the page before it.
  ASSERT_GT(holding, 1);
  openPager(c.pager);
  ASSERT_TRUE(clickUntilFrame(pagerPath("next_mc"), *pager(), holding - 1));

  // Brought by a pager arrow: its stop of every sound comes within the turn, before the click and the
  // page title, so the title is heard.
  const book::LessonPagerRow& row = pager()->componentAs<book::LessonPager>()->row();
  std::string title = row.titleFile(holding);
  std::size_t mark = traceMark();
  ASSERT_TRUE(book().click(pagerPath("next_mc")));
  Clip* sub = at(kSub);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->symbolName(), c.symbol);
  // The three stops have different sources: the pager's arrow, the sub-pager's arrival on its
  // first frame, and the page title, which cuts the click. The order matters: a sub-pager that
  // stopped sounds last would silence the title.
  EXPECT_EQ(eventsSince(mark, {book::kButtonSound, title}),
            (Strings{"stop all", "page: " + std::string(c.pager) + " frame " + std::to_string(holding),
                     "stop all", std::string("play ") + book::kButtonSound, "stop all", "play " + title}));
  EXPECT_EQ(sound().heard(), Strings{title});
  EXPECT_EQ(sub->currentFrame(), 1);
  EXPECT_FALSE(sub->playing());
  expectDimmed(at(subPath("back_mc")));
  expectLive(at(subPath("next_mc")));
  EXPECT_FALSE(book().click(subPath("back_mc")));

  // Next over a narration: cut first by three of the five, played over it by the other two.
  startNarration();
  mark = traceMark();
  ASSERT_TRUE(book().click(subPath("next_mc")));
  EXPECT_EQ(sub->currentFrame(), 2);
  // On next the click comes before the turn, with or without a stop in front. Where nothing stops,
  // the narration and the click sound together; the page title is not expected any more once the
  // narration has started.
  if (c.nextStopsFirst) {
    EXPECT_EQ(subEvents(mark), (Strings{"stop all", play, page + "2"}));
    EXPECT_EQ(sound().heard(), Strings{c.click});
  } else {
    EXPECT_EQ(subEvents(mark), (Strings{play, page + "2"}));
    EXPECT_EQ(sound().heard(), (Strings{kOtherNarration, c.click}));
  }
  expectLive(at(subPath("back_mc")));
  expectLive(at(subPath("next_mc")));

  ASSERT_TRUE(book().click(subPath("next_mc")));
  // The second click must reach the end, so the test counts on sub-pagers of exactly three frames.
  ASSERT_EQ(sub->currentFrame(), sub->frameCount());
  expectDimmed(at(subPath("next_mc")));
  mark = traceMark();
  clickOnDrawing(subPath("next_mc"));
  EXPECT_TRUE(eventsSince(mark).empty()) << "the dimmed next arrow takes no clicks";

  // Back: the turn, then the stop, then the click, for all five.
  startNarration();
  mark = traceMark();
  int before = sub->currentFrame();
  ASSERT_TRUE(book().click(subPath("back_mc")));
  EXPECT_EQ(sub->currentFrame(), before - 1);
  // On back the order is the reverse of next: first the turn, here from 3 to 2, then the stop and
  // the click.
  EXPECT_EQ(subEvents(mark), (Strings{page + std::to_string(before - 1), "stop all", play}));
  EXPECT_EQ(sound().heard(), Strings{c.click});
  expectLive(at(subPath("next_mc")));

  ASSERT_TRUE(clickUntilFrame(subPath("back_mc"), *sub, 2));
  mark = traceMark();
  ASSERT_TRUE(book().click(subPath("back_mc")));
  EXPECT_EQ(sub->currentFrame(), 1);
  // Reaching frame 1 gives one stop and the back arrow another, which is why two stand in a row
  // before the click.
  EXPECT_EQ(subEvents(mark), (Strings{page + "1", "stop all", "stop all", play}))
      << "frame 1 stops every sound on arrival, then back stops again and clicks";
  expectDimmed(at(subPath("back_mc")));
  expectLive(at(subPath("next_mc")));

  // Many returns to frame 1 still leave one handler per arrow.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(book().click(subPath("next_mc")));
    ASSERT_TRUE(book().click(subPath("back_mc")));
  }
  EXPECT_EQ(at(subPath("next_mc"))->handlerCount(PointerEvent::Click), 1u);
  EXPECT_EQ(at(subPath("back_mc"))->handlerCount(PointerEvent::Click), 1u);
  mark = traceMark();
  ASSERT_TRUE(book().click(subPath("next_mc")));
  EXPECT_EQ(sub->currentFrame(), 2);
  EXPECT_EQ(turnsSince(mark), 1);
  // The arrows of both pagers have the same names and lie one inside the other, so this makes sure
  // that the clicks on the inner ones did not turn the outer page.
  EXPECT_EQ(pager()->currentFrame(), holding) << "the lesson pager stays on its page";
}

// Two sub-pagers lie in Unit1_A, so the cases are named by the sub-pager's symbol; the pager's
// name would give the same name twice, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(
    SubPagers, SubPagerTest,
    ::testing::Values(SubCase{"Symbol3copy4_39", "Unit3_B", "sounds/effect/button.mp3", true},
                      SubCase{"Symbol3copy4_41", "Unit1_B", "AllUn/effect/button.mp3", true},
                      SubCase{"Symbol4copy6copy4_207", "Unit1_A", "AllUn/effect/button.mp3", false},
                      SubCase{"Symbol4copy6copy17_446", "Unit1_A", "AllUn/effect/button.mp3", true},
                      SubCase{"Symbol4copy6copy10_128", "Unit4_A", "sounds/effect/button.mp3", false}),
    [](const auto& info) { return std::string(info.param.symbol); });

// ------------------------------------------------------------------------------------ faulty artwork

TEST_F(NavigationTest, MissingChildrenAreTracedAndTheRestWorks) {
  // A full copy: the shared library is used by other tests and must keep its children.
  platform::Library faulty = *standinLibrary();
  auto drop = [&](const char* symbol, std::set<std::string> names) {
    // at() throws for an unknown symbol, so a misspelt one fails the test instead of quietly
    // removing nothing.
    auto& placements = faulty.symbols.at(symbol).placements;
    std::erase_if(placements, [&](const platform::Placement& p) { return names.count(p.name) > 0; });
  };
  drop("Book_data0", {"home_btn"});
  drop("Unit2_A", {"next_mc", "btn2"});
  restart(std::make_shared<const platform::Library>(std::move(faulty)));

  openBook();
  openUnit(2);
  EXPECT_TRUE(book().traced("\"Book_data0\" has no child clip \"home_btn\""));
  EXPECT_EQ(book().text("book/exer/titel/mainTitle")->text(), "Science and Technology");
  EXPECT_EQ(sound().heard(), Strings{"AllUn/un1/sounds/btn2.mp3"});
  openPart(0);
  EXPECT_TRUE(book().traced("\"Unit2_A\" has no child clip \"next_mc\""));
  EXPECT_TRUE(book().traced("\"Unit2_A\" has no child clip \"btn2\""));
  expectDimmed(at(pagerPath("back_mc")));
  // With the next arrow gone, a section button is the way off frame 1. It also shows that btn1
  // works although btn2 is missing.
  ASSERT_TRUE(book().press(pagerPath("btn1")));
  EXPECT_EQ(pager()->currentFrame(), *pager()->symbol().frameOfLabel("fr1"));
  expectLive(at(pagerPath("back_mc")));
  ASSERT_TRUE(book().click(pagerPath("back_mc")));
  EXPECT_EQ(pager()->currentFrame(), *pager()->symbol().frameOfLabel("fr1") - 1);
  // Title n belongs to frame n + 1, and Unit2_A has no gap in its numbers, so the number follows
  // from the frame without a table.
  EXPECT_TRUE(hears("AllUn/un2/sounds/menu" + std::to_string(pager()->currentFrame() - 1) + ".mp3"));
}

TEST_F(NavigationTest, MissingSoundFilesLeaveSilenceAndEverythingElseWorks) {
  // File checking is switched on together with a content folder that lacks these sounds, so each
  // request fails and is traced.
  restart(nullptr, BOOK_TEST_DATA, true);
  openPager("Unit3_A");
  EXPECT_TRUE(book().traced("sound: cannot read AllUn/un1/sounds/btn3.mp3"));
  EXPECT_EQ(book().text("book/exer/titel/mainTitle")->text(), "Physical Science");
  EXPECT_TRUE(book().traced("sound: cannot read AllUn/un3/sounds/part1.mp3"));
  for (int f = 2; f <= 3; ++f) {
    ASSERT_TRUE(book().click(pagerPath("next_mc")));
    EXPECT_EQ(pager()->currentFrame(), f) << "one page at each click";
    // The click and the page title were both asked for, yet nothing may count as heard, and the
    // page must have turned all the same.
    EXPECT_TRUE(sound().heard().empty());
  }
  // Frame 3 asks for number 2, which shows that the pager still requests titles by the usual count
  // after earlier files failed.
  EXPECT_TRUE(book().traced("sound: cannot read AllUn/un3/sounds/menu_a2.mp3"));
  expectLive(at(pagerPath("back_mc")));
  EXPECT_EQ(sectionFrames(kPager), lit(sectionOf(*pager(), 3)));
  ASSERT_TRUE(book().press("book/exer/home_btn"));
  EXPECT_EQ(at("book")->currentFrame(), 1);
}

}  // namespace
