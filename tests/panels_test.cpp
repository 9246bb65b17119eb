// The right and wrong panels of the stand-in book, used the way an exercise uses them: made, placed on
// top, sent to frames, closed with their exitTry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/feedback_panel.h"
#include "shell/shell_components.h"
#include "shell/unit_part.h"
#include "standin/builder.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"

using platform::Clip;
using platform::Weak;

namespace {

// Stands in for an exercise: it holds its panel weakly and removes it when exitTry is clicked.
struct Closer {
  // Held weakly because the stage owns the placed clip: once the panel is removed this tests
  // false, which is how the tests see that it is gone.
  Weak<Clip> panel;
  int clicks = 0;
  void close(const platform::PointerInfo&) {
    ++clicks;
    book::removePanel(panel);
  }
};

// The panel's exitTry armed as an exercise arms it, closing through `closer`.
bool armExitTry(Clip& panel, Closer* closer) {
  // The handler captures `closer` by raw pointer, so the Closer must outlive every click that can
  // still reach the button. The result is false when the panel has no exitTry.
  return book::armExitTry(
      panel, platform::handlerKey(closer, &Closer::close),
      [closer](const platform::PointerInfo& e) { closer->close(e); }, nullptr);
}

class PanelsTest : public BookTest {
 protected:
  Clip& exercise() { return *book().runtime().root(); }
  // Makes a panel and hands its ownership to the root clip; the caller keeps only a weak handle,
  // empty if the symbol could not be made. The name is set before the move, since tests reach the
  // button through it, as in "panel/exitTry".
  Weak<Clip> show(const std::string& symbol, double x = 400, double y = 250,
                  const std::string& name = "panel") {
    platform::Owned<Clip> made = book::makePanel(book().runtime(), symbol);
    EXPECT_TRUE(made) << symbol;
    if (!made) return {};
    made->setName(name);
    return book::placePanel(exercise(), std::move(made), x, y);
  }
  int count(const std::vector<std::string>& v, const std::string& s) {
    return std::count(v.begin(), v.end(), s);
  }
};

TEST_F(PanelsTest, RightPanelsSoundOnFrame2OneTickAfterTheyAreMade) {
  forEachRow(book::kUnitParts, &book::UnitPart::rightPanel, [&](const book::UnitPart& up) {
    // Called for its side effect: it uses up the sounds noted so far, so that later calls report
    // only what this row's panel plays.
    newlyPlayed();
    Closer closer;
    closer.panel = show(up.rightPanel());
    Clip* panel = closer.panel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(exercise().childAt(exercise().childCount() - 1), panel) << "the topmost child";
    EXPECT_EQ(panel->x(), 400);
    EXPECT_TRUE(newlyPlayed().empty()) << "silent on frame 1";
    // One tick takes the panel from frame 1 to frame 2, where it stops by itself.
    book().step();
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_FALSE(panel->playing());
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kTrueSound});
    EXPECT_FALSE(stoppedAllSinceMark()) << "a panel stops nothing";
    // Ten further ticks show that frame 2 holds and that its sound is not started again.
    book().step(10);
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_TRUE(newlyPlayed().empty());

    ASSERT_TRUE(armExitTry(*panel, &closer));
    EXPECT_TRUE(panel->clipByName("exitTry")->handCursor());
    ASSERT_TRUE(book().click("panel/exitTry"));
    EXPECT_EQ(closer.clicks, 1);
    EXPECT_FALSE(closer.panel);
    EXPECT_EQ(book().find("panel"), nullptr);
    EXPECT_EQ(count(sound().heard(), book::kTrueSound), 1) << "its sound plays on after it is closed";
    // Without this the sound would still be heard in the next row, whose count would then be 2
    // instead of 1.
    sound().stopAll();
  });
}

TEST_F(PanelsTest, WrongPanelsRestOnFrame1AndSoundOnlyOnFrame2) {
  forEachRow(book::kUnitParts, &book::UnitPart::wrongPanel, [&](const book::UnitPart& up) {
    newlyPlayed();
    Closer closer;
    closer.panel = show(up.wrongPanel());
    Clip* panel = closer.panel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->frameCount(), 4) << "two further looks after the wrong sound's";
    // A right panel would have reached frame 2 after the first of these ticks; a wrong one waits
    // until it is sent there.
    book().step(5);
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_TRUE(newlyPlayed().empty());

    book::showPanelFrame(*panel, 2);
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    for (int f = 3; f <= panel->frameCount(); ++f) {
      book::showPanelFrame(*panel, f);
      EXPECT_EQ(panel->currentFrame(), f);
    }
    // With four frames this asks for frame 9 and gets frame 4.
    book::showPanelFrame(*panel, panel->frameCount() + 5);
    EXPECT_EQ(panel->currentFrame(), panel->frameCount()) << "a frame past the last shows the last";
    EXPECT_TRUE(newlyPlayed().empty()) << "frames 3 and later are silent";

    // Entering frame 2 a second time sounds again, even coming back from a later frame. The third
    // argument asks the panel to play on from there, which the frame itself prevents.
    book::showPanelFrame(*panel, 2, true);
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_FALSE(panel->playing()) << "frame 2 stops a panel sent there to play";
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    book().step(3);
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_FALSE(stoppedAllSinceMark());

    ASSERT_TRUE(armExitTry(*panel, &closer));
    ASSERT_TRUE(book().click("panel/exitTry"));
    EXPECT_FALSE(closer.panel);
    // One sound comes from each of the two visits to frame 2, and closing the panel has cut off
    // neither.
    EXPECT_EQ(count(sound().heard(), book::kFalseSound), 2) << "both wrong sounds play on";
    sound().stopAll();
  });
}

TEST_F(PanelsTest, TwoPanelsOpenAtOnceEachSoundAndTheNewerLiesOnTop) {
  Closer first, second;
  // Both panels use the same symbol at the same position, so the second covers the first
  // completely. They need different names for their buttons to be found by path.
  first.panel = show("Wrong3b", 300, 200, "first");
  book::showPanelFrame(*first.panel.get(), 2);
  second.panel = show("Wrong3b", 300, 200, "second");
  book::showPanelFrame(*second.panel.get(), 2);
  EXPECT_GT(exercise().depthOf(*second.panel.get()), exercise().depthOf(*first.panel.get()));
  EXPECT_EQ(count(sound().heard(), book::kFalseSound), 2);
  ASSERT_TRUE(armExitTry(*first.panel.get(), &first));
  ASSERT_TRUE(armExitTry(*second.panel.get(), &second));
  EXPECT_FALSE(book().pointOn(*book().find("first/exitTry"))) << "the newer panel covers the older one";
  // The newer panel has to go first, because the older one's button cannot be reached while it is
  // covered.
  ASSERT_TRUE(book().click("second/exitTry"));
  EXPECT_EQ(second.clicks, 1);
  EXPECT_FALSE(second.panel);
  ASSERT_TRUE(first.panel);
  ASSERT_TRUE(book().click("first/exitTry"));
  EXPECT_EQ(first.clicks, 1);
  EXPECT_FALSE(first.panel);
  // Closing both panels leaves both sounds running.
  EXPECT_EQ(count(sound().heard(), book::kFalseSound), 2);
}

TEST_F(PanelsTest, APanelTakesThePointerWhereItIsDrawn) {
  ASSERT_TRUE(book().pointOn(*book().find("exit_btn")));
  // At this position the panel lies over exit_btn, which the line before showed to be reachable.
  Weak<Clip> panel = show("Wrong2a", 1050, 0);
  EXPECT_FALSE(book().pointOn(*book().find("exit_btn"))) << "what lies beneath the panel cannot be pressed";
  book::removePanel(panel);
  EXPECT_TRUE(book().pointOn(*book().find("exit_btn")));
}

TEST(PanelArtworkTest, TheStandinSpeaksTheRightAndWrongSounds) {
  standin::SoundList sounds;
  platform::Library library = standin::makeStandinLibrary(sounds);
  EXPECT_TRUE(sounds.entries().count(book::kTrueSound));
  EXPECT_TRUE(sounds.entries().count(book::kFalseSound));
  for (const book::PanelRow& row : book::panelTable())
    EXPECT_TRUE(library.find(row.symbol)) << row.symbol;
}

TEST(PanelArtworkTest, TheShellBindsThePanelsOfEveryUnitPart) {
  platform::ComponentRegistry registry;
  book::registerShell(registry, book::BookSettings().publisherAddress);
  for (const book::UnitPart& up : book::kUnitParts) {
    EXPECT_NE(registry.find(up.rightPanel()), nullptr) << up.rightPanel();
    EXPECT_NE(registry.find(up.wrongPanel()), nullptr) << up.wrongPanel();
  }
}

// Panels of other artwork: a wrong panel with two frames and a panel without its close button.
TEST(PanelArtworkTest, ASecondFrameThatIsTheLastSoundsForAnyFrameBeyondAndAMissingExitTryIsTraced) {
  // The library reuses the symbol name "Wrong2a", so the shell's own binding for that name drives
  // this artwork, which has two frames and no exitTry.
  platform::Library lib;
  lib.root = "Root";
  standin::SymbolBuilder wrong(lib, "Wrong2a", 2);
  wrong.rect(0, 0, 100, 60, standin::rgb(0xc0392b));
  standin::SymbolBuilder root(lib, "Root", 1);
  root.stopOnAll();
  platform::ComponentRegistry registry;
  book::registerShell(registry, book::BookSettings().publisherAddress);
  // The runtime gets a copy of the library, so both symbols must be complete by now; later changes
  // to `lib` would not reach it.
  platform::Headless h(std::make_shared<platform::Library>(lib), registry);
  h.start();
  Weak<Clip> panel = book::placePanel(*h.runtime().root(), book::makePanel(h.runtime(), "Wrong2a"), 0, 0);
  ASSERT_TRUE(panel);
  // Frame 7 of two falls back to frame 2, and the wrong sound must play just as if frame 2 had
  // been asked for.
  book::showPanelFrame(*panel.get(), 7);
  EXPECT_EQ(panel->currentFrame(), 2);
  EXPECT_EQ(h.sound().played(), std::vector<std::string>{book::kFalseSound});
  Closer closer;
  EXPECT_FALSE(armExitTry(*panel.get(), &closer));
  EXPECT_TRUE(h.traced("symbol \"Wrong2a\" has no child clip \"exitTry\""));
  // An unknown symbol gives an empty owner, and placing an empty owner gives an empty handle, so a
  // caller can chain the two calls and test only the result.
  EXPECT_FALSE(book::makePanel(h.runtime(), "Wrong9z"));
  EXPECT_FALSE(book::placePanel(*h.runtime().root(), nullptr, 0, 0));
}

}  // namespace
