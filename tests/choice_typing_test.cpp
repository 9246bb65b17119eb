// The typing exercises of the stand-in book: the word rule as one table of typed texts and verdicts,
// every instance answered right and wrong from its instance row, when Check reacts, the locked fields,
// the maximum length, and the question that Check and Again leave playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/choice/typing_exercise.h"
#include "shell/unit_part.h"
#include "tests/choice_fixture.h"
#include "tests/each_row.h"

namespace {

using book::CheckAtStart;
using book::TypingExercise;
using book::TypingRow;
using platform::Clip;
using platform::TextItem;

// Pins how one field is judged: the typed text is trimmed, compared without regard to case, and
// split into words. Only as many words count as the field expects, so "ears more" is right for
// "ears".
TEST(TypingWordRuleTest, TypedTextsAndTheirVerdicts) {
  struct Case {
    const char* typed;
    const char* expected;
    bool right;
  };
  // A break between words is a run of non-word characters ending in a blank: ", " splits, while
  // "ears,more" and "ears." stay one word and fail. A tab splits nothing and is dropped only at
  // the ends. Two literals are written in two pieces because a hex escape takes in every hex digit
  // that follows, so the "ea" of "ears" would become part of the escape.
  const Case cases[] = {
      // The examples for a field that expects "ears".
      {" ears ", "ears", true},
      {"EARS", "ears", true},
      {"ears, and more", "ears", true},
      {"ears.", "ears", false},
      {"ears,more", "ears", false},
      {"", "ears", false},
      // Blanks, other white space and further words.
      {"Ears", "ears", true},
      {"ears more", "ears", true},
      {"ears   more", "ears", true},
      {"\tears\r\n", "ears", true},
      {"ears\tmore", "ears", false},
      {"ears\xc2\xa0", "ears", true},
      {"\xe3\x80\x80"
       "ears",
       "ears", true},
      {"ears !", "ears", true},
      {"ears ,x", "ears", true},
      {"ears - more", "ears", true},
      {"ears-more", "ears", false},
      {"   ", "ears", false},
      // A break at the start leaves an empty first word.
      {", ears", "ears", false},
      {" , ears", "ears", false},
      // Word characters are a-z, A-Z, 0-9 and _ only.
      {"ears_", "ears", false},
      {"ears2", "ears", false},
      {"\xc3\xa9"
       "ars",
       "ears", false},
      {"ears\xc3\xa9", "ears", false},
      {"ear", "ears", false},
      {"e ars", "ears", false},
      {"O", "o", true},
      {" o  m", "o", true},
      {"nter.", "nter", false},
      {"NTER", "nter", true},
  };
  // Each expected text is passed as a list of one word.
  for (const Case& c : cases)
    EXPECT_EQ(book::fieldRight(c.typed, {c.expected}), c.right) << '"' << c.typed << "\" for " << c.expected;
  // Every expected word must be typed: one typed word cannot satisfy two, though surplus words do
  // no harm.
  EXPECT_FALSE(book::fieldRight("ears", {"ears", "more"})) << "fewer words than expected";
  EXPECT_TRUE(book::fieldRight("ears, more", {"ears", "more"}));
}

// wordsOf() does not trim by itself: "a " yields an empty last word and ", a" an empty first one.
// Empty text still yields one empty word, not an empty list.
TEST(TypingWordRuleTest, WordsAndTrim) {
  using V = std::vector<std::string>;
  EXPECT_EQ(book::wordsOf("a, b"), (V{"a", "b"}));
  EXPECT_EQ(book::wordsOf(", a"), (V{"", "a"}));
  EXPECT_EQ(book::wordsOf("a,b c"), (V{"a,b", "c"}));
  // The break runs up to the last blank, so " , " is swallowed and the dot stays with the b.
  EXPECT_EQ(book::wordsOf("a , .b"), (V{"a", ".b"}));
  EXPECT_EQ(book::wordsOf("a "), (V{"a", ""}));
  EXPECT_EQ(book::wordsOf(""), (V{""}));
  // Trimming also removes the no-break space and the em space, both several bytes long in UTF-8,
  // and leaves the blank between x and y.
  EXPECT_EQ(book::trim(" \t\n\xc2\xa0x y\xe2\x80\x83 "), "x y");
  // A letter of two bytes must come through whole; trimming works on characters, not on single
  // bytes.
  EXPECT_EQ(book::trim("\xc3\xa9"), "\xc3\xa9");
}

// Keys go to whichever field has the focus, and gaining the focus is also what arms Check, so the
// order in which these tests focus fields is part of what they test.
class TypingTest : public ExerciseBookTest {
 protected:
  TypingExercise* open(const TypingRow& row) { return openAs<TypingExercise>(row.symbol); }
  // Gives the field the focus (as a click into it does) and types.
  void typeInto(TypingExercise& ex, std::size_t k, const std::string& text) {
    // Focusing the field that already has the focus is no gain and arms nothing; tests that need
    // Check armed this way must come from another field.
    book().runtime().setFocus(ex.field(k));
    book().type(text);
  }
  // Both are needed: without takesPointer() a click never reaches the button, and the hand cursor
  // shows that it is live.
  bool checkReacts(TypingExercise& ex) {
    return ex.checkBtn()->takesPointer() && ex.checkBtn()->handCursor();
  }
};

TEST_F(TypingTest, EveryInstanceAnswersRightAndWrongAndStartsAgain) {
  ASSERT_EQ(book::typingTable().size(), 6u);
  forEachRow(book::typingTable(), &TypingRow::symbol, [&](const TypingRow& row) {
    // Run by hand for each row, since GoogleTest calls it only once per test.
    SetUp();
    TypingExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    const std::size_t n = ex->answerArr().size();
    // Decides whether Check is live straight after opening; the same value must come back after
    // Again.
    const bool fromStart = row.checkAtStart == CheckAtStart::FromTheStart;
    const std::string wrongLine =
        std::string("check: TypingExercise ") + std::string(row.symbol) + " wrong, wrong panel on frame ";
    // Takes only the first expected word of field k, so the answers typed below are right only
    // where a field expects a single word.
    auto word = [&](std::size_t k) { return ex->answerArr()[k][0]; };

    // Fresh: empty editable fields, inPut0 focused, Check as the instance starts it.
    for (std::size_t k = 0; k < n; ++k) {
      TextItem* f = ex->field(k);
      ASSERT_NE(f, nullptr) << k;
      EXPECT_EQ(f->name(), "inPut" + std::to_string(k));
      EXPECT_TRUE(f->text().empty());
      EXPECT_TRUE(f->editable());
      EXPECT_TRUE(f->selectable());
      EXPECT_EQ(f->maxChars(), row.maxChars);
    }
    EXPECT_EQ(book().runtime().focus(), ex->field(0));
    EXPECT_EQ(ex->checkBtn()->takesPointer(), fromStart);
    EXPECT_TRUE(ex->againBtn()->handCursor());
    // inPut0 has had the focus since the start-up, so these keys land there without any field
    // gaining it. The text is cut at the field's maximum and stays in the field.
    book().type("typed before any focus change");
    EXPECT_EQ(ex->checkBtn()->takesPointer(), fromStart) << "typing into inPut0 arms nothing";

    // A wrong first field, every other right: only the wrong field is emptied.
    typeInto(*ex, 1, word(1));
    // Field 1 is the first one typed into because inPut0 already has the focus and could not gain
    // it.
    EXPECT_TRUE(checkReacts(*ex)) << "a field gaining the focus arms Check";
    for (std::size_t k = 2; k < n; ++k)
      typeInto(*ex, k, word(k));
    typeInto(*ex, 0, word(0) + "x");
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    EXPECT_EQ(lastCheck(), wrongLine + "2");
    EXPECT_EQ(ex->feedBack()->symbolName(), row.basics.unitPart.wrongPanel());
    EXPECT_EQ(ex->feedBack()->x(), row.basics.wrongOffset.x);
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    EXPECT_EQ(ex->counter(), 2);
    // Only the wrong field is emptied, and it stays editable, so the learner retypes that one and
    // keeps the rest.
    EXPECT_TRUE(ex->field(0)->text().empty());
    for (std::size_t k = 1; k < n; ++k)
      EXPECT_EQ(ex->field(k)->text(), word(k)) << k;
    EXPECT_TRUE(ex->field(0)->editable());
    // Check stays armed after a wrong check, without a new focus.
    EXPECT_TRUE(checkReacts(*ex));

    // Checked again with the first field still empty: frame 3, no sound.
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    EXPECT_EQ(lastCheck(), wrongLine + "3");
    EXPECT_TRUE(newlyPlayed().empty());
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));

    // Right, in capitals and with blanks around: the right panel; the fields locked with their text.
    typeInto(*ex, 0, "  ");
    // Adds to the two blanks just typed: the word "o" makes "  O ", which trimming and ignoring
    // case turn into "o" again. The blanks count towards the field's maximum length.
    book().type(word(0) == "o" ? "O " : word(0) + " ");
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    EXPECT_EQ(lastCheck(), std::string("check: TypingExercise ") + std::string(row.symbol) + " right");
    ASSERT_NE(ex->fullAnswer(), nullptr);
    EXPECT_EQ(ex->fullAnswer()->x(), row.basics.rightOffset.x);
    book().step();
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kTrueSound});
    // The two wrong checks took the counter from 1 to 3; the right one adds nothing.
    EXPECT_EQ(ex->counter(), 3);
    EXPECT_FALSE(ex->checkBtn()->takesPointer());
    EXPECT_TRUE(ex->againBtn()->takesPointer());
    EXPECT_TRUE(ex->againBtn()->visible());
    EXPECT_EQ(book().runtime().focus(), nullptr) << "a locked field keeps no focus";
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_FALSE(ex->field(k)->selectable());
      EXPECT_FALSE(ex->field(k)->editable());
    }
    // Kept for comparison: on a live field the next line would both change the text and arm Check.
    std::string judged = ex->field(1)->text();
    typeInto(*ex, 1, "zz");
    EXPECT_EQ(ex->field(1)->text(), judged) << "a locked field takes no keys";
    EXPECT_FALSE(ex->checkBtn()->takesPointer()) << "the focus no longer arms Check";
    ASSERT_TRUE(book().click(kEx + "/fullAnswer/exitTry"));
    EXPECT_FALSE(ex->field(0)->editable()) << "closing the panel unlocks nothing";

    // Again: as after the start-up.
    ASSERT_TRUE(book().click(kEx + "/againBtn"));
    EXPECT_EQ(ex->counter(), 1);
    EXPECT_EQ(ex->fullAnswer(), nullptr);
    EXPECT_EQ(book().runtime().focus(), ex->field(0));
    EXPECT_EQ(ex->checkBtn()->takesPointer(), fromStart);
    EXPECT_TRUE(ex->checkBtn()->visible());
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_TRUE(ex->field(k)->text().empty());
      EXPECT_TRUE(ex->field(k)->editable());
      EXPECT_TRUE(ex->field(k)->selectable());
    }
    // The last field, not inPut0: Again has already focused inPut0, so typing there would leave
    // Check unarmed in instances that wait for a focus. The other fields are empty, so the check
    // is wrong whatever this field expects.
    typeInto(*ex, n - 1, "q");
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    EXPECT_EQ(lastCheck(), wrongLine + "2") << "after Again the first wrong check sounds again";
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
  });
}

TEST_F(TypingTest, FromTheStartAnEmptyCheckIsWrongAtOnce) {
  forEachRow(book::typingTable(), &TypingRow::symbol, [&](const TypingRow& row) {
    // The other instances are left out because their Check takes no pointer until a field gains
    // the focus.
    if (row.checkAtStart != CheckAtStart::FromTheStart) return;
    SetUp();
    TypingExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    // Nothing has been typed, and an empty field is wrong, so the counter goes from 1 to 2 and the
    // panel shows frame 2.
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    EXPECT_EQ(ex->feedBack()->currentFrame(), 2);
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{book::kFalseSound});
    EXPECT_EQ(ex->counter(), 2);
    EXPECT_TRUE(ex->againBtn()->childrenTakePointer());
  });
}

TEST_F(TypingTest, AfterFocusCheckWaitsForAFieldToGainTheFocus) {
  TypingExercise* ex = open(*book::findTypingRow("InputExecopy17_268"));
  ASSERT_NE(ex, nullptr);
  // "e" is a right answer for inPut0 in this instance; the expectation after the wrong check
  // relies on that, since a wrong text would have been emptied.
  book().type("e");
  EXPECT_EQ(ex->field(0)->text(), "e");
  EXPECT_FALSE(book().click(kEx + "/checkBtn")) << "Check does not take the pointer";
  EXPECT_TRUE(lastCheck().empty());
  // Before the first focus gain the children of Again take no pointer in this instance.
  EXPECT_FALSE(ex->againBtn()->childrenTakePointer());
  book().runtime().setFocus(ex->field(0));
  EXPECT_FALSE(ex->checkBtn()->takesPointer()) << "inPut0 has the focus already";
  ASSERT_TRUE(book().click(kEx + "/inPut0"));
  EXPECT_FALSE(ex->checkBtn()->takesPointer()) << "a click into the focused field brings no new focus";
  // The focus has to be lost first, so that the next click into inPut0 is a real gain. The point
  // must stay clear of fields and buttons if the layout moves.
  book().clickAt({60, 690});  // on the sheet, beside every field and button
  EXPECT_EQ(book().runtime().focus(), nullptr) << "a click outside every field takes the focus away";
  ASSERT_TRUE(book().click(kEx + "/inPut0"));
  EXPECT_EQ(book().runtime().focus(), ex->field(0));
  EXPECT_TRUE(checkReacts(*ex)) << "inPut0 focused anew arms Check";
  ASSERT_TRUE(book().click(kEx + "/checkBtn"));
  // Only inPut0 is filled, so this check is wrong and raises the counter from 1 to 2.
  EXPECT_EQ(ex->counter(), 2);

  // After a right check a click into a field neither focuses it nor arms Check.
  EXPECT_EQ(ex->field(0)->text(), "e") << "a right field keeps its text";
  // Starts at 1 because inPut0 still holds its right answer. The wrong panel is still open, and
  // typing and Check work beside it.
  for (std::size_t k = 1; k < ex->answerArr().size(); ++k)
    typeInto(*ex, k, ex->answerArr()[k][0]);
  ASSERT_TRUE(book().click(kEx + "/checkBtn"));
  ASSERT_NE(ex->fullAnswer(), nullptr);
  // The click's result does not matter, only that focus and Check are unchanged afterwards.
  book().click(kEx + "/inPut1");
  EXPECT_EQ(book().runtime().focus(), nullptr);
  EXPECT_FALSE(ex->checkBtn()->takesPointer());
}

TEST_F(TypingTest, AFieldTakesNoCharacterPastItsMaximumLength) {
  forEachRow({"InputExecopy15_242", "InputExecopy29_231"}, [&](const char* symbol) {
    SetUp();
    const TypingRow& row = *book::findTypingRow(symbol);
    TypingExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    typeInto(*ex, 1, "abcdefghijklmnopqrstuvwxyz");
    // With a maximum of 5, for example, "abcde" remains. The maximum must be below 26 for the cut
    // to show.
    EXPECT_EQ(ex->field(1)->text(), std::string("abcdefghijklmnopqrstuvwxyz").substr(0, row.maxChars));
    // Typed into the field while it is full, so nothing may be added. The text is plain ASCII, so
    // its size in bytes is its number of characters.
    book().type("more");
    EXPECT_EQ(int(ex->field(1)->text().size()), row.maxChars);
  });
}

TEST_F(TypingTest, TheQuestionPlaysOnThroughCheckPanelsAndAgain) {
  forEachRow(book::typingTable(), &TypingRow::symbol, [&](const TypingRow& row) {
    if (!row.basics.question) return;
    SetUp();
    TypingExercise* ex = open(row);
    ASSERT_NE(ex, nullptr);
    const std::string q = book::questionFile(row.basics.unitPart, row.basics.question);
    ASSERT_TRUE(book().click(kEx + "/read0"));
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{q});
    // No field has gained the focus here, so an instance with a question must have Check live from
    // the start.
    ASSERT_TRUE(book().click(kEx + "/checkBtn"));
    // Both sounds are heard together, question first: unlike in the choice exercises, Check does
    // not stop the question.
    EXPECT_EQ(sound().heard(), (std::vector<std::string>{q, book::kFalseSound}));
    ASSERT_TRUE(book().click(kEx + "/feedBack/exitTry"));
    ASSERT_TRUE(book().click(kEx + "/againBtn"));
    // The list is unchanged after closing the panel and Again, so neither step stopped a sound or
    // started one.
    EXPECT_EQ(sound().heard(), (std::vector<std::string>{q, book::kFalseSound}));
    EXPECT_TRUE(book().clip(kEx + "/read0")->handCursor());
  });
}

}  // namespace
