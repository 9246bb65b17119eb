// The choice exercises of the stand-in book, every instance from its instance row: picks and marks,
// right and wrong checks with their panels and sounds, Again, the marks' depth, and the six that speak
// their question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/choice/choice_exercise.h"
#include "shell/unit_part.h"
#include "tests/choice_fixture.h"
#include "tests/each_row.h"

namespace {

using book::ChoiceExercise;
using book::ChoiceRow;
using platform::Clip;

// Every helper addresses whichever exercise is loaded at kEx by its path, so open() has to succeed
// before any of them is used. Rows and choices count from 1, as in the clip names: row 2, choice 3
// is "ch23".
class ChoiceExerciseTest : public ExerciseBookTest {
 protected:
  ChoiceExercise* open(const ChoiceRow& row) { return openAs<ChoiceExercise>(row.symbol); }
  static std::string ch(int r, int c) { return "ch" + std::to_string(r) + std::to_string(c); }
  // rightAns holds one digit character per row, row r at index r - 1; '3' - '0' gives choice 3.
  static int rightOf(const ChoiceRow& row, int r) { return row.rightAns[r - 1] - '0'; }
  // The choice after the right one, wrapping at the end: of 3 choices, right 1 gives 2 and right 3
  // gives 3 % 3 + 1 = 1. It differs from the right one only if the row has at least two choices.
  static int wrongOf(const ChoiceRow& row, int r) { return rightOf(row, r) % row.numOfChoices + 1; }
  bool pick(int r, int c) { return book().click(kEx + "/" + ch(r, c)); }
  bool check() { return book().click(kEx + "/checkBtn"); }
  bool again() { return book().click(kEx + "/againBtn"); }
  // Looked up by path at each call because Again makes new marks, so a pointer kept from before it
  // would not be the mark now shown.
  Clip* mark(int r) { return book().clip(kEx + "/selector" + std::to_string(r)); }
  // Counts the checks traced so far. rfind with position 0 matches only at the start of the line,
  // which keeps other traces that merely mention a check out of the count.
  std::size_t checks() const {
    return std::count_if(book_->traces().begin(), book_->traces().end(),
                         [](const std::string& t) { return t.rfind("check: ChoiceExercise ", 0) == 0; });
  }
};

TEST_F(ChoiceExerciseTest, EveryInstanceAnswersRightAndWrongAndStartsAgain) {
  // Pins the table's size, so that rows lost from the table fail here instead of just shortening
  // the loop below.
  ASSERT_EQ(book::choiceTable().size(), 14u);
  forEachRow(book::choiceTable(), &ChoiceRow::symbol, [&](const ChoiceRow& row) {
    // GoogleTest runs SetUp once per test, not once per row. Calling it here gives each row a
    // fresh book; the expectation of zero checks below depends on that.
    SetUp();
    ChoiceExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    const int rows = row.numOfQuestion;
    // Ends just before the frame number, so each expectation appends the frame it wants, "2" or
    // "3".
    const std::string wrongLine =
        std::string("check: ChoiceExercise ") + std::string(row.symbol) + " wrong, wrong panel on frame ";

    // Fresh: Check does nothing until the first pick; Again is armed; every mark hidden.
    EXPECT_FALSE(ex->checkBtn()->handCursor());
    EXPECT_TRUE(ex->againBtn()->handCursor());
    // The click's result is ignored on purpose: what counts is that no check gets traced.
    book().click(kEx + "/checkBtn");
    EXPECT_EQ(checks(), 0u);
    for (int r = 1; r <= rows; ++r) {
      ASSERT_NE(mark(r), nullptr) << r;
      EXPECT_FALSE(mark(r)->visible());
      EXPECT_EQ(mark(r)->currentFrame(), 2);
      EXPECT_EQ(mark(r)->symbolName(), row.mark);
    }

    // Row 1 wrong (picked twice: the later pick counts), every other row right.
    ASSERT_TRUE(pick(1, rightOf(row, 1)));
    ASSERT_TRUE(pick(1, wrongOf(row, 1)));
    for (int r = 2; r <= rows; ++r)
      ASSERT_TRUE(pick(r, rightOf(row, r))) << r;
    // The picked choice is the yardstick for its mark: the position must match exactly, the scaled
    // size only within 0.01.
    Clip* picked = book().clip(kEx + "/" + ch(1, wrongOf(row, 1)));
    EXPECT_TRUE(mark(1)->visible());
    EXPECT_EQ(mark(1)->x(), picked->x());
    EXPECT_EQ(mark(1)->y(), picked->y());
    EXPECT_NEAR(mark(1)->width(), picked->width(), 0.01);
    EXPECT_NEAR(mark(1)->height(), picked->height(), 0.01);
    EXPECT_TRUE(ex->checkBtn()->handCursor());
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), wrongLine + "2");
    ASSERT_NE(ex->feedBack(), nullptr);
    EXPECT_EQ(ex->feedBack()->symbolName(), row.basics.unitPart.wrongPanel());
    EXPECT_EQ(ex->feedBack()->x(), row.basics.wrongOffset.x);
    EXPECT_EQ(ex->feedBack()->y(), row.basics.wrongOffset.y);
    // The counter starts at 1 and a wrong check raises it. The frame shown is the raised value, so
    // this check shows frame 2 and the next one frame 3.
    EXPECT_EQ(ex->counter(), 2);
    // newlyPlayed() reports what has started since its previous call, so each call also sets the
    // starting point for the next expectation.
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    EXPECT_FALSE(mark(1)->visible()) << "the wrong row's mark goes";
    EXPECT_EQ(mark(1)->x(), 0);
    // yourAns counts from 0, so row 1 is at index 0. Because the pick stays recorded although its
    // mark is gone, the repeated check below judges the same answers and is wrong again.
    EXPECT_EQ(ex->yourAns()[0], std::to_string(wrongOf(row, 1))) << "its pick stays recorded";
    for (int r = 2; r <= rows; ++r)
      EXPECT_TRUE(mark(r)->visible()) << r;

    // The same sheet again: wrong again, on the silent frame 3.
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));
    EXPECT_EQ(ex->feedBack(), nullptr);
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), wrongLine + "3");
    EXPECT_TRUE(newlyPlayed().empty());
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));

    // Again: the sheet is clear, Check stays armed; a check with nothing picked is wrong on frame 2.
    ASSERT_TRUE(again());
    // With the counter back at 1, the next wrong check lands on frame 2 again and so sounds again.
    EXPECT_EQ(ex->counter(), 1);
    for (int r = 1; r <= rows; ++r) {
      EXPECT_FALSE(mark(r)->visible()) << r;
      EXPECT_TRUE(ex->yourAns()[r - 1].empty());
    }
    EXPECT_TRUE(ex->checkBtn()->handCursor());
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), wrongLine + "2");
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));

    // All right: the right panel, its sound a frame later; choices locked, Check disarmed.
    for (int r = 1; r <= rows; ++r)
      ASSERT_TRUE(pick(r, rightOf(row, r))) << r;
    // Taken before the right check, so that before + 1 further down covers this check and shows
    // that the later click on the disarmed button added none.
    std::size_t before = checks();
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), std::string("check: ChoiceExercise ") + std::string(row.symbol) + " right");
    ASSERT_NE(ex->fullAnswer(), nullptr);
    EXPECT_EQ(ex->fullAnswer()->symbolName(), row.basics.unitPart.rightPanel());
    EXPECT_EQ(ex->fullAnswer()->x(), row.basics.rightOffset.x);
    // Nothing may sound before the step and the right sound must be there after exactly one, which
    // pins the delay from both sides.
    EXPECT_TRUE(newlyPlayed().empty());
    book().step();
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kTrueSound});
    // The 2 comes from the check with nothing picked, the only wrong one since Again.
    EXPECT_EQ(ex->counter(), 2) << "a right check leaves the counter";
    ASSERT_TRUE(book().click(kEx + "/fullAnswer/exitTry"));
    EXPECT_EQ(ex->fullAnswer(), nullptr);
    EXPECT_FALSE(ex->checkBtn()->handCursor());
    book().click(kEx + "/checkBtn");
    EXPECT_EQ(checks(), before + 1) << "Check does nothing after a right check";
    for (int r = 1; r <= rows; ++r) {
      EXPECT_TRUE(mark(r)->visible());
      for (int c = 1; c <= row.numOfChoices; ++c)
        EXPECT_FALSE(book().find(kEx + "/" + ch(r, c))->takesPointer()) << "locked, also after closing";
    }

    // Again after a right check: choices live, Check waits for the next pick.
    ASSERT_TRUE(again());
    EXPECT_FALSE(ex->checkBtn()->handCursor());
    EXPECT_TRUE(book().find(kEx + "/" + ch(rows, 1))->takesPointer());
    ASSERT_TRUE(pick(rows, 1));
    EXPECT_TRUE(ex->checkBtn()->handCursor());
  });
}

TEST_F(ChoiceExerciseTest, MarksLieAtTheirDepth) {
  forEachRow(book::choiceTable(), &ChoiceRow::symbol, [&](const ChoiceRow& row) {
    SetUp();
    ChoiceExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    Clip& clip = ex->clip();
    const int rows = row.numOfQuestion;
    for (int r = 1; r <= rows; ++r) {
      // Depths count from 0 at the bottom, so the topmost child is at childCount() - 1.
      std::size_t depth = clip.depthOf(*mark(r));
      if (row.markDepth == book::kMarksOnTop) {
        // With 20 children and 3 rows the marks of rows 1, 2 and 3 lie at 17, 18 and 19.
        EXPECT_EQ(depth, clip.childCount() - rows + (r - 1)) << "above every child of the artwork";
      } else {
        // Each mark goes in at the same depth and pushes the earlier ones up. With a mark depth of
        // 4 and 3 rows, row 1 ends at 6, row 2 at 5 and row 3 at 4.
        EXPECT_EQ(depth, std::size_t(row.markDepth + rows - r)) << "later marks go in below earlier ones";
      }
    }
    // Neither complaint may be traced while the marks are set up: a missing child, or artwork with
    // too few children for the mark depth.
    EXPECT_FALSE(book().traced(std::string("\"") + std::string(row.symbol) + "\" has no child"));
    EXPECT_FALSE(book().traced("fewer than the mark depth"));
    // A panel lies above the marks.
    book().click(kEx + "/" + ch(1, 1));
    // The next expectation reads feedBack(), so this check has to come out wrong; picking choice 1
    // in row 1 alone must not solve any sheet in the table.
    ASSERT_TRUE(check());
    EXPECT_GT(clip.depthOf(*ex->feedBack()), clip.depthOf(*mark(1)));
    // Again makes new marks at the same depth.
    ASSERT_TRUE(again());
    // These are the formulas from above with r = 1. For marks on top, the panel must be gone by
    // now: it would count as a child and shift the expected depth by one.
    EXPECT_EQ(clip.depthOf(*mark(1)), row.markDepth == book::kMarksOnTop
                                          ? clip.childCount() - rows
                                          : std::size_t(row.markDepth + rows - 1));
  });
}

TEST_F(ChoiceExerciseTest, TheSpokenQuestionStopsAtCheckAndAgainOnly) {
  // Counts the rows that get past the filter, so the test cannot pass by skipping them all.
  int spoken = 0;
  forEachRow(book::choiceTable(), &ChoiceRow::symbol, [&](const ChoiceRow& row) {
    if (!row.basics.question) return;
    ++spoken;
    SetUp();
    ChoiceExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    // Question 2, for example, is the file "Qus2.mp3" in the unit part's sound folder.
    const std::string q =
        row.basics.unitPart.soundFolder() + "Qus" + std::to_string(row.basics.question) + ".mp3";
    ASSERT_TRUE(book().click(kEx + "/read0"));
    // read0 stops all sound before it starts its own file.
    EXPECT_TRUE(stoppedAllSinceMark());
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{q});
    EXPECT_FALSE(ex->checkBtn()->handCursor()) << "read0 arms nothing";
    ASSERT_TRUE(pick(1, rightOf(row, 1)));
    // heard() lists what is still sounding, unlike newlyPlayed(), which lists what has started.
    // That is how these lines tell a stopped question from one playing on.
    EXPECT_EQ(sound().heard(), std::vector<std::string>{q}) << "a pick does not stop it";
    ASSERT_TRUE(check());
    EXPECT_EQ(sound().heard(), std::vector<std::string>{book::kFalseSound}) << "Check stopped the question";

    // The wrong panel is still open here, and read0 must work beside it.
    ASSERT_TRUE(book().click(kEx + "/read0"));
    EXPECT_EQ(sound().heard(), std::vector<std::string>{q}) << "read0 cuts the panel's sound";
    ASSERT_NE(ex->feedBack(), nullptr);
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));
    EXPECT_EQ(sound().heard(), std::vector<std::string>{q}) << "closing a panel does not stop it";
    // Fetched before Again and inspected after it, so the expectations concern the very button
    // that was playing.
    Clip* read0 = book().clip(kEx + "/read0");
    ASSERT_TRUE(book().click(kEx + "/read0"));
    ASSERT_TRUE(again());
    EXPECT_TRUE(sound().heard().empty()) << "Again stopped the question";
    EXPECT_TRUE(read0->handCursor());
    EXPECT_TRUE(read0->playing()) << "Again leaves the button's animation running";

    // After a right check the choices are locked and read0 still speaks.
    for (int r = 1; r <= row.numOfQuestion; ++r)
      ASSERT_TRUE(pick(r, rightOf(row, r)));
    ASSERT_TRUE(check());
    ASSERT_NE(ex->fullAnswer(), nullptr);
    ASSERT_TRUE(book().click(kEx + "/read0"));
    EXPECT_EQ(sound().heard(), std::vector<std::string>{q});
    EXPECT_FALSE(ex->checkBtn()->handCursor()) << "read0 arms nothing after a right check";
    EXPECT_FALSE(book().find(kEx + "/" + ch(1, 1))->takesPointer()) << "the choices stay locked";
  });
  EXPECT_EQ(spoken, 6);
}

TEST_F(ChoiceExerciseTest, PlainChoiceExercisesStopNoSound) {
  const ChoiceRow& row = *book::findChoiceRow("InputExecopy4_614");
  ChoiceExercise* ex = open(row);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->question(), nullptr);
  // Drops whatever opening the exercise logged, so the loop at the end sees only what the pick,
  // Check and Again caused.
  sound().clearLog();
  newlyPlayed();
  ASSERT_TRUE(pick(1, 1));
  ASSERT_TRUE(check());
  ASSERT_TRUE(again());
  // An entry of any kind other than Play, such as a stop, fails the test.
  for (const auto& e : sound().log())
    EXPECT_EQ(e.kind, platform::RecordingAudioBackend::Kind::Play);
}

TEST_F(ChoiceExerciseTest, LeftAndShownAgainAnExerciseIsNewAndItsSoundPlaysOn) {
  const ChoiceRow& row = *book::findChoiceRow("InputExecopy4_614");
  ChoiceExercise* ex = open(row);
  ASSERT_NE(ex, nullptr);
  // A weak handle does not keep the clip alive and turns false once it is destroyed, which a plain
  // pointer could not show.
  platform::Weak<Clip> first = ex->clip().weak<Clip>();
  ASSERT_TRUE(pick(1, wrongOf(row, 1)));
  ASSERT_TRUE(check());
  // Searches the list instead of comparing it whole, so other sounds playing at the same time do
  // not matter.
  auto hearsWrongSound = [&] {
    auto heard = sound().heard();
    return std::find(heard.begin(), heard.end(), book::kFalseSound) != heard.end();
  };
  EXPECT_TRUE(hearsWrongSound());

  // A section jump leaves the page and stops no sound.
  const std::string pager = "book/exer/loader/loader";
  // After the jump the old component is gone, so ex must not be used from here on.
  ASSERT_TRUE(book().press(pager + "/btn2"));
  book().release();
  book().step();
  EXPECT_FALSE(first) << "the exercise went with its page, panel and marks included";
  EXPECT_TRUE(hearsWrongSound()) << "the sound it started plays on";

  Clip* holder = book().clip(pager);
  // Pages forward until the holder is on frame 18, where the exercise is loaded anew.
  ASSERT_TRUE(clickUntilFrame(pager + "/next_mc", *holder, 18, true));
  book().step();
  // A new component at the same path. mark() below finds the new marks too, since it goes by path.
  auto* again = book().clip(kEx)->componentAs<ChoiceExercise>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->started());
  EXPECT_EQ(again->counter(), 1);
  EXPECT_EQ(again->feedBack(), nullptr);
  EXPECT_TRUE(again->yourAns()[0].empty());
  EXPECT_FALSE(mark(1)->visible());
  EXPECT_FALSE(again->checkBtn()->handCursor());
}

TEST(ChoicePlaceTest, NamesGiveTheirRowAndChoice) {
  struct Case {
    const char* name;
    int row, choice;
  };
  // The last digit is the choice and the one or two before it the row: "ch111" is row 11, choice
  // 1, not row 1, choice 11.
  const Case cases[] = {{"ch11", 1, 1},   {"ch92", 9, 2},   {"ch33", 3, 3},
                        {"ch101", 10, 1}, {"ch111", 11, 1}, {"ch182", 18, 2}};
  forEachRow(cases, &Case::name, [&](const Case& c) {
    auto place = book::choicePlace(c.name);
    ASSERT_TRUE(place) << c.name;
    EXPECT_EQ(place->row, c.row) << c.name;
    EXPECT_EQ(place->choice, c.choice) << c.name;
  });
  // Refused are a single digit, which cannot hold both row and choice, a letter in place of a
  // digit, a foreign prefix, and a row of three digits as in "ch1234".
  for (const char* bad : {"ch1", "ch1x", "xx11", "ch1234", "selector1", ""})
    EXPECT_FALSE(book::choicePlace(bad)) << bad;
}

}  // namespace
