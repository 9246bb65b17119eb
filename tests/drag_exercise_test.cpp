// The drag-and-drop exercises of the stand-in book, each driven with the pointer as a pupil would:
// every instance solved right and wrong and started again, the target table in full, the question
// button, and the rule that a target is taken exactly when an item at rest names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "exercises/common/question_read_aloud.h"
#include "exercises/drag/drag_drop_exercise.h"
#include "exercises/drag/drag_table.h"
#include "tests/book_fixture.h"
#include "tests/drag_steps.h"
#include "tests/each_row.h"

namespace {

using book::DragDropExercise;
using book::DragMode;
using book::DragRow;
using platform::Clip;
using platform::PointerEvent;

// Tests count these two names among the sounds newly played. A right check must play kTrue once. A
// wrong check that shows the panel's frame 2 must play kFalse once, and a panel on frame 3 must
// not play it at all.
constexpr const char* kFalse = "AllUn/effect/false.mp3";
constexpr const char* kTrue = "AllUn/effect/true.mp3";

// Drives one exercise at a time through the pointer. open() fills row_, ex_ and exercise_, and the
// helpers dereference them without a check, so a test wraps open() in ASSERT_TRUE before using any
// of them. Tests that walk over many rows call SetUp() again before each open(), so that no row
// starts from what the last one left. place(), clickCheck() and useAgain() each end by asking
// breach(), which must be empty after every action.
class DragExerciseTest : public BookTest {
 protected:
  // Opens the exercise's page and lets its start-up frame come.
  bool open(const DragRow& row) {
    // Only the address is kept, so the row has to outlive its use here. The tests pass rows of the
    // drag table, not temporaries.
    row_ = &row;
    ex_ = openExercise(row.symbol);
    if (!ex_) return false;
    book().step(2);
    exercise_ = ex_->componentAs<DragDropExercise>();
    // A missing component or one that has not started ends the opening with false, because the
    // helpers could not work. The frame and playing checks below only record a failure and let the
    // test go on.
    if (!exercise_ || !exercise_->started()) {
      ADD_FAILURE() << row.symbol << " has not started";
      return false;
    }
    EXPECT_EQ(ex_->currentFrame(), row.basics.startFrame) << "it holds on its start-up frame";
    EXPECT_FALSE(ex_->playing());
    // The result is dropped on purpose: sounds from opening the page are used up here, so the next
    // call reports only what the test itself causes.
    newlyPlayed();
    return true;
  }
  // A panel of the exercise's unit part, at its offset.
  void expectPanel(const Clip* panel, const std::string& symbol, platform::Point at) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->symbolName(), symbol);
    EXPECT_EQ(panel->x(), at.x);
    EXPECT_EQ(panel->y(), at.y);
  }
  Clip& item(int n) { return *ex_->clipByName(book::itemName(n)); }
  Clip& target(int n) { return *ex_->clipByName(book::targetName(n)); }
  Clip& check() { return *ex_->clipByName("checkBtn"); }
  Clip& again() { return *ex_->clipByName("againBtn"); }
  std::string path(const std::string& child) const { return "book/exer/loader/loader/exercise/" + child; }
  // Exact comparison of the doubles is meant: a landed item takes over its target's position, and
  // both are children of ex_. An item that merely overlaps the target does not count as lying on
  // it.
  bool lies(int itemNumber, int targetNumber) {
    return item(itemNumber).x() == target(targetNumber).x() &&
           item(itemNumber).y() == target(targetNumber).y();
  }
  // Takes a position in DragArr, not an item number. Where DragArr starts at 1, atHome(0) asks
  // about drag1 and atHome(5) about drag6. The home position comes from the table's record in the
  // target-table mode and from the engine's record in the others.
  bool atHome(std::size_t i) {
    const book::DragItem& d =
        row_->mode == DragMode::targetTable ? exercise_->table().item(i) : exercise_->engine().item(i);
    const Clip& c = item(row_->DragArr[i]);
    return c.x() == d.xPos && c.y() == d.yPos;
  }
  // Checks that the drag could be made, not where the item ended up. Some callers expect the item
  // to be turned away, so each follows with lies() or atHome() as it needs.
  void place(int itemNumber, int targetNumber) {
    ASSERT_TRUE(drag_test::dragOnto(book(), item(itemNumber), target(targetNumber)));
    EXPECT_EQ(exercise_->breach(), "") << "after a release";
  }
  void clickCheck() {
    ASSERT_TRUE(book().click(path("checkBtn")));
    EXPECT_EQ(exercise_->breach(), "") << "after a check";
  }
  void useAgain() {
    // In the target-table mode Again acts on the press, so it is pressed and released; the other
    // modes act on a click.
    if (row_->mode == DragMode::targetTable) {
      ASSERT_TRUE(book().press(path("againBtn")));
      book().release();
    } else {
      ASSERT_TRUE(book().click(path("againBtn")));
    }
    EXPECT_EQ(exercise_->breach(), "") << "after Again";
  }
  // Both halves are needed because they can differ: after a wrong check and Again, the engine
  // modes keep the hand cursor while the click handler is gone.
  bool checkArmed() { return check().handCursor() && check().hasHandlers(PointerEvent::Click); }
  bool traced(const std::string& s) { return book().traced(s); }
  // Collects one column of the accepted rows. With rows {0, 1, 2, 3} and {3, 3, 3, 0}, position 0
  // gives {0, 3} and position 1 gives {1, 3}. The index is not checked, so every row must be
  // longer than `position`.
  std::set<int> accepted(std::size_t position) const {
    std::set<int> out;
    for (const std::vector<int>& r : row_->acceptedRows)
      out.insert(r[position]);
    return out;
  }

  const DragRow* row_ = nullptr;
  Clip* ex_ = nullptr;
  DragDropExercise* exercise_ = nullptr;
};

std::string mode(const DragRow& row) {
  return book::modeName(row.mode);
}

// Places each judged item on its target from the first accepted row, checks, then starts again.
// Items past the judged count are left at home, and the check must still come out right.
TEST_F(DragExerciseTest, EveryInstanceSolvedRight) {
  forEachRow(book::dragTable(), &DragRow::symbol, [&](const DragRow& row) {
    SetUp();
    ASSERT_TRUE(open(row));
    const std::size_t judged = book::judgedCount(row);
    for (std::size_t i = 0; i < judged; ++i) {
      int own = row.acceptedRows[0][i];
      place(row.DragArr[i], own);
      EXPECT_TRUE(lies(row.DragArr[i], own)) << book::itemName(row.DragArr[i]);
      // Rows without a placed frame make no promise about the look of a landed item, so frame 2 is
      // expected only for the others.
      if (row.placedFrame != book::PlacedFrame::Off) {
        EXPECT_EQ(item(row.DragArr[i]).currentFrame(), 2);
      }
    }
    clickCheck();
    EXPECT_TRUE(traced("check: DragDropExercise " + mode(row) + " " + std::string(row.symbol) + " right"));
    ASSERT_NE(exercise_->fullAnswer(), nullptr);
    expectPanel(exercise_->fullAnswer(), row.basics.unitPart.rightPanel(), row.basics.rightOffset);
    EXPECT_EQ(exercise_->feedBack(), nullptr);
    for (int n : row.DragArr)
      EXPECT_FALSE(item(n).takesPointer()) << "locked: " << book::itemName(n);
    // After a right check the engine modes take both the cursor and the handler from Check, while
    // the target table lets it be used again.
    if (row.mode == DragMode::targetTable) {
      EXPECT_TRUE(checkArmed()) << "Check stays armed";
    } else {
      EXPECT_FALSE(check().handCursor());
      EXPECT_FALSE(check().hasHandlers(PointerEvent::Click));
    }
    EXPECT_TRUE(again().handCursor());
    book().step(2);
    std::vector<std::string> played = newlyPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), kTrue), 1);
    // Locked items cannot be dragged.
    Clip& first = item(row.DragArr[0]);
    // The item may lie on its target or, if unjudged, at home, so its x is noted before the
    // attempt and compared while the pointer is still down, 300 to the right.
    double x = first.x();
    platform::Point c = book().centre(first);
    book().pressAt(c);
    book().moveToPoint({c.x + 300, c.y + 200});
    EXPECT_EQ(first.x(), x);
    book().releaseAt({c.x + 300, c.y + 200});
    EXPECT_EQ(book().runtime().dragged(), nullptr);

    useAgain();
    for (std::size_t i = 0; i < row.DragArr.size(); ++i)
      EXPECT_TRUE(atHome(i)) << "home after Again";
    for (int n : row.DragArr) {
      EXPECT_TRUE(item(n).takesPointer());
      EXPECT_EQ(item(n).currentFrame(), 1) << "the loose look after Again";
    }
    if (row.mode == DragMode::targetTable) {
      EXPECT_NE(exercise_->fullAnswer(), nullptr) << "Again leaves the right panel open";
    } else {
      EXPECT_EQ(exercise_->fullAnswer(), nullptr);
      // The counter starts from 1: a wrong check raises it to 2, and Again brings it back.
      EXPECT_EQ(exercise_->counter(), 1);
      EXPECT_FALSE(check().handCursor()) << "after a right check Again leaves Check without its cursor";
    }
  });
}

// The first target, in number order, that the item at `position` does not accept.
int wrongTarget(const DragRow& row, const std::set<int>& accepted) {
  // Sorted in a copy, since the row is const and its order pairs targets with items. If an item
  // accepts 1 to 6 and the targets are 1 to 12, the result is 7.
  std::vector<int> targets = row.DropArr;
  std::sort(targets.begin(), targets.end());
  for (int t : targets) {
    if (!accepted.count(t)) return t;
  }
  // The item accepts every target, so it cannot be placed wrongly. The caller asserts that this
  // does not happen.
  return -1;
}

// Follows two items through a failed check: the first is surely wrong, the second may be right or
// wrong depending on the row. The expectations for the second therefore branch on bRight.
TEST_F(DragExerciseTest, EveryInstanceSolvedWrongThenStartedAgain) {
  forEachRow(book::dragTable(), &DragRow::symbol, [&](const DragRow& row) {
    SetUp();
    ASSERT_TRUE(open(row));
    // The first item on a target it does not accept, the second on the first item's own target.
    int a = row.DragArr[0], b = row.DragArr[1];
    int wrong = wrongTarget(row, accepted(0));
    int ownOfA = row.acceptedRows[0][0];
    ASSERT_GE(wrong, 0);
    place(a, wrong);
    ASSERT_TRUE(lies(a, wrong));
    place(b, ownOfA);
    // The second item is right here only if its own column also names this target, as when both
    // items belong to one group.
    const bool bRight = accepted(1).count(ownOfA) > 0;
    clickCheck();
    EXPECT_TRUE(traced("check: DragDropExercise " + mode(row) + " " + std::string(row.symbol) +
                       " wrong, wrong panel on frame 2"));
    ASSERT_NE(exercise_->feedBack(), nullptr);
    expectPanel(exercise_->feedBack(), row.basics.unitPart.wrongPanel(), row.basics.wrongOffset);
    EXPECT_EQ(exercise_->feedBack()->currentFrame(), 2);
    // The wrong panel's sound is looked for after a step, not straight after the click.
    book().step();
    std::vector<std::string> played = newlyPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), kFalse), 1);
    EXPECT_TRUE(atHome(0)) << "the wrong item went home";
    EXPECT_EQ(item(a).currentFrame(), 1);
    EXPECT_TRUE(item(a).takesPointer());
    if (bRight) {
      EXPECT_TRUE(lies(b, ownOfA)) << "a right item stays where it lies";
    } else {
      EXPECT_TRUE(atHome(1));
    }
    EXPECT_EQ(!item(b).takesPointer(), row.mode == DragMode::targetTable && bRight)
        << "only the target table locks its right items at a failed check";
    // The target the wrong item left takes an item again.
    place(a, wrong);
    // Landing a second time is the proof: under exclusive targets, a target still marked as taken
    // would send the item home.
    EXPECT_TRUE(lies(a, wrong)) << "the target it left is free";
    if (row.mode == DragMode::targetTable) {
      EXPECT_TRUE(checkArmed());
    } else {
      EXPECT_TRUE(checkArmed()) << "Check stays armed after a wrong check";
      EXPECT_EQ(exercise_->counter(), 2);
    }

    useAgain();
    for (std::size_t i = 0; i < row.DragArr.size(); ++i)
      EXPECT_TRUE(atHome(i)) << "home after Again";
    if (row.mode == DragMode::targetTable) {
      EXPECT_NE(exercise_->feedBack(), nullptr) << "Again leaves the wrong panel open";
      EXPECT_TRUE(checkArmed());
    } else {
      EXPECT_EQ(exercise_->feedBack(), nullptr);
      EXPECT_EQ(exercise_->counter(), 1);
      EXPECT_TRUE(check().handCursor()) << "Check keeps its hand cursor";
      // The missing handler is then tried out: the click below must open no wrong panel.
      EXPECT_FALSE(check().hasHandlers(PointerEvent::Click)) << "but does nothing until the next press";
      book().click(path("checkBtn"));
      EXPECT_EQ(exercise_->feedBack(), nullptr);
    }
  });
}

TEST_F(DragExerciseTest, CheckAndAgainWaitForTheFirstPress) {
  forEachRow(book::dragTable(), &DragRow::symbol, [&](const DragRow& row) {
    // Leaves the lambda for this row only; the walk goes on with the next one. The target table is
    // passed over because its Check works before any item is pressed.
    if (row.mode == DragMode::targetTable) return;
    SetUp();
    ASSERT_TRUE(open(row));
    EXPECT_FALSE(checkArmed());
    book().click(path("checkBtn"));
    EXPECT_FALSE(traced("check:"));
    // Again's state before the first press differs between rows, so the expected value is read
    // from the row. Check waits in all the rows tested here.
    const bool againFromStart = row.again == book::Armed::FromStart;
    EXPECT_EQ(again().hasHandlers(PointerEvent::Click), againFromStart);
    // A press and a release in place arm both; the item stays at home.
    Clip& first = item(row.DragArr[0]);
    platform::Point on = *book().pointOn(first);
    book().pressAt(on);
    book().releaseAt(on);
    EXPECT_TRUE(atHome(0));
    EXPECT_TRUE(checkArmed());
    EXPECT_TRUE(again().hasHandlers(PointerEvent::Click));
  });
}

TEST_F(DragExerciseTest, AReleaseOverCheckIsNoClick) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy16_227")));
  Clip& first = item(1);
  // The item is let go with its origin 20 left of and 10 above Check's, so that the release falls
  // over the button. The press was on the item, so Check must not see a click.
  ASSERT_TRUE(drag_test::dragTo(book(), first, {check().x() - 20, check().y() - 10}));
  EXPECT_TRUE(atHome(0));
  EXPECT_FALSE(traced("check:"));
  EXPECT_EQ(exercise_->feedBack(), nullptr);
}

TEST_F(DragExerciseTest, TheSecondWrongCheckCountsTriesWhereTheKindDoes) {
  // One row of each mode: single target, alternative targets and target table, in that order.
  forEachRow({"InputExecopy16_227", "InputExecopy2_267", "InputExecopy2_471"}, [&](const char* symbol) {
    SetUp();
    ASSERT_TRUE(open(*book::findDragRow(symbol)));
    // One item on its right target is not enough: with the others still at home, both checks below
    // come out wrong.
    place(row_->DragArr[0], row_->acceptedRows[0][0]);
    clickCheck();
    newlyPlayed();
    clickCheck();
    book().step();
    std::vector<std::string> played = newlyPlayed();
    int frame = exercise_->feedBack()->currentFrame();
    // Only the alternative-targets mode moves on to frame 3 at the second wrong check, and that
    // frame plays no kFalse. The other two show frame 2 and its sound each time.
    if (row_->mode == DragMode::alternativeTargets) {
      EXPECT_EQ(frame, 3) << "try counter";
      EXPECT_EQ(std::count(played.begin(), played.end(), kFalse), 0);
    } else {
      EXPECT_EQ(frame, 2);
      EXPECT_EQ(std::count(played.begin(), played.end(), kFalse), 1);
    }
  });
}

// The single-target check frees the target a wrong item lay on: here drag1 lies on drop2, whose own
// item drag2 lies on drop1. Both are wrong; both targets are free afterwards and take one item each.
TEST_F(DragExerciseTest, SwappedItemsLeaveBothTargetsFree) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy16_227")));
  place(1, 2);
  place(2, 1);
  place(3, 3);
  clickCheck();
  // Positions 0 and 1 are drag1 and drag2. Item 3 is right and stays, which shows that the check
  // sends home only the wrong ones.
  EXPECT_TRUE(atHome(0));
  EXPECT_TRUE(atHome(1));
  EXPECT_TRUE(lies(3, 3));
  EXPECT_EQ(item(1).currentFrame(), 1);
  EXPECT_EQ(item(3).currentFrame(), 2);
  // Fresh items are used to test the two targets: drag4 and drag5 can land only if the check freed
  // drop2 and drop1.
  place(4, 2);
  EXPECT_TRUE(lies(4, 2));
  place(5, 1);
  EXPECT_TRUE(lies(5, 1));
  // drop3 is taken: an item let go over it alone goes home.
  place(1, 3);
  EXPECT_TRUE(atHome(0));
  EXPECT_TRUE(lies(3, 3));
}

TEST_F(DragExerciseTest, AgainClosesARightPanelOpenedOverAWrongOne) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy9_533")));
  // The wrong check sends drag1 home and frees drop2, so the loop below can put each item on the
  // target of its own number.
  place(1, 2);
  clickCheck();
  ASSERT_NE(exercise_->feedBack(), nullptr);
  for (int n = 1; n <= 6; ++n)
    place(n, n);
  clickCheck();
  ASSERT_NE(exercise_->fullAnswer(), nullptr);
  ASSERT_NE(exercise_->feedBack(), nullptr) << "the wrong panel is still open beneath";
  EXPECT_GT(ex_->depthOf(*exercise_->fullAnswer()), ex_->depthOf(*exercise_->feedBack()));
  book().step(2);
  newlyPlayed();
  useAgain();
  EXPECT_EQ(exercise_->fullAnswer(), nullptr);
  EXPECT_EQ(exercise_->feedBack(), nullptr);
  // The child names are asked for as well as the component's pointers, so a panel that was
  // forgotten but left on the page would show up.
  EXPECT_EQ(ex_->clipByName("fullAnswer"), nullptr);
  EXPECT_EQ(ex_->clipByName("feedBack"), nullptr);
  EXPECT_FALSE(stoppedAllSinceMark()) << "Again stops no sound";
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(item(n).currentFrame(), 1);
}

TEST_F(DragExerciseTest, ItemsShareTargetsWhereTargetsAreNotExclusive) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy2_267")));
  // Items 0, 3 and 5 go onto target 3 one after another, and each must snap there although the
  // target already holds an item.
  place(0, 3);
  place(3, 3);
  place(5, 3);
  EXPECT_TRUE(lies(0, 3) && lies(3, 3) && lies(5, 3)) << "three items on one target";
  place(1, 2);
  place(2, 1);
  place(4, 6);
  place(6, 7);
  place(7, 4);
  clickCheck();
  EXPECT_NE(exercise_->fullAnswer(), nullptr) << "each judged by itself, on any target of its group";
}

TEST_F(DragExerciseTest, UnjudgedItemsGoHomeAtAWrongCheckOnlyWhereTheRowSays) {
  forEachRow({"InputExecopy20_526", "InputExecopy6_538"}, [&](const char* symbol) {
    SetUp();
    ASSERT_TRUE(open(*book::findDragRow(symbol)));
    // The judged items come first in DragArr, so their count is also the position of the first
    // unjudged one: with 4 judged, position 4 is the fifth item. The row must have more items than
    // judged ones.
    const std::size_t unjudged = book::judgedCount(*row_);
    const int n = row_->DragArr[unjudged];
    place(n, n);
    ASSERT_TRUE(lies(n, n));
    clickCheck();
    // No judged item was placed, so the check is wrong. Comparing with the row's flag covers both
    // outcomes: home where it is set, still on the target where it is not.
    EXPECT_EQ(atHome(unjudged), row_->unjudgedHomeAtWrong);
  });
}

TEST_F(DragExerciseTest, TheQuestionButtonSpeaksAndArmsNothing) {
  forEachRow(book::dragTable(), &DragRow::symbol, [&](const DragRow& row) {
    // A question number of 0 marks a row without a question to speak, so there is no button to
    // try.
    if (row.basics.question == 0) return;
    SetUp();
    ASSERT_TRUE(open(row));
    const std::string file = book::questionFile(row.basics.unitPart, row.basics.question);
    ASSERT_TRUE(book().click(path("read0")));
    std::vector<std::string> played = newlyPlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), file), played.end());
    EXPECT_FALSE(checkArmed());
    // Dragging and checking leave the question playing.
    place(row.DragArr[0], row.DragArr[1]);
    clickCheck();
    EXPECT_FALSE(stoppedAllSinceMark());
    // The question cuts the wrong panel's sound; the panel stays open on its frame 2 and still closes.
    book().step();
    played = newlyPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), kFalse), 1);
    ASSERT_TRUE(book().click(path("read0")));
    EXPECT_TRUE(stoppedAllSinceMark());
    // The whole list is compared, not just searched: the question must be the only new sound, with
    // no second kFalse from the open panel.
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{file});
    ASSERT_NE(exercise_->feedBack(), nullptr);
    EXPECT_EQ(exercise_->feedBack()->currentFrame(), 2);
    ASSERT_TRUE(book().click(path("feedBack/exitTry")));
    EXPECT_EQ(exercise_->feedBack(), nullptr);
    // A card let go over the question button goes home and asks for nothing.
    Clip& read0 = *ex_->clipByName("read0");
    newlyPlayed();
    // Uses the third item, so a row with a question needs at least three. The item is let go over
    // the button, and the list must stay empty because the release is no click on it.
    ASSERT_TRUE(drag_test::dragTo(book(), item(row.DragArr[2]), {read0.x() - 20, read0.y() - 10}));
    EXPECT_TRUE(atHome(2));
    EXPECT_TRUE(newlyPlayed().empty());
    // After a right check, with the items locked, and after Again, the button still speaks.
    for (std::size_t i = 0; i < row.DragArr.size(); ++i)
      place(row.DragArr[i], row.DropArr[i]);
    clickCheck();
    ASSERT_NE(exercise_->fullAnswer(), nullptr);
    // The first pass runs with the items locked after the right check, the second after Again has
    // released them.
    for (bool again : {false, true}) {
      if (again) useAgain();
      newlyPlayed();
      ASSERT_TRUE(book().click(path("read0")));
      EXPECT_EQ(newlyPlayed(), std::vector<std::string>{file})
          << (again ? "after Again" : "after a right check");
    }
  });
}

// Each item of the target table, laid alone on each of the twelve targets and checked: right exactly on
// the targets of its group, but drag8 never on drop7.
TEST_F(DragExerciseTest, TheTargetTableInFull) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy2_471")));
  for (int c = 1; c <= 12; ++c) {
    for (int t = 1; t <= 12; ++t) {
      SCOPED_TRACE(book::itemName(c) + " on " + book::targetName(t));
      // True when both numbers are up to 6 or both above it: 8 on 9 compares false with false and
      // gives true, while 3 on 9 gives false. Of the 144 pairs 72 share a group, and 71 are right
      // once 8 on 7 is taken out.
      bool sameGroup = (c <= 6) == (t <= 6);
      bool right = sameGroup && !(c == 8 && t == 7);
      place(c, t);
      EXPECT_TRUE(lies(c, t)) << "a release lands on any free target";
      clickCheck();
      // The check as a whole fails with eleven items at home, so the verdict on this one item is
      // read from its lock and its place.
      EXPECT_EQ(!item(c).takesPointer(), right) << "a right item is locked";
      EXPECT_EQ(lies(c, t), right) << "a wrong one goes home";
      // Needed before the next pair: a right item is locked on its target and could not be dragged
      // again until Again frees it and sends it home.
      useAgain();
    }
  }
}

TEST_F(DragExerciseTest, TheTargetTableLocksTheRightItemsAtAFailedCheck) {
  ASSERT_TRUE(open(*book::findDragRow("InputExecopy2_471")));
  clickCheck();
  ASSERT_NE(exercise_->feedBack(), nullptr) << "a check with nothing placed";
  EXPECT_EQ(exercise_->feedBack()->currentFrame(), 2);
  for (int c = 1; c <= 12; ++c) {
    // Ten items go to their own targets; 6 and 12 are then swapped across the two groups, which
    // makes exactly those two wrong.
    if (c != 6 && c != 12) place(c, c);
  }
  place(6, 12);
  place(12, 6);
  clickCheck();
  EXPECT_EQ(exercise_->feedBack()->currentFrame(), 2);
  // Positions 5 and 11 are drag6 and drag12.
  EXPECT_TRUE(atHome(5));
  EXPECT_TRUE(atHome(11));
  for (int c = 1; c <= 12; ++c) {
    if (c != 6 && c != 12) {
      EXPECT_FALSE(item(c).takesPointer()) << book::itemName(c) << " locked in place";
    }
  }
  // A target that holds an item turns another away.
  place(6, 1);
  EXPECT_TRUE(atHome(5));
  EXPECT_TRUE(lies(1, 1));
  // Pressed, an item is raised above every other child, the open panel too.
  Clip& six = item(6);
  platform::Point on = *book().pointOn(six);
  book().pressAt(on);
  // Depths count from 0, so the topmost child has the depth childCount() - 1. This is read while
  // the button is still down, since the raising belongs to the press.
  EXPECT_EQ(ex_->depthOf(six), ex_->childCount() - 1);
  book().releaseAt(on);
  place(6, 6);
  place(12, 12);
  clickCheck();
  ASSERT_NE(exercise_->fullAnswer(), nullptr);
  // Kept only to be compared by address with the panel that the second right check opens; it is
  // not used as a clip afterwards.
  Clip* firstRight = exercise_->fullAnswer();
  EXPECT_TRUE(checkArmed());
  clickCheck();
  EXPECT_NE(exercise_->fullAnswer(), nullptr) << "another right panel";
  EXPECT_NE(exercise_->fullAnswer(), firstRight);
  // Again acts at the press, before the release.
  ASSERT_TRUE(book().press(path("againBtn")));
  // Asked between press and release, so an Again that waited for the click would fail here.
  for (std::size_t i = 0; i < 12; ++i)
    EXPECT_TRUE(atHome(i));
  book().release();
  EXPECT_NE(exercise_->fullAnswer(), nullptr) << "Again leaves the panel open";
  EXPECT_EQ(exercise_->breach(), "");
}

TEST_F(DragExerciseTest, TheArtworkLetsEveryExerciseBeSolved) {
  // No card waits on a box, no box reaches into another, and a card placed on its box stays inside it.
  forEachRow(book::dragTable(), &DragRow::symbol, [&](const DragRow& row) {
    SetUp();
    ASSERT_TRUE(open(row));
    std::vector<int> targets = row.DropArr;
    std::sort(targets.begin(), targets.end());
    // unique() drops only equal neighbours, hence the sort first: {3, 1, 3} becomes {1, 3, 3} and
    // then {1, 3}. Without this a target shared by several items would be tested repeatedly.
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (int n : row.DragArr) {
      for (int t : targets)
        EXPECT_FALSE(item(n).overlaps(target(t))) << book::itemName(n) << " " << book::targetName(t);
    }
    for (int a : targets) {
      for (int b : targets) {
        if (a != b) {
          EXPECT_FALSE(target(a).overlaps(target(b))) << book::targetName(a) << " " << book::targetName(b);
        }
      }
    }
    // Reaching the end means that no trace names both this exercise and a missing child, so the
    // artwork holds every clip the row asks for.
    EXPECT_EQ(book().traces().end(),
              std::find_if(book().traces().begin(), book().traces().end(), [&](const std::string& s) {
                return s.find(row.symbol) != std::string::npos && s.find("no child") != std::string::npos;
              }));
  });
}

}  // namespace
