// Choice and typing exercises whose artwork lacks children, symbols or sound files: each fault is
// traced once, nothing is shown to the pupil, and the exercise works with what it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/book_registry.h"
#include "exercises/choice/choice_exercise.h"
#include "exercises/choice/multi_select_exercise.h"
#include "exercises/choice/typing_exercise.h"
#include "platform/headless.h"
#include "standin/builder.h"

namespace {

using platform::Clip;

// Each faulty exercise on a frame of its own.
// Symbol54copy10_296 keeps its stand-in artwork.
const char* const kFaulty[] = {"InputExecopy14_142", "Symbol54copy9_434", "InputExecopy5_171",
                               "InputExecopy27_299", "Symbol54copy10_296"};

std::shared_ptr<const platform::Library> faultyLibrary() {
  static std::shared_ptr<const platform::Library> made = [] {
    standin::SoundList sounds;
    platform::Library lib = standin::makeStandinLibrary(sounds);
    using standin::rgb;
    // Six rows wanted, three choices there; five children, fewer than the marks' depth of 10.
    {
      // Row 1 has both choices, row 2 lacks ch21 and rows 3 to 6 have none. With the two buttons
      // that makes five children, at depths 0 to 4.
      standin::SymbolBuilder b(lib, "InputExecopy14_142", 2);
      b.clip("ch11", "InputExecopy14_142_ch11", 0, 0);
      b.clip("ch12", "InputExecopy14_142_ch12", 300, 0);
      b.clip("ch22", "InputExecopy14_142_ch22", 300, 60);
      b.clip("checkBtn", "ChoiceArtCheck", 100, 300);
      b.clip("againBtn", "ChoiceArtAgain", 250, 300);
    }
    // No read0, and its mark symbol is missing from the library.
    {
      standin::SymbolBuilder b(lib, "Symbol54copy9_434", 1);
      for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 2; ++c) {
          std::string rc = std::to_string(r) + std::to_string(c);
          b.clip("ch" + rc, "Symbol54copy9_434_ch" + rc, 300 * (c - 1), 50 * (r - 1));
        }
      }
      b.clip("checkBtn", "ChoiceArtCheck", 100, 330);
      b.clip("againBtn", "ChoiceArtAgain", 250, 330);
      // This takes the symbol out of the whole library, not just this exercise, so another
      // exercise added here that uses it would lose it too.
      lib.symbols.erase("Selector3a");
    }
    // No ch5 and no checkBtn.
    {
      standin::SymbolBuilder b(lib, "InputExecopy5_171", 2);
      for (int i : {1, 2, 3, 4, 6})
        b.clip("ch" + std::to_string(i), "InputExecopy5_171_ch" + std::to_string(i), 80 * i, 0);
      b.clip("againBtn", "ChoiceArtAgain", 250, 300);
    }
    // No inPut2.
    {
      standin::SymbolBuilder b(lib, "InputExecopy27_299", 1);
      for (int k : {0, 1, 3})
        b.field("inPut" + std::to_string(k), 0, 50.0 * k, 200, 36, 20, 1, 0, true, 10);
      b.clip("checkBtn", "ChoiceArtCheck", 100, 300);
      b.clip("againBtn", "ChoiceArtAgain", 250, 300);
    }
    standin::SymbolBuilder root(lib, "FaultyRoot", int(std::size(kFaulty)));
    root.stopOnAll();
    // Frames count from 1, so kFaulty[i] stands on frame i + 1. show() uses the same sum, so the
    // two must change together.
    for (int i = 0; i < int(std::size(kFaulty)); ++i)
      root.clip(kFaulty[i], kFaulty[i], 200, 200, i + 1, i + 1);
    lib.root = "FaultyRoot";
    return std::make_shared<const platform::Library>(std::move(lib));
  }();
  return made;
}

// Runs the faulty library without the menus of the whole book: its root holds one exercise per
// frame, so a test reaches its exercise with show() instead of clicking through units and parts.
class ChoiceBadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book::BookSettings settings;
    book::registerBook(registry_, settings);
    // No sound file can be read.
    book_ = std::make_unique<platform::Headless>(faultyLibrary(), registry_, "/nonexistent");
    book_->sound().setCheckFiles(true);
    book_->start();
  }
  // Turns the root to the symbol's frame, then steps two ticks before looking the clip up, because
  // the tests expect a started component. A symbol that is not in kFaulty turns no frame.
  Clip* show(const std::string& symbol) {
    for (int i = 0; i < int(std::size(kFaulty)); ++i) {
      if (symbol == kFaulty[i]) book_->runtime().root()->showAndStop(i + 1);
    }
    book_->step(2);
    return book_->clip(symbol);
  }
  std::size_t traced(const std::string& line) const {
    return std::count(book_->traces().begin(), book_->traces().end(), line);
  }
  // Counts the lines that contain the part, where traced() wants the whole line equal, so a test
  // can leave the rest of the wording open.
  std::size_t tracedPart(const std::string& part) const {
    return std::count_if(book_->traces().begin(), book_->traces().end(),
                         [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }
  platform::ComponentRegistry registry_;
  std::unique_ptr<platform::Headless> book_;
};

TEST_F(ChoiceBadInputTest, MissingChoicesAndTooFewChildrenForTheMarks) {
  Clip* clip = show("InputExecopy14_142");
  ASSERT_NE(clip, nullptr);
  auto* ex = clip->componentAs<book::ChoiceExercise>();
  ASSERT_TRUE(ex && ex->started());
  ASSERT_TRUE(book_->click("InputExecopy14_142/ch11"));
  Clip* mark = clip->clipByName("selector1");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->visible());
  // Depths count from 0: the artwork holds 0 to 4, so the first mark gets 5 instead of the wanted
  // 10.
  EXPECT_EQ(clip->depthOf(*mark), 5u) << "the marks went on top of the artwork's five children";
  ASSERT_TRUE(book_->click("InputExecopy14_142/checkBtn"));
  EXPECT_NE(ex->feedBack(), nullptr) << "the missing rows count as unpicked";
  ASSERT_TRUE(book_->click("InputExecopy14_142/againBtn"));
  // Picking again after the reset puts the marks to use a second time, which gives the counts of
  // one below their meaning.
  ASSERT_TRUE(book_->click("InputExecopy14_142/ch22"));
  EXPECT_EQ(traced("artwork: symbol \"InputExecopy14_142\" has no child clip \"ch21\" on frame 2"), 1u);
  EXPECT_EQ(tracedPart("\"InputExecopy14_142\" has 5 children, fewer than the mark depth 10"), 1u)
      << "traced once, however often the marks are made";
  EXPECT_EQ(tracedPart("fewer than the mark depth"), 1u) << "one line for the exercise, not one per mark";
  // Rows without choices have marks too: those of rows 1 to 6 sit at depths 5 to 10.
  for (int r = 1; r <= 6; ++r) {
    Clip* m = clip->clipByName("selector" + std::to_string(r));
    EXPECT_NE(m, nullptr) << r;
    if (m) {
      EXPECT_EQ(clip->depthOf(*m), std::size_t(4 + r)) << "each mark on top of those before it";
    }
  }
}

TEST_F(ChoiceBadInputTest, NoReadButtonAndNoMarkSymbol) {
  Clip* clip = show("Symbol54copy9_434");
  ASSERT_NE(clip, nullptr);
  auto* ex = clip->componentAs<book::ChoiceExercise>();
  ASSERT_TRUE(ex && ex->started());
  EXPECT_EQ(traced("artwork: symbol \"Symbol54copy9_434\" has no child clip \"read0\" on frame 1"), 1u);
  EXPECT_EQ(tracedPart("Selector3a"), 1u);
  EXPECT_EQ(clip->clipByName("selector1"), nullptr);
  // One pick for each of the six rows, in columns 1, 1, 2, 1, 2, 1; together they make the full
  // answer.
  const char* right[] = {"ch11", "ch21", "ch32", "ch41", "ch52", "ch61"};
  for (const char* name : right)
    ASSERT_TRUE(book_->click(std::string("Symbol54copy9_434/") + name));
  ASSERT_TRUE(book_->click("Symbol54copy9_434/checkBtn"));
  EXPECT_NE(ex->fullAnswer(), nullptr) << "the picks count without their marks";
  ASSERT_TRUE(book_->click("Symbol54copy9_434/againBtn"));
  EXPECT_EQ(ex->fullAnswer(), nullptr);
}

TEST_F(ChoiceBadInputTest, AMissingItemAndCheckButton) {
  Clip* clip = show("InputExecopy5_171");
  ASSERT_NE(clip, nullptr);
  auto* ex = clip->componentAs<book::MultiSelectExercise>();
  ASSERT_TRUE(ex && ex->started());
  // A picked item stands on its frame 2 and an unpicked one on frame 1, so the frames alone show
  // that the reset works without a check button.
  ASSERT_TRUE(book_->click("InputExecopy5_171/ch2"));
  EXPECT_EQ(clip->clipByName("ch2")->currentFrame(), 2);
  ASSERT_TRUE(book_->click("InputExecopy5_171/againBtn"));
  EXPECT_EQ(clip->clipByName("ch2")->currentFrame(), 1);
  EXPECT_EQ(traced("artwork: symbol \"InputExecopy5_171\" has no child clip \"ch5\" on frame 2"), 1u);
  EXPECT_EQ(traced("artwork: symbol \"InputExecopy5_171\" has no child clip \"checkBtn\" on frame 2"), 1u);
}

TEST_F(ChoiceBadInputTest, AMissingFieldIsLeftOutOfTheCheck) {
  Clip* clip = show("InputExecopy27_299");
  ASSERT_NE(clip, nullptr);
  auto* ex = clip->componentAs<book::TypingExercise>();
  ASSERT_TRUE(ex && ex->started());
  EXPECT_EQ(traced("artwork: symbol \"InputExecopy27_299\" has no text field \"inPut2\" on frame 1"), 1u);
  // These are field numbers, not positions among the fields present: index 3 still means inPut3
  // and its own answers. Focus is set before type(), which takes no field.
  for (std::size_t k : {1, 3, 0}) {
    book_->runtime().setFocus(ex->field(k));
    book_->type(ex->answerArr()[k][0]);
  }
  ASSERT_TRUE(book_->click("InputExecopy27_299/checkBtn"));
  EXPECT_NE(ex->fullAnswer(), nullptr);
}

TEST_F(ChoiceBadInputTest, AMissingQuestionFileIsSilent) {
  Clip* clip = show("Symbol54copy10_296");
  ASSERT_NE(clip, nullptr);
  // The step that ends the first round lets the button move on, so finding it on frame 1 in the
  // second round shows that the click started it afresh.
  for (int click = 0; click < 2; ++click) {
    ASSERT_TRUE(book_->click("Symbol54copy10_296/read0"));
    Clip* read0 = clip->clipByName("read0");
    EXPECT_EQ(read0->currentFrame(), 1);
    EXPECT_TRUE(read0->playing()) << "the button still animates";
    EXPECT_TRUE(book_->sound().heard().empty());
    book_->step();
  }
  // Only a lower bound, since the file is asked for by two clicks.
  EXPECT_GE(tracedPart("sound: cannot read AllUn/un1/sounds/Qus3.mp3"), 1u);
  // Nothing has been typed, so the check must end in the wrong-answer panel even though no sound
  // can be heard.
  ASSERT_TRUE(book_->click("Symbol54copy10_296/checkBtn"));
  EXPECT_NE(clip->componentAs<book::TypingExercise>()->feedBack(), nullptr) << "a silent wrong panel";
}

}  // namespace
