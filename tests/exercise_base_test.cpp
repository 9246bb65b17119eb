// What every exercise shares, driven through a probe exercise on a bare stage with the book's own
// panels: the start-up, the three wrong-panel frame rules, the try counter, showing and closing the
// panels, and the read-aloud button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/book_registry.h"
#include "exercises/common/exercise_base.h"
#include "platform/headless.h"
#include "shell/unit_part.h"
#include "standin/builder.h"
#include "tests/each_row.h"

namespace {

using book::ExerciseBasics;
using book::WrongPanelRule;
using platform::Clip;
using platform::PointerInfo;

// Answers each check with the answer it is told, and starts anew on Again.
class ProbeExercise : public book::ExerciseBase {
 public:
  ProbeExercise(Clip& clip, const ExerciseBasics& basics) : ExerciseBase(clip, "ProbeExercise", basics) {}
  bool answerRight = false;
  int startUps = 0;

  // Counts its runs so that the tests can tell a single start-up from a repeated one. In ProbeBare
  // checkBtn() is null, and the start-up still has to get past the first arm to arm Again.
  void startUp() override {
    ++startUps;
    arm(checkBtn(), this, &ProbeExercise::check);
    arm(againBtn(), this, &ProbeExercise::again);
  }
  // The wrong panel is given removeTry as its close handler. The right panel is given none, yet
  // its own exitTry closes it as well.
  void check(const PointerInfo&) {
    if (answerRight) {
      showRightPanel();
    } else {
      showWrongPanel(this, &ProbeExercise::removeTry);
    }
  }
  void removeTry(const PointerInfo&) { closeWrongPanel(); }
  // With the counter back at 1, the next wrong check counts as a first one: it shows frame 2 and
  // sounds again.
  void again(const PointerInfo&) {
    closePanels();
    resetCounter();
  }
};

// The symbol serves both as the artwork symbol and as the name of its clip on the stage, so click
// paths such as "ProbeTry/checkBtn" begin with it.
struct Probe {
  const char* symbol;
  ExerciseBasics basics;
};

// The panels lie to the right of the buttons, so that Check stays reachable while one is open.
constexpr platform::Point kRight{300, -250};
constexpr platform::Point kWrong{320, -240};

// The order matters: the probe at index i stands on stage frame i + 1, both where the stage is
// built and where probe() looks it up. ProbeTry must stay first, because SetUp starts whichever
// probe is on frame 1.
const Probe kProbes[] = {
    {"ProbeTry", {{3, 'a'}, 1, kRight, kWrong, WrongPanelRule::TryCounter}},
    {"ProbePlayOn", {{1, 'b'}, 2, kRight, kWrong, WrongPanelRule::Frame2PlayingOn}},
    {"ProbeHeld", {{1, 'a'}, 1, kRight, kWrong, WrongPanelRule::Frame2Held, 0, false}},
    {"ProbeSpoken", {{2, 'a'}, 1, kRight, kWrong, WrongPanelRule::TryCounter, 2}},
    // Its wrong panel (replaced below) has no close button on frames 3 and later.
    {"ProbeNoClose", {{4, 'a'}, 1, kRight, kWrong, WrongPanelRule::TryCounter}},
    {"ProbeBare", {{3, 'b'}, 1, kRight, kWrong, WrongPanelRule::TryCounter}},
};

// Built once, on the first call, and then shared as const by every test in the process. Whatever a
// test changes must therefore live in its own Headless book.
std::shared_ptr<const platform::Library> probeLibrary() {
  static std::shared_ptr<const platform::Library> made = [] {
    standin::SoundList sounds;
    platform::Library lib = standin::makeStandinLibrary(sounds);
    standin::makeButton(lib, "ProbeCheck", "Check", 100, 40);
    standin::makeButton(lib, "ProbeAgain", "Again", 100, 40);
    {
      // read0 is an animation that plays on from frame 1.
      standin::SymbolBuilder read(lib, "ProbeRead", 3);
      // The widths 50, 60 and 70 make the three frames differ. Unlike the panel and the stage,
      // this symbol gets no stopOnAll, so it can play.
      for (int f = 1; f <= 3; ++f)
        read.rect(0, 0, 40 + 10 * f, 40, standin::rgb(0x3b7dd8), f, f);
    }
    {
      standin::SymbolBuilder wrong(lib, "Wrong4a", 4);
      wrong.stopOnAll();
      for (int f = 1; f <= 4; ++f)
        wrong.rect(0, 0, 380, 220, standin::rgb(0xc0392b), f, f);
      // The last two numbers are the first and last frame that hold the button. A first wrong
      // check shows frame 2 and can be closed; the second shows frame 3, where exitTry is absent.
      wrong.clip("exitTry", "PanelExitTry", 190, 175, 1, 2);
    }
    // One probe on each frame of the stage.
    standin::SymbolBuilder root(lib, "ProbeRoot", static_cast<int>(std::size(kProbes)));
    // Without the stops the stage would play on from probe to probe. As it is, a probe stays until
    // probe() moves the stage.
    root.stopOnAll();
    int frame = 0;
    for (const Probe& p : kProbes) {
      ++frame;
      // The symbol gets as many frames as its start frame, so ProbePlayOn has two and starts on
      // its last, while the others have one.
      standin::SymbolBuilder b(lib, p.symbol, p.basics.startFrame);
      b.rect(-50, -50, 400, 200, standin::rgb(0xeeeeee));
      // The string_view makes this a comparison of text; two plain character pointers would be
      // compared by address.
      if (std::string_view(p.symbol) != "ProbeBare") b.clip("checkBtn", "ProbeCheck", 0, 80);
      b.clip("againBtn", "ProbeAgain", 150, 80);
      if (p.basics.question) b.clip("read0", "ProbeRead", 250, 0);
      root.clip(p.symbol, p.symbol, 200, 400, frame, frame);
    }
    lib.root = "ProbeRoot";
    return std::make_shared<const platform::Library>(std::move(lib));
  }();
  return made;
}

class ExerciseBaseTest : public ::testing::Test {
 protected:
  // The probes are bound on top of the book's own registrations, so the panels they open are the
  // book's. The final step matters for the first probe: ProbeTry has already started when a test
  // asks for it, and probe() then takes no step.
  void SetUp() override {
    book::BookSettings settings;
    book::registerBook(registry_, settings);
    for (const Probe& p : kProbes) {
      // Capturing p by reference is sound because it names an element of kProbes, which lasts as
      // long as the program, and not a copy local to the loop.
      registry_.bind(p.symbol, [&p](Clip& c) { return std::make_unique<ProbeExercise>(c, p.basics); });
    }
    book_ = std::make_unique<platform::Headless>(probeLibrary(), registry_);
    book_->start();
    book_->step();
  }
  platform::Headless& book() { return *book_; }
  // Shows the probe's frame of the stage and lets it start.
  ProbeExercise& probe(const std::string& symbol, bool start = true) {
    Clip* root = book().runtime().root();
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
      if (kProbes[i].symbol == symbol && root->currentFrame() != int(i) + 1) {
        root->showAndStop(int(i) + 1);
        if (start) book().step();
      }
    }
    Clip* c = book().clip(symbol);
    EXPECT_TRUE(c) << symbol;
    return *c->componentAs<ProbeExercise>();
  }
  // Returns the sounds started since the last call and moves mark_ past them. A bare call
  // therefore throws away what has sounded so far, so that the next one reports only the step
  // under test.
  std::vector<std::string> newlyPlayed() {
    std::vector<std::string> out;
    const auto& log = book_->sound().log();
    for (; mark_ < log.size(); ++mark_) {
      if (log[mark_].kind == platform::RecordingAudioBackend::Kind::Play) out.push_back(log[mark_].path);
    }
    return out;
  }
  // Gathers the check lines from the whole run, oldest first, so back() is the latest check.
  // Calling rfind with position 0 tests only whether the line starts with the prefix.
  std::vector<std::string> checkTraces() {
    std::vector<std::string> out;
    for (const std::string& t : book().traces()) {
      if (t.rfind("check: ", 0) == 0) out.push_back(t);
    }
    return out;
  }
  // Counts direct children, each match adding 1. An older panel left behind under the same name
  // would not show in feedBack(), which gives one clip, but it does show here.
  int panelsNamed(Clip& exercise, const std::string& name) {
    int n = 0;
    for (std::size_t i = 0; i < exercise.childCount(); ++i)
      n += exercise.childAt(i)->name() == name;
    return n;
  }

  // Declared before book_, so it is destroyed after the book that is built with it.
  platform::ComponentRegistry registry_;
  std::unique_ptr<platform::Headless> book_;
  std::size_t mark_ = 0;
};

// In these rows the wrong sound goes with frame 2. Under TryCounter the frame follows the raised
// counter up to the panel's last frame: counters 2, 3, 4, 5, 6 give frames 2, 3, 4, 4, 4, so only
// the first try sounds. The other two rules show frame 2 at every check and sound each time.
TEST_F(ExerciseBaseTest, WrongPanelFrameRules) {
  struct Case {
    const char* symbol;
    std::vector<int> frames;     // shown by wrong checks in a row
    std::vector<bool> sounding;  // whether each plays the wrong sound
    std::vector<int> counters;
  };
  const Case cases[] = {
      // Its panel has four frames: later tries show the last.
      {"ProbeTry", {2, 3, 4, 4, 4}, {true, false, false, false, false}, {2, 3, 4, 5, 6}},
      {"ProbePlayOn", {2, 2, 2}, {true, true, true}, {2, 3, 4}},
      {"ProbeHeld", {2, 2, 2}, {true, true, true}, {1, 1, 1}},
  };
  forEachRow(cases, &Case::symbol, [&](const Case& c) {
    ProbeExercise& ex = probe(c.symbol);
    ASSERT_EQ(ex.startUps, 1);
    // Drops the sounds of the row before, which share the same log.
    newlyPlayed();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(i);
      // The panel of the last check is still open: the new one replaces it.
      ASSERT_TRUE(book().click(std::string(c.symbol) + "/checkBtn"));
      Clip* panel = ex.feedBack();
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->currentFrame(), c.frames[i]);
      // This holds under Frame2PlayingOn too: right after the check the panel stands still on its
      // frame.
      EXPECT_FALSE(panel->playing());
      EXPECT_EQ(ex.counter(), c.counters[i]);
      EXPECT_EQ(panel->x(), kWrong.x);
      EXPECT_EQ(panel->y(), kWrong.y);
      EXPECT_EQ(ex.clip().childAt(ex.clip().childCount() - 1), panel) << "the top child";
      EXPECT_EQ(panelsNamed(ex.clip(), "feedBack"), 1) << "the older wrong panel was closed";
      EXPECT_EQ(newlyPlayed(),
                c.sounding[i] ? std::vector<std::string>{book::kFalseSound} : std::vector<std::string>{});
      EXPECT_EQ(checkTraces().back(), "check: ProbeExercise " + std::string(c.symbol) +
                                          " wrong, wrong panel on frame " + std::to_string(c.frames[i]));
      book().step();
    }
    ASSERT_TRUE(book().click(std::string(c.symbol) + "/againBtn"));
    EXPECT_EQ(ex.feedBack(), nullptr);
    EXPECT_EQ(panelsNamed(ex.clip(), "feedBack"), 0);
    ASSERT_TRUE(book().click(std::string(c.symbol) + "/checkBtn"));
    EXPECT_EQ(ex.feedBack()->currentFrame(), 2) << "after Again the first wrong check sounds again";
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
  });
}

TEST_F(ExerciseBaseTest, RightPanelSoundsOneFrameLaterAndClosingChangesNothingElse) {
  ProbeExercise& ex = probe("ProbeTry");
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  ASSERT_TRUE(book().click("ProbeTry/feedBack/exitTry"));
  EXPECT_EQ(ex.feedBack(), nullptr);
  EXPECT_EQ(ex.counter(), 2);
  // Discards the wrong sound of the first check, so that the empty result further down speaks for
  // the right panel alone.
  newlyPlayed();

  ex.answerRight = true;
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  Clip* panel = ex.fullAnswer();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentFrame(), 1);
  EXPECT_EQ(panel->x(), kRight.x);
  EXPECT_TRUE(newlyPlayed().empty());
  // The right panel opens silent on frame 1; this step takes it to frame 2, where its sound
  // starts.
  book().step();
  EXPECT_EQ(panel->currentFrame(), 2);
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kTrueSound});
  EXPECT_EQ(checkTraces().back(), "check: ProbeExercise ProbeTry right");
  EXPECT_EQ(ex.counter(), 2) << "a right check leaves the counter";

  ASSERT_TRUE(book().click("ProbeTry/fullAnswer/exitTry"));
  EXPECT_EQ(ex.fullAnswer(), nullptr);
  EXPECT_EQ(book().find("ProbeTry/fullAnswer"), nullptr);
  EXPECT_EQ(ex.counter(), 2);
  EXPECT_TRUE(ex.checkBtn()->handCursor()) << "closing touches no button";
  auto heard = book().sound().heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), book::kTrueSound), heard.end()) << "its sound plays on";
}

TEST_F(ExerciseBaseTest, RightAndWrongPanelsOpenTogetherAndAgainClosesBoth) {
  ProbeExercise& ex = probe("ProbeTry");
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  ex.answerRight = true;
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  ASSERT_TRUE(ex.fullAnswer() && ex.feedBack());
  EXPECT_GT(ex.clip().depthOf(*ex.fullAnswer()), ex.clip().depthOf(*ex.feedBack())) << "the newer on top";

  // A second right check while the first right panel is open: the older is closed first.
  platform::Weak<Clip> older = ex.fullAnswer()->weak<Clip>();
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  EXPECT_FALSE(older);
  EXPECT_EQ(panelsNamed(ex.clip(), "fullAnswer"), 1);
  ASSERT_TRUE(book().click("ProbeTry/fullAnswer/exitTry"));
  EXPECT_EQ(ex.fullAnswer(), nullptr);
  ASSERT_NE(ex.feedBack(), nullptr) << "each panel closes by its own button";

  // Opens the right panel again beside the wrong one still open. The count taken next includes
  // both, which is why Again must bring it down by exactly two.
  ASSERT_TRUE(book().click("ProbeTry/checkBtn"));
  std::size_t before = ex.clip().childCount();
  ASSERT_TRUE(book().click("ProbeTry/againBtn"));
  EXPECT_EQ(ex.fullAnswer(), nullptr);
  EXPECT_EQ(ex.feedBack(), nullptr);
  EXPECT_EQ(ex.clip().childCount(), before - 2);
  EXPECT_EQ(ex.counter(), 1);
  ASSERT_TRUE(book().click("ProbeTry/againBtn"));
  EXPECT_EQ(ex.clip().childCount(), before - 2) << "Again with no panel open touches none";
}

TEST_F(ExerciseBaseTest, StartUpOnFrame2IgnoresClicksDuringFrame1) {
  ProbeExercise& ex = probe("ProbePlayOn", false);
  EXPECT_EQ(ex.clip().currentFrame(), 1);
  EXPECT_FALSE(ex.started());
  EXPECT_FALSE(ex.clip().clipByName("checkBtn")->handCursor());
  // The results of these two clicks are left unchecked, since no button is armed yet; what counts
  // is that no panel and no check line follows.
  book().click("ProbePlayOn/checkBtn");
  book().click("ProbePlayOn/againBtn");
  EXPECT_EQ(ex.feedBack(), nullptr);
  EXPECT_TRUE(checkTraces().empty());
  book().step();
  EXPECT_EQ(ex.clip().currentFrame(), 2);
  EXPECT_TRUE(ex.started());
  EXPECT_FALSE(ex.clip().playing()) << "the start-up stops the clip on its frame";
  EXPECT_EQ(ex.counter(), 1);
  book().step(5);
  EXPECT_EQ(ex.startUps, 1);
  ASSERT_TRUE(book().click("ProbePlayOn/checkBtn"));
  EXPECT_NE(ex.feedBack(), nullptr);
}

TEST_F(ExerciseBaseTest, APanelFrameWithoutCloseButtonIsTracedAndStaysOpen) {
  ProbeExercise& ex = probe("ProbeNoClose");
  ASSERT_TRUE(book().click("ProbeNoClose/checkBtn"));
  ASSERT_TRUE(book().click("ProbeNoClose/feedBack/exitTry")) << "frame 2 has its close button";
  // Closing the first panel left the counter at 2, so this check raises it to 3 and shows the
  // first frame without a button.
  ASSERT_TRUE(book().click("ProbeNoClose/checkBtn"));
  Clip* panel = ex.feedBack();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentFrame(), 3);
  EXPECT_TRUE(book().traced("\"Wrong4a\" has no child clip \"exitTry\""));
  book().step(3);
  EXPECT_EQ(ex.feedBack(), panel) << "nothing can close it but Again";
  ASSERT_TRUE(book().click("ProbeNoClose/checkBtn"));
  EXPECT_EQ(panelsNamed(ex.clip(), "feedBack"), 1) << "a new check still replaces it";
  ASSERT_TRUE(book().click("ProbeNoClose/againBtn"));
  EXPECT_EQ(ex.feedBack(), nullptr);
}

TEST_F(ExerciseBaseTest, AMissingButtonIsTracedOnceAndTheRestWorks) {
  ProbeExercise& ex = probe("ProbeBare");
  EXPECT_TRUE(ex.started());
  EXPECT_EQ(ex.checkBtn(), nullptr);
  const std::string line = "artwork: symbol \"ProbeBare\" has no child clip \"checkBtn\" on frame 1";
  // Counting over the whole run catches a line repeated by later lookups, including the checkBtn()
  // call just above.
  EXPECT_EQ(std::count(book().traces().begin(), book().traces().end(), line), 1);
  ASSERT_TRUE(book().click("ProbeBare/againBtn"));
  EXPECT_EQ(ex.counter(), 1);
}

TEST_F(ExerciseBaseTest, ReadAloudSpeaksTheQuestionFromItsBeginningAtEveryClick) {
  ProbeExercise& ex = probe("ProbeSpoken");
  book::QuestionReadAloud* q = ex.question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->file(), "AllUn/un2/sounds/Qus2.mp3");
  EXPECT_EQ(q->voicesNum(), 1u);
  EXPECT_TRUE(q->myChannel().idle()) << "an empty channel from the start-up";
  EXPECT_TRUE(newlyPlayed().empty()) << "the question is never spoken at start-up";
  Clip* read0 = ex.clip().clipByName("read0");
  EXPECT_TRUE(read0->handCursor());
  EXPECT_FALSE(read0->childrenTakePointer());

  // A wrong panel sounds; the click cuts it and speaks the question.
  ASSERT_TRUE(book().click("ProbeSpoken/checkBtn"));
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
  // Puts the animation on another frame and stops it, so that frame 1 and playing after the click
  // can only come from a restart.
  read0->showAndStop(3);
  ASSERT_TRUE(book().click("ProbeSpoken/read0"));
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{"AllUn/un2/sounds/Qus2.mp3"});
  EXPECT_EQ(book().sound().heard(), std::vector<std::string>{"AllUn/un2/sounds/Qus2.mp3"});
  EXPECT_EQ(read0->currentFrame(), 1);
  EXPECT_TRUE(read0->playing()) << "its animation starts again";
  EXPECT_EQ(q->currentClicked(), read0);
  EXPECT_NE(ex.feedBack(), nullptr) << "the panel stays open";

  // Keeps the first channel for comparison. The second click must use a new one and silence the
  // old, or the question would be heard twice.
  platform::Channel first = q->myChannel();
  book().step();
  ASSERT_TRUE(book().click("ProbeSpoken/read0"));
  EXPECT_NE(q->myChannel(), first);
  EXPECT_EQ(book().sound().heard(), std::vector<std::string>{"AllUn/un2/sounds/Qus2.mp3"}) << "one question";

  // Again touches neither the button nor its question.
  ASSERT_TRUE(book().click("ProbeSpoken/againBtn"));
  EXPECT_TRUE(read0->handCursor());
  EXPECT_EQ(book().sound().heard(), std::vector<std::string>{"AllUn/un2/sounds/Qus2.mp3"});
  q->stop();
  EXPECT_TRUE(book().sound().heard().empty());
  // A second stop, with nothing left to silence, must do no harm.
  q->stop();
}

TEST_F(ExerciseBaseTest, TheReadButtonsHandlerEndsWithItsExercise) {
  ProbeExercise& ex = probe("ProbeSpoken");
  Clip& exercise = ex.clip();
  Clip* root = book().runtime().root();
  // The button outlives its exercise: taken out of it and laid on the stage before the exercise goes.
  platform::Owned<platform::Item> read0 = exercise.removeChild(*exercise.clipByName("read0"));
  ASSERT_TRUE(read0);
  read0->setName("strayRead0");
  root->addChild(std::move(read0));
  platform::Owned<platform::Item> gone = root->removeChild(exercise);
  // Destroys the exercise, so ex and exercise must not be used from here on. The button survives
  // because the stage now owns it.
  gone.reset();
  newlyPlayed();
  book().click("strayRead0");
  EXPECT_TRUE(newlyPlayed().empty()) << "the question of an exercise that is gone is not spoken";
}

}  // namespace
