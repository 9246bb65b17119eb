// The pick-all-that-apply exercises of the stand-in book, every instance from its instance row: the
// exact-set rule, what a wrong check unmarks, the try counter's frames, locking and Again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exercises/choice/multi_select_exercise.h"
#include "shell/unit_part.h"
#include "tests/choice_fixture.h"
#include "tests/each_row.h"

namespace {

using book::MultiSelectExercise;
using book::MultiSelectRow;
using platform::Clip;

class MultiSelectTest : public ExerciseBookTest {
 protected:
  MultiSelectExercise* open(const MultiSelectRow& row) { return openAs<MultiSelectExercise>(row.symbol); }
  bool toggle(const std::string& name) { return book().click(kEx + "/" + name); }
  bool check() { return book().click(kEx + "/checkBtn"); }
  bool closeWrong() { return book().click(kEx + "/feedBack/exitTry"); }
  Clip* item(const std::string& name) { return book().clip(kEx + "/" + name); }
  std::vector<std::string> marked(const MultiSelectRow& row) {
    std::vector<std::string> out;
    for (unsigned i = 1; i < row.numOfQuestion; ++i) {
      std::string name = "ch" + std::to_string(i);
      if (item(name)->currentFrame() == 2) out.push_back(name);
    }
    return out;
  }
};

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(MultiSelectTest, EveryInstanceAcceptsExactlyItsRightItems) {
  ASSERT_EQ(book::multiSelectTable().size(), 10u);
  forEachRow(book::multiSelectTable(), &MultiSelectRow::symbol, [&](const MultiSelectRow& row) {
    SetUp();
    MultiSelectExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    const std::vector<std::string>& right = ex->rightAns();
    std::string other;
    for (unsigned i = 1; i < row.numOfQuestion && other.empty(); ++i) {
      std::string name = "ch" + std::to_string(i);
      if (std::find(right.begin(), right.end(), name) == right.end()) other = name;
    }
    const std::string wrongLine = std::string("check: MultiSelectExercise ") + std::string(row.symbol) +
                                  " wrong, wrong panel on frame ";

    // Fresh: nothing marked, Check waits for the first toggle, Again works at once.
    EXPECT_TRUE(marked(row).empty());
    EXPECT_FALSE(ex->checkBtn()->handCursor());
    book().click(kEx + "/checkBtn");
    EXPECT_TRUE(lastCheck().empty());
    ASSERT_TRUE(book().click(kEx + "/againBtn"));

    // Every right item and one more, marked in reverse order: wrong; only the other is unmarked.
    ASSERT_TRUE(toggle(other));
    for (auto it = right.rbegin(); it != right.rend(); ++it)
      ASSERT_TRUE(toggle(*it));
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), wrongLine + "2");
    EXPECT_EQ(ex->feedBack()->symbolName(), row.basics.unitPart.wrongPanel());
    EXPECT_EQ(ex->feedBack()->x(), -62);
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    EXPECT_EQ(sorted(marked(row)), sorted(right));
    EXPECT_EQ(sorted(ex->yourAns()), sorted(right));
    EXPECT_EQ(ex->counter(), 2);

    // Closed, checked again: exactly the right set, in any order.
    ASSERT_TRUE(closeWrong());
    ASSERT_TRUE(check());
    EXPECT_EQ(lastCheck(), std::string("check: MultiSelectExercise ") + std::string(row.symbol) + " right");
    ASSERT_NE(ex->fullAnswer(), nullptr);
    book().step();
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kTrueSound});
    EXPECT_EQ(ex->counter(), 2);
    EXPECT_FALSE(ex->checkBtn()->handCursor());
    for (unsigned i = 1; i < row.numOfQuestion; ++i)
      EXPECT_FALSE(item("ch" + std::to_string(i))->takesPointer()) << "locked";
    EXPECT_FALSE(toggle(right[0])) << "a locked item takes no click";
    EXPECT_EQ(sorted(marked(row)), sorted(right));
    ASSERT_TRUE(book().click(kEx + "/fullAnswer/exitTry"));
    EXPECT_FALSE(item(right[0])->takesPointer()) << "closing the panel unlocks nothing";
    EXPECT_FALSE(ex->checkBtn()->handCursor());

    // Again: every sound stops, everything unmarked and live, Check waits for a toggle.
    ASSERT_TRUE(book().click(kEx + "/againBtn"));
    EXPECT_TRUE(stoppedAllSinceMark());
    EXPECT_TRUE(sound().heard().empty());
    EXPECT_EQ(ex->fullAnswer(), nullptr);
    EXPECT_TRUE(marked(row).empty());
    EXPECT_TRUE(ex->yourAns().empty());
    EXPECT_EQ(ex->counter(), 1);
    EXPECT_FALSE(ex->checkBtn()->handCursor());

    // Some right items and nothing else: wrong, no mark changes; the counter's frames follow.
    ASSERT_TRUE(toggle(right[0]));
    ASSERT_TRUE(toggle(right[1]));
    newlyPlayed();
    for (int frame = 2; frame <= 4; ++frame) {
      ASSERT_TRUE(check());
      EXPECT_EQ(lastCheck(), wrongLine + std::to_string(frame));
      EXPECT_EQ(newlyPlayed().size(), frame == 2 ? 1u : 0u) << "only the first wrong check sounds";
      EXPECT_EQ(marked(row), sorted({right[0], right[1]}));
      ASSERT_TRUE(closeWrong());
    }
    // Unmarking after a wrong check takes the item out of the answer.
    ASSERT_TRUE(toggle(right[1]));
    EXPECT_EQ(ex->yourAns(), std::vector<std::string>{right[0]});
  });
}

TEST_F(MultiSelectTest, TogglingTwiceLeavesCheckArmedAndAnEmptyAnswerIsWrong) {
  const MultiSelectRow& row = *book::findMultiSelectRow("InputExecopy5_171");
  MultiSelectExercise* ex = open(row);
  ASSERT_NE(ex, nullptr);
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(book().click(kEx + "/againBtn"));
  ASSERT_TRUE(toggle("ch2"));
  EXPECT_EQ(item("ch2")->currentFrame(), 2) << "one click toggles once after several Agains";
  ASSERT_TRUE(toggle("ch2"));
  EXPECT_EQ(item("ch2")->currentFrame(), 1);
  EXPECT_TRUE(ex->yourAns().empty());
  EXPECT_TRUE(ex->checkBtn()->handCursor());
  ASSERT_TRUE(check());
  EXPECT_NE(ex->feedBack(), nullptr);
  EXPECT_EQ(ex->counter(), 2);

  // Again after a wrong check leaves Check armed: nothing marked is wrong, on frame 2 with its sound.
  ASSERT_TRUE(book().click(kEx + "/againBtn"));
  EXPECT_EQ(ex->feedBack(), nullptr);
  newlyPlayed();
  ASSERT_TRUE(check());
  EXPECT_EQ(ex->feedBack()->currentFrame(), 2);
  EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
}

TEST_F(MultiSelectTest, TheExampleBesideTheItemsTakesNoPart) {
  const MultiSelectRow& row = *book::findMultiSelectRow("InputExecopy22_606");
  MultiSelectExercise* ex = open(row);
  ASSERT_NE(ex, nullptr);
  Clip* ch0 = item("ch0");
  ASSERT_NE(ch0, nullptr);
  EXPECT_FALSE(ch0->handCursor());
  book().click(kEx + "/ch0");
  EXPECT_EQ(ch0->currentFrame(), 1);
  EXPECT_TRUE(ex->yourAns().empty());
  EXPECT_FALSE(ex->checkBtn()->handCursor());
  for (const char* name : {"ch2", "ch5", "ch6"})
    ASSERT_TRUE(toggle(name));
  ASSERT_TRUE(check());
  EXPECT_NE(ex->fullAnswer(), nullptr);
  ASSERT_TRUE(book().click(kEx + "/againBtn"));
  EXPECT_EQ(ch0->currentFrame(), 1);
}

}  // namespace
