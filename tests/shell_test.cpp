// The shell of the book as the pupil meets it: the intro and its play button, the exit button and
// dialog, the hover effect with its pop, and the publisher link.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tween.h"
#include "shell/app_shell.h"
#include "shell/narration.h"
#include "shell/unit_part.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"

namespace {

using platform::Clip;
using platform::PointerEvent;
using Kind = platform::RecordingAudioBackend::Kind;

// Tests look this path up in the list of heard sounds, to tell whether a narration survives what
// the shell does.
constexpr const char* kNarration = "AllUn/un1/sounds/btn1.mp3";

// The helpers build on each other and act through the pointer as a pupil would: toReady plays the
// intro to its end, toBook goes on from there, and openDialog works from either screen. A test
// that watches the sound calls startNarration first and then asks narrationHeard and
// stoppedSinceNarration.
class ShellTest : public BookTest {
 protected:
  // The root clip shows the intro on frame 1 and the book on frame 2, so its frame number tells
  // which screen the pupil is on.
  Clip* mainScreen() { return book().runtime().root(); }
  book::AppShell* shell() { return mainScreen()->componentAs<book::AppShell>(); }
  Clip* intro() { return book().clip("intro"); }
  Clip* dialog() { return book().clip("Exit_mc"); }

  // Lets the intro play until it waits on its last frame.
  void toReady() {
    ASSERT_TRUE(intro());
    // The bound of 400 steps keeps a stuck intro from looping for ever; the assertion after the
    // loop then reports it. From frame 1 it takes 94 steps.
    for (int i = 0; i < 400 && intro()->currentFrame() < 95; ++i)
      book().step();
    ASSERT_EQ(intro()->currentFrame(), 95);
  }
  void toBook() {
    toReady();
    ASSERT_TRUE(book().click("intro/play_btn"));
    book().step();
    ASSERT_EQ(mainScreen()->currentFrame(), 2);
  }
  void openDialog() {
    ASSERT_TRUE(book().click("exit_btn"));
    ASSERT_TRUE(dialog());
  }

  // A narration of some component, playing while the shell is used.
  void startNarration() {
    narration_->play(kNarration);
    // Taken after play(), so whatever the channel logs while starting the narration is not
    // mistaken for a stop caused by the shell.
    logMark_ = sound().log().size();
  }
  bool narrationHeard() const {
    auto heard = book_->sound().heard();
    return std::find(heard.begin(), heard.end(), kNarration) != heard.end();
  }
  // Looks for any stop at all, whichever sound it was meant for, from logMark_ to the end of the
  // log. It has a meaning only after startNarration has set the mark in the current book.
  bool stoppedSinceNarration() const {
    const auto& log = book_->sound().log();
    for (std::size_t i = logMark_; i < log.size(); ++i) {
      if (log[i].kind == Kind::Stop || log[i].kind == Kind::StopAll) return true;
    }
    return false;
  }
  // A running total, so tests take it before an action and compare the difference.
  int popsHeard() {
    auto heard = sound().heard();
    return static_cast<int>(std::count(heard.begin(), heard.end(), book::kPopSound));
  }

  // The names come in stacking order, the last child being on top. Comparing two such lists
  // therefore shows a changed order as well as a child added or lost.
  std::vector<std::string> childNames(const Clip& clip) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < clip.childCount(); ++i)
      names.push_back(clip.childAt(i)->name());
    return names;
  }
  int dialogsOnMainScreen() {
    auto names = childNames(*mainScreen());
    return static_cast<int>(std::count(names.begin(), names.end(), "Exit_mc"));
  }
  bool dialogOnTop() {
    Clip* top = mainScreen();
    // The test for a dialog comes first: it gives false when none is open, and an open one means
    // there is at least one child, so childCount() - 1 cannot wrap below zero.
    return dialog() && top->childAt(top->childCount() - 1) == dialog();
  }

  // A fresh book with other settings or another content folder.
  void restart(const std::string& contentRoot, bool checkFiles) {
    // The old book goes before the registry it was built with is replaced. Settings take effect
    // through registerBook, so a test changes settings_ before it calls restart.
    book_.reset();
    registry_ = platform::ComponentRegistry();
    book::registerBook(registry_, settings_);
    book_ = std::make_unique<platform::Headless>(standinLibrary(), registry_, contentRoot);
    // Must come before start(): the missing pop is already traced when the book has started,
    // before any button is touched.
    book_->sound().setCheckFiles(checkFiles);
    book_->start();
    mark_ = 0;
    // A channel belongs to the audio of one book, so the new book needs a new one.
    narration_.emplace(book().runtime().audio());
  }

  void SetUp() override {
    BookTest::SetUp();
    // The audio exists only once the base SetUp has made the book, which is why the channel is an
    // optional filled in here.
    narration_.emplace(book().runtime().audio());
  }

  // Some component's narration channel, made with each book.
  std::optional<book::NarrationChannel> narration_;
  std::size_t logMark_ = 0;
};

TEST_F(ShellTest, StartsFullScreenWithoutFocusHighlightAndPlaysTheIntroToItsLastFrame) {
  EXPECT_TRUE(book().host().fullScreen);
  EXPECT_FALSE(book().host().focusHighlight);
  EXPECT_EQ(mainScreen()->currentFrame(), 1);
  EXPECT_FALSE(mainScreen()->playing());

  ASSERT_TRUE(intro());
  EXPECT_EQ(intro()->currentFrame(), 1);
  EXPECT_TRUE(intro()->playing());
  book().step(10);
  EXPECT_EQ(intro()->currentFrame(), 11);
  EXPECT_EQ(mainScreen()->currentFrame(), 1);

  toReady();
  // Further steps after the last frame show that the intro really stops there and neither loops
  // nor opens the book by itself.
  book().step(48);
  EXPECT_EQ(intro()->currentFrame(), 95) << "the intro waits on frame 95";
  EXPECT_FALSE(intro()->playing());
  EXPECT_EQ(mainScreen()->currentFrame(), 1);
  EXPECT_TRUE(sound().played().empty()) << "nothing sounds until the pupil does something";
  for (const std::string& line : book().traces())
    EXPECT_EQ(line.find("artwork:"), std::string::npos) << line;
}

TEST_F(ShellTest, PlayButtonDoesNothingBeforeFrame95AndOneClickOpensTheBookThere) {
  book().step(84);
  ASSERT_EQ(intro()->currentFrame(), 85);
  ASSERT_TRUE(book().find("intro/play_btn")) << "the stand-in shows the play button before it works";
  ASSERT_TRUE(book().moveTo("intro/play_btn"));
  EXPECT_FALSE(book().runtime().handCursorShown());
  // The click lands, but must have no effect. The step after it takes the intro from frame 85 to
  // 86, which shows that it was neither stopped nor sent elsewhere.
  ASSERT_TRUE(book().click("intro/play_btn"));
  book().step();
  EXPECT_EQ(mainScreen()->currentFrame(), 1);
  ASSERT_TRUE(intro());
  EXPECT_EQ(intro()->currentFrame(), 86) << "the intro plays on";
  EXPECT_TRUE(sound().played().empty()) << "no pop before frame 95";

  toReady();
  // The pointer still rests on the button from the early click. Taking it away makes the next move
  // a fresh roll-over.
  book().leave();
  ASSERT_TRUE(book().moveTo("intro/play_btn"));
  EXPECT_TRUE(book().runtime().handCursorShown());
  startNarration();
  // A null intro() would only show that the clip is off the screen; the weak pointer shows that it
  // was destroyed.
  platform::Weak<Clip> gone = intro()->weak<Clip>();
  ASSERT_TRUE(book().click("intro/play_btn"));
  // Checked without a step in between: the change of screen happens within the click itself.
  EXPECT_EQ(mainScreen()->currentFrame(), 2);
  EXPECT_FALSE(mainScreen()->playing());
  EXPECT_FALSE(gone) << "the intro is discarded";
  EXPECT_FALSE(intro());
  EXPECT_TRUE(book().clip("book"));
  EXPECT_TRUE(book().find("exit_btn"));
  EXPECT_FALSE(stoppedSinceNarration()) << "opening the book stops no sound";
  EXPECT_TRUE(narrationHeard());
}

// Every shell button with a pop, wherever the pupil meets it.
enum class Where { Intro, Book, Dialog, Ready };
struct HoverCase {
  const char* name;
  Where where;
  const char* path;
};
void PrintTo(const HoverCase& c, std::ostream* os) {
  *os << c.name;
}

class ShellHoverTest : public ShellTest, public ::testing::WithParamInterface<HoverCase> {
 protected:
  // The book starts on the intro, so that case needs nothing, and the dialog is opened over the
  // intro too.
  void arrange(Where where) {
    switch (where) {
      case Where::Intro:
        break;
      case Where::Book:
        toBook();
        break;
      case Where::Dialog:
        openDialog();
        break;
      case Where::Ready:
        toReady();
        break;
    }
    // Arranging can leave the pointer on the very button under test, where a move to it would be
    // no roll-over. The 24 frames cover the longest effect, a grow of 1000 ms.
    book().leave();
    book().step(24);  // whatever grew has settled
  }
};

TEST_P(ShellHoverTest, RollOversGrowTheButtonAndPlayOverlappingPopsOverANarration) {
  arrange(GetParam().where);
  // A failed assertion inside arrange ends only arrange, so the test has to stop itself.
  if (HasFatalFailure()) return;
  platform::Item* button = book().find(GetParam().path);
  ASSERT_TRUE(button);
  // Kept to check that the button grows in place: the scale changes, but its position must stay
  // exactly the same.
  double x = button->x(), y = button->y();
  startNarration();
  // Clicking through to the screen may have sounded pops already, so only the increase counts.
  int pops = popsHeard();

  ASSERT_TRUE(book().moveTo(GetParam().path));
  book().step(2);
  book().leave();
  book().step();
  ASSERT_TRUE(book().moveTo(GetParam().path));
  EXPECT_EQ(popsHeard(), pops + 2) << "the second pop overlaps the first";
  EXPECT_TRUE(narrationHeard());
  EXPECT_FALSE(stoppedSinceNarration()) << "the pop stops nothing";

  book().step(24);
  EXPECT_NEAR(button->scaleX(), 1.1, 1e-9);
  EXPECT_NEAR(button->scaleY(), 1.1, 1e-9);
  EXPECT_EQ(button->x(), x);
  EXPECT_EQ(button->y(), y);
  book().leave();
  // Twelve frames are enough for the 500 ms shrink, half of what the grow needs.
  book().step(12);
  EXPECT_NEAR(button->scaleX(), 1.0, 1e-9);
  EXPECT_EQ(popsHeard(), pops + 2) << "a roll-out plays nothing";
}

// The exit button is tried over both screens because it is present on both. The play button needs
// Ready, as it does nothing before frame 95. Each name also becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Buttons, ShellHoverTest,
                         ::testing::Values(HoverCase{"ExitOverIntro", Where::Intro, "exit_btn"},
                                           HoverCase{"ExitOverBook", Where::Book, "exit_btn"},
                                           HoverCase{"Yes", Where::Dialog, "Exit_mc/yes_mc"},
                                           HoverCase{"No", Where::Dialog, "Exit_mc/no_mc"},
                                           HoverCase{"Play", Where::Ready, "intro/play_btn"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, GrowIsElasticAndARollOutOrOverMidwayStartsFromTheScaleReached) {
  platform::Item* exit = book().find("exit_btn");
  ASSERT_TRUE(exit);
  const double frameMs = book().runtime().frameMs();

  ASSERT_TRUE(book().moveTo("exit_btn"));
  // The largest scale on the way is what tells an elastic grow from a plain one: it must pass 1.12
  // although the target is 1.1.
  double highest = 0;
  for (int i = 0; i < 24; ++i) {
    book().step();
    EXPECT_EQ(exit->scaleX(), exit->scaleY());
    highest = std::max(highest, exit->scaleX());
  }
  EXPECT_GT(highest, 1.12) << "passes the target before it settles";
  EXPECT_NEAR(exit->scaleX(), 1.1, 1e-9);
  // Steps past the end of the effect, to show that the scale then stays put.
  book().step(24);
  EXPECT_NEAR(exit->scaleX(), 1.1, 1e-9);

  // Out, back to 1 in half a second.
  book().leave();
  book().step(12);
  EXPECT_NEAR(exit->scaleX(), 1.0, 1e-9);

  // Out three frames into a grow: the shrink takes over from the scale reached.
  ASSERT_TRUE(book().moveTo("exit_btn"));
  book().step(3);
  double reached = exit->scaleX();
  // Were the scale still 1, the change to make would be 0 and the checks below would pass without
  // any shrinking.
  ASSERT_GT(reached, 1.0);
  // Its first step is shown with the roll-out itself, the next with the tick.
  book().leave();
  // The arguments are time passed, start, change and duration. If the grow had reached 1.15, the
  // shrink would start at 1.15 with a change of -0.15; starting from 1.1 instead would show as a
  // jump.
  EXPECT_NEAR(exit->scaleX(), platform::easeOutElastic(frameMs, reached, 1.0 - reached, 500), 1e-9);
  book().step();
  EXPECT_NEAR(exit->scaleX(), platform::easeOutElastic(2 * frameMs, reached, 1.0 - reached, 500), 1e-9);

  // Over again into the shrink: a new grow from there, its first step with the roll-over.
  book().step();
  reached = exit->scaleX();
  ASSERT_TRUE(book().moveTo("exit_btn"));
  // The same rule the other way: the change is the distance left to 1.1 from the scale reached,
  // and the duration is that of a grow, 1000 ms, not the 500 of a shrink.
  EXPECT_NEAR(exit->scaleX(), platform::easeOutElastic(frameMs, reached, 1.1 - reached, 1000), 1e-9);
  book().step();
  EXPECT_NEAR(exit->scaleX(), platform::easeOutElastic(2 * frameMs, reached, 1.1 - reached, 1000), 1e-9);
  book().step(24);
  EXPECT_NEAR(exit->scaleX(), 1.1, 1e-9);
  EXPECT_NEAR(exit->scaleY(), 1.1, 1e-9);
}

TEST_F(ShellTest, ExitDialogOpensOnTopAndNoClosesItEveryTimeWhileANarrationGoesOn) {
  forEachRow(
      {false, true}, [&](bool inBook) { return inBook ? "over the book" : "over the intro"; },
      [&](bool inBook) {
        if (inBook) toBook();
        int frame = mainScreen()->currentFrame();
        // Taken before the dialog opens, so that after closing, the children must match in number,
        // name and order.
        std::vector<std::string> before = childNames(*mainScreen());
        ASSERT_FALSE(dialog());
        startNarration();

        Clip* first = nullptr;
        // The second round is the one that matters: it shows whether the dialog is reused and
        // whether opening it again adds anything twice.
        for (int round = 0; round < 2; ++round) {
          SCOPED_TRACE("opening " + std::to_string(round + 1));
          ASSERT_NO_FATAL_FAILURE(openDialog());
          if (!first) first = dialog();
          EXPECT_EQ(dialog(), first) << "the same dialog at every opening";
          EXPECT_EQ(dialog(), shell()->exitDialog());
          EXPECT_TRUE(dialogOnTop());
          EXPECT_EQ(dialog()->x(), 0);
          EXPECT_EQ(dialog()->y(), 0);
          EXPECT_EQ(mainScreen()->currentFrame(), frame);
          for (const char* name : {"yes_mc", "no_mc"}) {
            Clip* button = dialog()->clipByName(name);
            ASSERT_TRUE(button) << name;
            // A dialog that added its handlers at every opening would have two of each in the
            // second round, and one click would then act twice.
            EXPECT_EQ(button->handlerCount(PointerEvent::Click), 1u) << name << " acts once per click";
            EXPECT_EQ(button->handlerCount(PointerEvent::RollOver), 1u) << name;
            EXPECT_EQ(button->handlerCount(PointerEvent::RollOut), 1u) << name;
          }
          ASSERT_TRUE(book().moveTo("Exit_mc/no_mc"));
          EXPECT_TRUE(book().runtime().handCursorShown());
          EXPECT_TRUE(narrationHeard());

          ASSERT_TRUE(book().click("Exit_mc/no_mc"));
          book().step();
          EXPECT_FALSE(dialog());
          EXPECT_FALSE(shell()->dialogOpen());
          // dialog() searches the screen and finds nothing, while the shell still holds the same
          // clip: closing takes it off the screen without destroying it.
          EXPECT_EQ(shell()->exitDialog(), first) << "kept for the next opening";
          EXPECT_EQ(childNames(*mainScreen()), before) << "what lies beneath is as it was";
          EXPECT_EQ(mainScreen()->currentFrame(), frame);
        }
        EXPECT_TRUE(narrationHeard()) << "opening and closing the dialog stop no sound";
        EXPECT_FALSE(stoppedSinceNarration());
        EXPECT_FALSE(book().host().quitRequested);
      });
}

TEST_F(ShellTest, ExitClickedWhileTheDialogIsOpenLeavesOneDialogOnTop) {
  openDialog();
  ASSERT_TRUE(book().click("exit_btn")) << "the stand-in dialog leaves the exit button free";
  EXPECT_EQ(dialogsOnMainScreen(), 1);
  EXPECT_TRUE(dialogOnTop());

  // Something put above the open dialog: the exit button only raises it again.
  platform::Owned<Clip> cover = book().runtime().create("ExitPlate");
  ASSERT_TRUE(cover);
  cover->setName("cover");
  cover->setPosition(100, 700);
  mainScreen()->add(std::move(cover));
  ASSERT_FALSE(dialogOnTop());
  ASSERT_TRUE(book().click("exit_btn"));
  // Still one: the open dialog was moved to the top, not joined by a second.
  EXPECT_EQ(dialogsOnMainScreen(), 1);
  EXPECT_TRUE(dialogOnTop());

  // Two quick roll-overs across the dialog's buttons: both pops sound.
  int pops = popsHeard();
  // No step runs between the two moves, so both pops are asked for within the same frame.
  ASSERT_TRUE(book().moveTo("Exit_mc/yes_mc"));
  ASSERT_TRUE(book().moveTo("Exit_mc/no_mc"));
  EXPECT_EQ(popsHeard(), pops + 2);

  ASSERT_TRUE(book().click("Exit_mc/no_mc"));
  EXPECT_EQ(dialogsOnMainScreen(), 0);
}

TEST_F(ShellTest, YesQuitsAtOnceWithoutStoppingAnything) {
  toBook();
  // Started before the dialog opens, so the check at the end covers opening, hovering and quitting
  // together.
  startNarration();
  openDialog();
  EXPECT_FALSE(book().host().quitRequested);
  ASSERT_TRUE(book().moveTo("Exit_mc/yes_mc"));
  EXPECT_TRUE(book().runtime().handCursorShown());
  EXPECT_FALSE(book().host().quitRequested) << "a hover does not quit";
  ASSERT_TRUE(book().click("Exit_mc/yes_mc"));
  // No step follows the click, so the request to quit must come from the click itself.
  EXPECT_TRUE(book().host().quitRequested);
  EXPECT_FALSE(stoppedSinceNarration());
  EXPECT_EQ(mainScreen()->currentFrame(), 2);
}

TEST_F(ShellTest, PublisherLinkOpensTheConfiguredAddressOnEveryClickAndNothingElse) {
  // The default settings hold the address that the fixture's book is expected to use, so the test
  // does not repeat it.
  const std::string address = book::BookSettings().publisherAddress;
  Clip* link = book().clip("publisher");
  ASSERT_TRUE(link);
  EXPECT_FALSE(link->childrenTakePointer()) << "the whole link takes the pointer";
  ASSERT_TRUE(book().moveTo("publisher"));
  EXPECT_TRUE(book().runtime().handCursorShown());
  ASSERT_TRUE(book().click("publisher"));
  ASSERT_TRUE(book().click("publisher"));
  // Comparing the whole list checks the address and the count together: two clicks, two openings,
  // no others.
  EXPECT_EQ(book().host().opened, (std::vector<std::string>{address, address}));
  EXPECT_TRUE(sound().played().empty()) << "no sound";
  EXPECT_EQ(link->scaleX(), 1.0) << "no hover effect";
  EXPECT_EQ(link->currentFrame(), 1);
  EXPECT_FALSE(link->playing());
  EXPECT_FALSE(book().host().quitRequested);
  EXPECT_EQ(mainScreen()->currentFrame(), 1);

  // Over the book it is the same link.
  toBook();
  ASSERT_TRUE(book().click("publisher"));
  EXPECT_EQ(book().host().opened.size(), 3u);

  // A second address shows that the link follows the settings. The restarted book has a new host,
  // so its list of opened addresses starts empty.
  settings_.publisherAddress = "https://books.pellory.example/science?from=book";
  restart(BOOK_DIR, false);
  ASSERT_TRUE(book().click("publisher"));
  EXPECT_EQ(book().host().opened, (std::vector<std::string>{settings_.publisherAddress}));
}

TEST_F(ShellTest, PublisherLinkOpensNothingWhenThePressAndTheReleaseAreInDifferentPlaces) {
  Clip* link = book().clip("publisher");
  ASSERT_TRUE(link);
  std::optional<platform::Point> on = book().pointOn(*link);
  ASSERT_TRUE(on);
  // The middle of the stage, away from the link in its corner.
  const platform::Point off = book().centre(*mainScreen());
  // The item under the point may be a child of something larger, so the loop climbs through all
  // its parents to make sure that none of them is the link.
  for (platform::Item* t = book().runtime().targetAt(off); t; t = t->parent())
    ASSERT_NE(t, link) << "the point meant to be elsewhere is on the link";

  book().pressAt(*on);
  book().releaseAt(off);
  EXPECT_TRUE(book().host().opened.empty()) << "pressed on the link, released elsewhere";
  // The press on the link before this was released elsewhere and must not linger, or this release
  // would complete it.
  book().pressAt(off);
  book().releaseAt(*on);
  EXPECT_TRUE(book().host().opened.empty()) << "pressed elsewhere, released on the link";
  // The same point does open the link when pressed and released there, so the empty lists above
  // are not due to a badly chosen point.
  book().clickAt(*on);
  EXPECT_EQ(book().host().opened.size(), 1u) << "pressed and released on the link";
}

TEST_F(ShellTest, MissingPopLeavesTheButtonsSilentAndWorking) {
  std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "shell_test_no_sounds";
  std::filesystem::create_directories(empty);
  // An empty folder together with file checking makes the pop count as missing; the other tests'
  // restart leaves the check off.
  restart(empty.string(), true);
  EXPECT_TRUE(book().traced("sound: cannot read AllUn/effect/pop.mp3"));

  ASSERT_TRUE(book().moveTo("exit_btn"));
  book().step(24);
  EXPECT_NEAR(book().find("exit_btn")->scaleX(), 1.1, 1e-9) << "the hover still grows";
  openDialog();
  ASSERT_TRUE(book().moveTo("Exit_mc/yes_mc"));
  ASSERT_TRUE(book().click("Exit_mc/no_mc"));
  EXPECT_FALSE(dialog());

  // The intro is still on the main screen once the dialog is closed, so the test can go on to the
  // play button in the same book.
  toReady();
  ASSERT_TRUE(book().moveTo("intro/play_btn"));
  ASSERT_TRUE(book().click("intro/play_btn"));
  EXPECT_EQ(mainScreen()->currentFrame(), 2);
  // No narration is started in this test, so a single played sound would have to come from the
  // shell.
  EXPECT_TRUE(sound().played().empty()) << "every pop is silent";

  openDialog();
  ASSERT_TRUE(book().click("Exit_mc/yes_mc"));
  EXPECT_TRUE(book().host().quitRequested);
}

}  // namespace
