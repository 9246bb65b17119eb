// Keyboard focus and typing in text fields, as a pupil types into an exercise.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/runtime_fixture.h"

using namespace platform;
using namespace platform::testing;

namespace {

// Each character is 0.6 of the size wide without a text engine: 9.6 at size 16.
constexpr double kAdvance = 9.6;

// The editable flag sets both input and selectable, so passing false gives a static caption. A
// maxChars of 0 sets no limit: the field "narrow" further down has 0 and takes all ten digits
// typed into it.
Placement textField(std::string name, double x, double y, double w, int maxChars, bool editable = true) {
  Placement p = placed(Placement::Kind::Text, std::move(name), 1, 1, x, y);
  p.text->w = w;
  p.text->h = 24;
  p.text->size = 16;
  p.text->input = editable;
  p.text->selectable = editable;
  p.text->maxChars = maxChars;
  return p;
}

// Three fields in depth order f0, f1, f2 (f2 inside the clip "panel"), a static caption, a button.
class TextFieldTest : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Button", 1, {box(0, 0, 40, 40)}));
    add(symbol("Panel", 1, {textField("f2", 0, 0, 200, 0)}));
    add(symbol("Root", 2,
               {box(0, 0, 400, 300, 1, 2), textField("f0", 100, 20, 200, 10),
                textField("f1", 100, 60, 200, 10), textField("caption", 100, 100, 200, 0, false),
                clipItem("panel", "Panel", 1, 1, 100, 140), clipItem("btn", "Button", 1, 1, 10, 250)}));
    boot("Root");
    // Holds the two-frame root on frame 1, so that the steps a test makes do not play on to frame
    // 2 and change what is on the stage.
    root().stop();
    for (const char* name : {"f0", "f1", "panel/f2"}) {
      TextItem* f = field(name);
      // The handlers outlive the loop, so they capture the name pointer by value; it points to a
      // string literal, which lasts as long as the program. Each event becomes one line in events,
      // in the order of delivery.
      f->on(FocusEvent::In, HandlerKey{f, {1}}, [this, name](const FocusInfo& e) {
        events.push_back(std::string("in ") + name);
        EXPECT_EQ(e.field, field(name));
      });
      f->on(FocusEvent::Out, HandlerKey{f, {2}},
            [this, name](const FocusInfo&) { events.push_back(std::string("out ") + name); });
    }
  }
  TextItem* field(const char* path) { return headless_->text(path); }
  Runtime& rt() { return headless_->runtime(); }
  // A stage point in a field, `chars` characters into its text.
  Point into(const char* path, double chars) {
    // The 2 is the margin left of the text and 12 is half the field's height of 24. So 2.3
    // characters in gives the local point (24.08, 12), which is then mapped to the stage, through
    // the clip for "panel/f2".
    Item* f = headless_->find(path);
    return f->localToStage({2 + chars * kAdvance, 12});
  }
  // Empties the list as it returns it, so each check sees only the events since the previous
  // take().
  std::vector<std::string> take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

TEST_F(TextFieldTest, TypedTextAndEditingKeysChangeTheFocusedFieldOnly) {
  Headless& h = *headless_;
  h.type("lost");  // no focus: nothing takes it
  h.key("Backspace");
  rt().setFocus(field("f0"));
  h.type("héllo");
  EXPECT_EQ(field("f0")->text(), "héllo");
  h.key("Backspace");
  EXPECT_EQ(field("f0")->text(), "héll");
  // From the end of "héll" three steps left put the caret between "h" and "é". Backspace then
  // removes the "h", and the Delete after it removes the "é" on the other side.
  h.key("Left"), h.key("Left"), h.key("Left");
  h.key("Backspace");
  EXPECT_EQ(field("f0")->text(), "éll") << "a two-byte character goes whole";
  h.key("Delete");
  EXPECT_EQ(field("f0")->text(), "ll");
  h.key("End"), h.type("!"), h.key("Home"), h.type("¡");
  EXPECT_EQ(field("f0")->text(), "¡ll!");
  for (const char* other : {"Enter", "Escape", "F1", "Up"})
    h.key(other);
  // The typed "¡" left the caret just behind it, so two steps right stop before the "!". The caret
  // is counted in bytes, not characters: "¡" takes two and each "l" one, which makes 4.
  h.key("Right"), h.key("Right");
  h.type("\n");
  EXPECT_EQ(field("f0")->text(), "¡ll!") << "Enter and other keys add nothing";
  EXPECT_EQ(field("f0")->caret(), std::string("¡ll").size());
  EXPECT_EQ(field("f1")->text(), "");
}

TEST_F(TextFieldTest, BackspaceAndDeleteTakeTheWholeCharacterBesideTheCaret) {
  struct Case {
    const char* text;
    // Two presses pass the "a" and the middle character, where Backspace removes it; one press
    // stops before it, where Delete does. Both leave the caret at byte 1, behind the "a".
    int rights;  // Right presses from Home
    const char* key;
  };
  // Two-, three- and four-byte characters between two letters; every case leaves "ab".
  const Case cases[] = {{"aéb", 2, "Backspace"}, {"a€b", 2, "Backspace"}, {"a😀b", 2, "Backspace"},
                        {"aéb", 1, "Delete"},    {"a€b", 1, "Delete"},    {"a😀b", 1, "Delete"}};
  Headless& h = *headless_;
  TextItem& f = *field("f0");
  rt().setFocus(&f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " in " + c.text);
    f.setText(c.text);
    // Fixes the starting point, so a case does not depend on where setText or the case before it
    // left the caret.
    h.key("Home");
    for (int i = 0; i < c.rights; ++i)
      h.key("Right");
    h.key(c.key);
    EXPECT_EQ(f.text(), "ab");
    EXPECT_EQ(f.caret(), 1u);
  }
}

TEST_F(TextFieldTest, MaximumLengthCountsCharactersAtTheCaretAndBindsTypingOnly) {
  Headless& h = *headless_;
  TextItem& f = *field("f0");
  f.setMaxChars(5);
  rt().setFocus(&f);
  // Three characters but six bytes: a limit counted in bytes would already be passed. Counted in
  // characters there is room for two more, so "abcdef" gives only "ab".
  h.type("ééé");
  h.type("abcdef");  // a paste: only what there is room for
  EXPECT_EQ(f.text(), "éééab");
  h.type("x");
  EXPECT_EQ(f.text(), "éééab");
  // Deleting the first "é" leaves four characters and room for one. The emoji fills it at the
  // caret and the "ü" is dropped.
  h.key("Home"), h.key("Delete"), h.type("😀ü");
  EXPECT_EQ(f.text(), "😀ééab") << "a four-byte character counts as one, and is never cut";
  f.setText("a text longer than five");
  EXPECT_EQ(f.text(), "a text longer than five") << "text set by code is kept whole";
  // The text now has 23 characters against a limit of 5, so the room left must count as none, not
  // as a negative or wrapped number. Backspace still works on such a text.
  h.type("z");
  EXPECT_EQ(f.text(), "a text longer than five");
  h.key("Backspace");
  EXPECT_EQ(f.text(), "a text longer than fiv");
}

TEST_F(TextFieldTest, MalformedOrControlInputNeverReachesTheText) {
  Headless& h = *headless_;
  rt().setFocus(field("f0"));
  // The literal is split because a hex escape takes in every hex digit that follows: "\xff" joined
  // to "b" would be one escape. The letters left over number six, below the field's limit of 10,
  // so only the filtering can drop anything.
  h.type(
      "a\xff"
      "b\xc3"
      "c\t\r\x7f"
      "d\xe0\x80\x80"
      "e\xed\xa0\x80"
      "f\xf4\x90\x80\x80");
  EXPECT_EQ(field("f0")->text(), "abcdef");
}

TEST_F(TextFieldTest, FocusEventsOnlyOnARealChangeAndBeforeSetFocusReturns) {
  rt().setFocus(field("f0"));
  EXPECT_EQ(take(), (std::vector<std::string>{"in f0"}));
  rt().setFocus(field("f0"));
  EXPECT_TRUE(take().empty());
  rt().setFocus(field("f1"));
  EXPECT_EQ(take(), (std::vector<std::string>{"out f0", "in f1"}));
  rt().setFocus(nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"out f1"}));
  // There is no focus left to clear here, so no event may follow; the refused caption must not
  // raise one either.
  rt().setFocus(nullptr);
  rt().setFocus(field("caption"));
  EXPECT_EQ(rt().focus(), nullptr) << "a static text takes no focus";
  EXPECT_TRUE(take().empty());
}

// The typing exercise's set-up: a focus-in handler arms Check; the set-up focuses the first field and
// then disarms Check, which must stay disarmed.
TEST_F(TextFieldTest, SetUpThatFocusesAndThenDisarmsEndsDisarmed) {
  Headless& h = *headless_;
  bool armed = false;
  auto setUp = [&] {
    // Keyed by &armed, not by the field, so it sits beside the fixture's own focus-in handler
    // instead of sharing its key. If delivery waited until after setFocus, armed would turn true
    // again behind the disarming line.
    field("f0")->on(FocusEvent::In, HandlerKey{&armed, {1}}, [&](const FocusInfo&) { armed = true; });
    rt().setFocus(field("f0"));
    armed = false;
  };
  setUp();
  EXPECT_FALSE(armed);
  // Without this f0 would still hold the focus, and the second setUp would raise no focus-in at
  // all.
  rt().setFocus(nullptr);
  setUp();  // now the handler is there from before: it runs, synchronously, before the disarming
  EXPECT_FALSE(armed);
  ASSERT_TRUE(h.click("f1"));
  ASSERT_TRUE(h.click("f0"));
  EXPECT_TRUE(armed) << "a later focus arms it";
}

TEST_F(TextFieldTest, PressFocusesAFieldAtThePressPointAndElsewhereClearsIt) {
  Headless& h = *headless_;
  field("f0")->setText("abcdef");
  // The caret goes to the nearest gap between characters: 2.3 rounds to 2 and 5.8 to 6.
  h.clickAt(into("f0", 2.3));
  EXPECT_EQ(rt().focus(), field("f0"));
  EXPECT_EQ(field("f0")->caret(), 2u);
  h.clickAt(into("f0", 5.8));
  EXPECT_EQ(field("f0")->caret(), 6u);
  // This is 150 units into a field 200 wide, so the press is still on the field though well past
  // its six characters.
  h.clickAt(into("f0", 150 / kAdvance));
  EXPECT_EQ(field("f0")->caret(), 6u) << "past the text: at its end";
  EXPECT_EQ(take(), (std::vector<std::string>{"in f0"}))
      << "pressing the focused field again changes nothing";
  h.clickAt(into("caption", 1));
  EXPECT_EQ(rt().focus(), nullptr) << "a static text is outside every field";
  h.clickAt(into("panel/f2", 0));
  EXPECT_EQ(rt().focus(), field("panel/f2"));
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(rt().focus(), nullptr);
  h.clickAt(into("f1", 0));
  // This point lies on the background box alone. The press on f1 just before gives it a focus to
  // clear.
  h.clickAt({390, 290});
  EXPECT_EQ(rt().focus(), nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"out f0", "in panel/f2", "out panel/f2", "in f1", "out f1"}));
}

TEST_F(TextFieldTest, TabGoesToTheNextFieldInDepthOrderAndWraps) {
  Headless& h = *headless_;
  h.key("Tab");
  EXPECT_EQ(rt().focus(), field("f0")) << "from no focus, the first field";
  h.key("Tab");
  EXPECT_EQ(rt().focus(), field("f1"));
  // The search goes down into the clip to reach f2, and passes over the static caption that lies
  // between.
  h.key("Tab");
  EXPECT_EQ(rt().focus(), field("panel/f2"));
  h.key("Tab");
  EXPECT_EQ(rt().focus(), field("f0"));
  field("f1")->setSelectable(false);
  h.key("Tab");
  EXPECT_EQ(rt().focus(), field("panel/f2")) << "a locked field is passed over";
}

// What takes the focus away, each in turn from a focused f0.
struct FocusLoss {
  const char* name;
  std::function<void(TextFieldTest&, Headless&)> act;
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const FocusLoss& c, std::ostream* os) {
  *os << c.name;
}

class TextFieldLosesFocus : public TextFieldTest, public ::testing::WithParamInterface<FocusLoss> {};

TEST_P(TextFieldLosesFocus, FieldThatCanNoLongerTakeTypingLosesTheFocus) {
  Headless& h = *headless_;
  // Some cases destroy the field, so it is held weakly and tested again after the act. The take()
  // below drops the focus-in event, leaving only what the loss itself raises.
  Weak<TextItem> f = field("panel/f2")->weak<TextItem>();
  rt().setFocus(f.get());
  take();
  GetParam().act(*this, h);
  EXPECT_EQ(rt().focus(), nullptr);
  h.type("x");
  if (f) {
    EXPECT_EQ(f->text(), "");
    EXPECT_EQ(take(), (std::vector<std::string>{"out panel/f2"}));
  } else {
    EXPECT_TRUE(take().empty()) << "a discarded field's handlers do not run";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, TextFieldLosesFocus,
    ::testing::Values(
        FocusLoss{"MadeNonEditable",
                  [](TextFieldTest& t, Headless& h) { h.text("panel/f2")->setEditable(false); }},
        FocusLoss{"Locked", [](TextFieldTest& t, Headless& h) { h.text("panel/f2")->setSelectable(false); }},
        FocusLoss{"Hidden", [](TextFieldTest& t, Headless& h) { h.text("panel/f2")->setVisible(false); }},
        FocusLoss{"ItsClipHidden", [](TextFieldTest& t, Headless& h) { h.clip("panel")->setVisible(false); }},
        FocusLoss{"Discarded", [](TextFieldTest& t, Headless& h) { h.runtime().root()->showAndStop(2); }},
        FocusLoss{"DiscardedByATick",
                  [](TextFieldTest& t, Headless& h) {
                    // Here the field goes in the middle of a tick, from a frame handler, and not
                    // between two ticks as in the case before.
                    Runtime& rt = h.runtime();
                    rt.onEachFrame(*rt.root(), HandlerKey{&t, {9}}, [&rt] { rt.root()->showAndStop(2); });
                    h.step();
                  }},
        FocusLoss{"TakenOffTheStage",
                  [](TextFieldTest& t, Headless& h) {
                    Clip& root = *h.runtime().root();
                    // The held pointer keeps the clip and its field alive off the stage. The focus
                    // is checked before the clip goes back, and the test body checks again
                    // afterwards, so putting it back must not restore the focus.
                    Owned<Item> held = root.removeChild(*h.clip("panel"));
                    h.step();
                    EXPECT_EQ(h.runtime().focus(), nullptr);
                    root.addChild(std::move(held));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFieldTest, TextScrollsSoThatTheCaretStaysInTheBox) {
  Headless& h = *headless_;
  TextItem& f = *field("panel/f2");
  f.setWidth(50);  // scaling does not change the box; a narrow field does
  EXPECT_EQ(f.scrollX(), 0);
  Placement narrow = textField("narrow", 10, 200, 50, 0);
  Owned<Item> made = rt().makeItem(narrow);
  auto& n = static_cast<TextItem&>(root().addChild(std::move(made)));
  rt().setFocus(&n);
  h.type("0123456789");
  double inner = 50 - 4;
  // Ten characters are 96 wide and the box shows 50 less a margin of 2 on each side, 46, so the
  // text is scrolled by 50.
  EXPECT_NEAR(n.scrollX(), 10 * kAdvance - inner, 1e-9) << "the caret at the right edge";
  h.key("Home");
  EXPECT_EQ(n.scrollX(), 0);
  h.key("End");
  h.key("Backspace"), h.key("Backspace");
  // Deleting at the end scrolls the text back with the caret: 76.8 - 46 = 30.8.
  EXPECT_NEAR(n.scrollX(), 8 * kAdvance - inner, 1e-9);
  // A press lands on the character drawn there, scrolled as it is.
  h.clickAt(n.localToStage({2 + 1.1 * kAdvance, 12}));
  // The press is 10.56 into the visible text, plus 30.8 scrolled away: 41.36, or 4.3 characters,
  // so the caret goes to 4. Digits take one byte each, so bytes and characters agree here.
  EXPECT_EQ(n.caret(), static_cast<std::size_t>(std::lround((8 * kAdvance - inner) / kAdvance + 1.1)));
}

}  // namespace
