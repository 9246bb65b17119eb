// Every exercise of the book solved by a pupil from tests/data/exercise_answers.json, a list of the
// exercises' answers kept by hand apart from the exercises' own tables: answered right, then wrong, then
// started again, then swept input by input, so that any answer, offset, start-up frame or wrong-panel
// rule that differs between the two lists fails here with the exercise's name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/book_fixture.h"
#include "tests/drag_steps.h"

namespace {

using Json = nlohmann::json;
using platform::Clip;
using platform::RecordingAudioBackend;
using platform::TextItem;

// The paths are compared with the recorded sounds character by character, and the right and wrong
// ones are counted apart, so a check that plays the wrong file or plays one twice fails.
constexpr const char* kTrue = "AllUn/effect/true.mp3";
constexpr const char* kFalse = "AllUn/effect/false.mp3";
constexpr const char* kStartSound = "contents/mainScenes/units/unit3/sounds/sound/word9.mp3";
// The exercise's place in the book's tree. at() puts child names behind it for pointer clicks,
// while child() looks them up on the open exercise itself.
const std::string kEx = "book/exer/loader/loader/exercise";

Json answersFile() {
  // With exceptions turned off, a file that is absent or malformed gives a discarded value instead
  // of a throw. Both callers test for that before they read anything.
  std::ifstream in(std::string(BOOK_TEST_DATA) + "/exercise_answers.json");
  return Json::parse(in, nullptr, false);
}

// One exercise of the list, printed by its class.
struct Exercise {
  // Names the exercise to open and also serves as the name of its test, so it has to be unique in
  // the list and made of characters googletest accepts in a test name.
  std::string symbol;
  Json data;
};
// googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const Exercise& e, std::ostream* os) {
  *os << e.symbol;
}

// Runs while the parameterized tests are being registered, where no test can fail yet. A bad file
// therefore yields an empty list here, and HoldsEveryExerciseOnceByKind reports it.
std::vector<Exercise> exercises() {
  Json file = answersFile();
  std::vector<Exercise> out;
  if (file.is_discarded() || !file.contains("exercises")) return out;
  for (const Json& e : file["exercises"])
    out.push_back({e.value("class", std::string()), e});
  return out;
}

TEST(ExerciseAnswersList, HoldsEveryExerciseOnceByKind) {
  Json file = answersFile();
  ASSERT_FALSE(file.is_discarded()) << "tests/data/exercise_answers.json does not parse";
  // On this mutable value a missing key becomes null, whose size is 0, so the count below fails
  // instead of the lookup.
  const Json& list = file["exercises"];
  EXPECT_EQ(list.size(), 65u);
  std::map<std::string, int> byKind;
  std::set<std::string> classes;
  // The unit part is the tail of the panels' symbol names, as in Good1a and Wrong1a, so a mistyped
  // one is caught here before it shows up as a wrong panel.
  const std::set<std::string> parts = {"1a", "1b", "2a", "3a", "3b", "4a"};
  for (const Json& e : list) {
    ++byKind[e["kind"].get<std::string>()];
    // The set's insert reports false for a class it already holds. A repeated class would also
    // give two tests the same name.
    EXPECT_TRUE(classes.insert(e["class"].get<std::string>()).second) << e["class"] << " twice";
    EXPECT_TRUE(parts.count(e["unitPart"].get<std::string>())) << e["class"];
  }
  for (const auto& [kind, count] : file["kinds"].items())
    EXPECT_EQ(byKind[kind], count.get<int>()) << kind;
  // The loop above compares just the kinds that the file states. With the stated counts also
  // adding up to the full 65, no exercise can be of a kind left out of "kinds".
  int stated = 0;
  for (const auto& kv : file["kinds"].items())
    stated += kv.value().get<int>();
  EXPECT_EQ(stated, 65);
}

// One exercise driven through the pointer and keyboard. open() has to succeed first: it sets ex_
// and, for drag kinds, the homes and looks that later helpers compare with. After that a round
// runs answer, check(), look at the panel and inputs, closePanels(), again(), and each round
// relies on the one before having ended with again(). The helpers branch on the kind, and all
// expected values come from the exercise's entry d().
class ExerciseAnswersTest : public BookTest, public ::testing::WithParamInterface<Exercise> {
 protected:
  const Json& d() const { return GetParam().data; }
  std::string kind() const { return d()["kind"]; }
  bool choiceKind() const { return kind() == "choice" || kind() == "spokenChoice"; }
  // Decided by the data and not by the kind's name, so the colouring and target-table kinds count
  // as drag kinds as soon as their entry lists items.
  bool dragKind() const { return d().contains("items"); }
  bool tableKind() const { return kind() == "tableDrag"; }
  // Under this rule a second wrong check in a row shows the wrong panel on frame 3 instead of 2.
  // Again starts the count over.
  bool tryCounter() const { return d()["wrongRule"] == "tryCounter"; }
  static std::string at(const std::string& child) { return kEx + "/" + child; }
  // Gives null for a name the exercise lacks. The tests use that to prove that a panel is closed
  // or that no extra input exists.
  Clip* child(const std::string& name) const { return ex_->clipByName(name); }

  // The exercise's page, its start-up frame and what sounded when it came.
  bool open() {
    ex_ = openExercise(GetParam().symbol);
    if (!ex_) return false;
    book().step(2);
    EXPECT_EQ(ex_->currentFrame(), d()["startFrame"].get<int>()) << "the start-up frame";
    // Sounds logged before the last StopAll belong to what came before the exercise. With StopAll
    // at index 5 the search for the start sound begins at 5; with none in the log it begins at 0.
    std::size_t turn = 0;
    const auto& log = sound().log();
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].kind == RecordingAudioBackend::Kind::StopAll) turn = i;
    }
    bool started = false;
    for (std::size_t i = turn; i < log.size(); ++i)
      started |= log[i].kind == RecordingAudioBackend::Kind::Play && log[i].path == kStartSound;
    EXPECT_EQ(started, d().value("startSound", false)) << "the start sound";
    // Takes the opening sounds out of the way, so that the next call returns just what the test
    // itself set off.
    newlyPlayed();
    if (dragKind()) {
      // Homes and starting frames must be read before the first drag, since atHome() and the look
      // test in answerRight() compare with them.
      for (int n : d()["items"]) {
        Clip* it = item(n);
        if (!it) {
          ADD_FAILURE() << "no drag" << n;
          // Giving up here ends the test through ASSERT_TRUE(open()). The later helpers use item()
          // and target() without a null check and depend on this.
          return false;
        }
        home_[n] = {it->x(), it->y()};
        startLook_[n] = it->currentFrame();
      }
      for (int t : targets()) {
        if (!target(t)) {
          ADD_FAILURE() << "no drop" << t;
          return false;
        }
      }
    }
    return true;
  }

  // Panels.
  Clip* rightPanel() const { return child("fullAnswer"); }
  Clip* wrongPanel() const { return child("feedBack"); }
  void expectPlace(const Clip& panel, const char* offset) {
    // The offset is both the key of an [x, y] pair in the entry and the label of the failure. The
    // comparison is exact, with no tolerance.
    EXPECT_EQ(panel.x(), d()[offset][0].get<double>()) << offset;
    EXPECT_EQ(panel.y(), d()[offset][1].get<double>()) << offset;
  }
  // Clicks Check and lets a frame pass; what sounded meanwhile.
  std::vector<std::string> check() {
    // The click's result is left unread on purpose of use: the test also calls this while Check is
    // not armed and then looks for the absence of a panel.
    book().click(at("checkBtn"));
    book().step();
    return newlyPlayed();
  }
  static int count(const std::vector<std::string>& played, const char* path) {
    return static_cast<int>(std::count(played.begin(), played.end(), path));
  }
  void expectRightPanel(const std::vector<std::string>& played) {
    Clip* p = rightPanel();
    if (!p) {
      ADD_FAILURE() << "no right panel";
      return;
    }
    // The symbol name carries the unit part, so unit part 2a must bring up Good2a; a panel from
    // another part fails even if it looks the same.
    EXPECT_EQ(p->symbolName(), "Good" + d()["unitPart"].get<std::string>());
    expectPlace(*p, "rightOffset");
    EXPECT_EQ(count(played, kTrue), 1) << "the right sound";
    EXPECT_EQ(wrongPanel(), nullptr);
  }
  // The wrong panel on `frame`, with the wrong sound exactly where that frame is 2.
  void expectWrongPanel(const std::vector<std::string>& played, int frame) {
    Clip* p = wrongPanel();
    if (!p) {
      ADD_FAILURE() << "no wrong panel";
      return;
    }
    EXPECT_EQ(p->symbolName(), "Wrong" + d()["unitPart"].get<std::string>());
    expectPlace(*p, "wrongOffset");
    EXPECT_EQ(p->currentFrame(), frame) << "the wrong panel's frame";
    // Frame 2 must come with the sound exactly once, and frame 3, the repeated wrong try, must
    // come without it.
    EXPECT_EQ(count(played, kFalse), frame == 2 ? 1 : 0) << "the wrong sound";
    EXPECT_EQ(rightPanel(), nullptr);
  }
  void closePanels() {
    // Does nothing when no panel is open, so rounds can call it whatever the verdict was. The
    // panel is looked up afresh after the click, because the earlier pointer no longer stands for
    // anything in the exercise.
    if (rightPanel()) {
      EXPECT_TRUE(book().click(at("fullAnswer/exitTry")));
      EXPECT_EQ(rightPanel(), nullptr) << "the right panel closes";
    }
    if (wrongPanel()) {
      EXPECT_TRUE(book().click(at("feedBack/exitTry")));
      EXPECT_EQ(wrongPanel(), nullptr) << "the wrong panel closes";
    }
  }
  // Again as the kind takes it: a press in the target-table kind, a click elsewhere.
  void again() {
    if (tableKind()) {
      EXPECT_TRUE(book().press(at("againBtn")));
      book().release();
    } else {
      EXPECT_TRUE(book().click(at("againBtn")));
    }
    // A frame passes and the sounds so far are dropped, so the next check() counts its own sounds
    // alone.
    book().step();
    newlyPlayed();
  }

  // Choices: row r, choice c; the mark of row r.
  bool pick(int r, int c) { return book().click(at("ch" + std::to_string(r) + std::to_string(c))); }
  Clip* mark(int r) const { return child("selector" + std::to_string(r)); }
  int rows() const { return static_cast<int>(d()["rightAns"].size()); }
  // Rows count from 1 and the list from 0: row 1 reads rightAns[0].
  int rightOf(int r) const { return d()["rightAns"][r - 1]; }
  // Pick-all items ch1 .. ch(numOfQuestion - 1).
  int items() const { return d()["numOfQuestion"].get<int>() - 1; }
  bool isRight(int k) const {
    for (int r : d()["right"])
      if (r == k) return true;
    return false;
  }
  Clip* pickItem(int k) const { return child("ch" + std::to_string(k)); }
  // Typing fields.
  std::size_t fields() const { return d()["words"].size(); }
  TextItem* field(std::size_t k) const { return book_->text(at("inPut" + std::to_string(k))); }
  // Focus is set directly, without a click. Typing an empty string still moves the focus, which
  // the test uses to arm Check without answering.
  void typeInto(std::size_t k, const std::string& text) {
    book().runtime().setFocus(field(k));
    book().type(text);
  }
  std::string word(std::size_t k) const { return d()["words"][k]; }

  // Drag items and targets; the judged items are the first ones of "items".
  Clip* item(int n) const { return child("drag" + std::to_string(n)); }
  Clip* target(int n) const { return child("drop" + std::to_string(n)); }
  std::vector<int> itemList() const { return d()["items"].get<std::vector<int>>(); }
  // Sorted and without repeats: targets [3, 1, 3] give {1, 3}. Hence targets()[0] is the
  // lowest-numbered target, not the first one listed.
  std::vector<int> targets() const {
    std::set<int> s;
    for (int t : d()["targets"])
      s.insert(t);
    return {s.begin(), s.end()};
  }
  // The table kind has one entry per judged item, the others one target per judged item in each
  // list. The lists must be equally long, since accepted() reads the same position in all of them.
  std::size_t judged() const {
    return tableKind() ? d()["acceptedByItem"].size() : d()["acceptedLists"][0].size();
  }
  // Gathers whatever any answer list allows at one position. Lists [[1, 2], [2, 1]] give {1, 2} at
  // position 0; by item, [[1, 3], [2]] gives {1, 3} there.
  std::set<int> accepted(std::size_t position) const {
    std::set<int> out;
    if (tableKind()) {
      for (int t : d()["acceptedByItem"][position])
        out.insert(t);
    } else {
      for (const Json& list : d()["acceptedLists"])
        out.insert(list[position].get<int>());
    }
    return out;
  }
  // The first target the list names for the judged item at a position.
  int firstAccepted(std::size_t position) const {
    // Outside the table kind the targets all come from the first list, so entering them position
    // by position gives one whole answer and not a mix of two.
    return tableKind() ? d()["acceptedByItem"][position][0].get<int>()
                       : d()["acceptedLists"][0][position].get<int>();
  }
  // dragOnto() lets go 6 and 5 units off the target's origin, so exact equality holds only if the
  // item snapped.
  bool lies(int n, int t) const { return item(n)->x() == target(t)->x() && item(n)->y() == target(t)->y(); }
  bool atHome(int n) const {
    auto h = home_.at(n);
    return item(n)->x() == h.x && item(n)->y() == h.y;
  }
  void place(int n, int t) {
    // A failed ASSERT leaves just this helper. Callers carry on, which is why the test asks
    // HasFatalFailure() after entering an answer.
    ASSERT_TRUE(drag_test::dragOnto(book(), *item(n), *target(t))) << "drag" << n;
    book().step();
    EXPECT_TRUE(lies(n, t)) << "drag" << n << " does not snap onto drop" << t;
  }
  // The judged item at each position onto the target given for it (-1: left at home), a check, and each
  // judged item where its verdict puts it: on that target when it accepts it, at home otherwise.
  void dragRound(const std::vector<int>& onto) {
    // A position i indexes onto and accepted(), while list[i] is the number in the clip's name.
    // Items [4, 7] with onto [2, -1] put drag4 on drop2 and leave drag7 at home.
    const std::vector<int> list = itemList();
    bool allRight = true;
    for (std::size_t i = 0; i < onto.size(); ++i) {
      if (onto[i] >= 0) place(list[i], onto[i]);
      // An item left at home makes the round wrong. Each item is judged by itself against all the
      // targets accepted at its position, even if two items take theirs from different lists.
      allRight &= onto[i] >= 0 && accepted(i).count(onto[i]) > 0;
    }
    check();
    for (std::size_t i = 0; i < onto.size(); ++i) {
      const int n = list[i];
      if (onto[i] >= 0 && accepted(i).count(onto[i])) {
        EXPECT_TRUE(lies(n, onto[i]))
            << "the list accepts drag" << n << " on drop" << onto[i] << "; the check sent it away";
        // Locking on a right check is expected of the table kind alone; expectFresh() then
        // requires Again to make the item live once more.
        if (tableKind()) {
          EXPECT_FALSE(item(n)->takesPointer()) << "drag" << n << " locked where it lies right";
        }
      } else {
        EXPECT_TRUE(atHome(n)) << "the list does not accept drag" << n << " on drop" << onto[i]
                               << "; the check left it there";
      }
    }
    if (allRight) {
      EXPECT_NE(rightPanel(), nullptr) << "a right check";
    } else {
      EXPECT_NE(wrongPanel(), nullptr) << "a wrong check";
    }
  }
  // Every input as fresh as the exercise starts.
  void expectFresh() {
    EXPECT_EQ(rightPanel(), nullptr);
    EXPECT_EQ(wrongPanel(), nullptr);
    if (choiceKind()) {
      // A missing mark fails here as well, since the null test comes before the visibility test.
      for (int r = 1; r <= rows(); ++r)
        EXPECT_TRUE(mark(r) && !mark(r)->visible()) << "the mark of row " << r << " hidden";
    } else if (kind() == "pickAll") {
      for (int k = 1; k <= items(); ++k)
        EXPECT_EQ(pickItem(k)->currentFrame(), 1) << "ch" << k << " unmarked";
    } else if (kind() == "typing") {
      for (std::size_t k = 0; k < fields(); ++k)
        EXPECT_EQ(field(k)->text(), "") << "inPut" << k << " empty";
    } else {
      // Goes over all the items, the unjudged ones included, so Again has to bring those home too.
      for (int n : itemList()) {
        EXPECT_TRUE(atHome(n)) << "drag" << n << " at home";
        EXPECT_TRUE(item(n)->takesPointer()) << "drag" << n << " live";
      }
    }
  }

  // The right answer entered, as the list gives it.
  void answerRight() {
    if (choiceKind()) {
      for (int r = 1; r <= rows(); ++r)
        EXPECT_TRUE(pick(r, rightOf(r))) << "row " << r;
    } else if (kind() == "pickAll") {
      for (int k : d()["right"])
        EXPECT_TRUE(book().click(at("ch" + std::to_string(k)))) << "ch" << k;
    } else if (kind() == "typing") {
      for (std::size_t k = 0; k < fields(); ++k)
        typeInto(k, word(k));
    } else {
      const std::vector<int> list = itemList();
      for (std::size_t i = 0; i < judged(); ++i) {
        place(list[i], firstAccepted(i));
        const std::string placed = d()["placedFrame"];
        // With placed frames off the item keeps the look recorded in open(); otherwise it must
        // show frame 2 once it lies on its target.
        EXPECT_EQ(item(list[i])->currentFrame(), placed == "off" ? startLook_[list[i]] : 2)
            << "drag" << list[i] << "'s look on its target";
      }
      // Lifted and let go where it lies: the look while held tells the two placed-frame rules apart.
      if (d()["placedFrame"] != "off") {
        // The grab point is asked for again because the item has moved. Pressing and releasing at
        // one point leaves the item over its target, so it must snap back there.
        std::optional<platform::Point> grab = book().pointOn(*item(list[0]));
        ASSERT_TRUE(grab);
        book().pressAt(*grab);
        EXPECT_EQ(item(list[0])->currentFrame(), d()["placedFrame"] == "pickUp" ? 1 : 2)
            << "the look while held";
        book().releaseAt(*grab);
        book().step();
        EXPECT_TRUE(lies(list[0], firstAccepted(0)));
      }
    }
  }
  // Right but for the first input: row 1 on another choice, the last right item unmarked, inPut0 too long
  // and wrong, the first judged item left at home (and an unjudged one on a target).
  void answerWrong() {
    if (choiceKind()) {
      // Steps to the next choice and wraps round: with 3 choices, right 1 becomes 2 and right 3
      // becomes 1, so the pick stays in range and differs from the right one.
      EXPECT_TRUE(pick(1, rightOf(1) % d()["choices"].get<int>() + 1));
      for (int r = 2; r <= rows(); ++r)
        EXPECT_TRUE(pick(r, rightOf(r))) << "row " << r;
    } else if (kind() == "pickAll") {
      const std::vector<int> right = d()["right"];
      // Written as i + 1 < size so that an empty list cannot wrap below zero. For right items [2,
      // 4, 5] it marks ch2 and ch4 and leaves out ch5.
      for (std::size_t i = 0; i + 1 < right.size(); ++i)
        EXPECT_TRUE(book().click(at("ch" + std::to_string(right[i]))));
    } else if (kind() == "typing") {
      const std::size_t max = d()["maxLength"];
      for (std::size_t k = 1; k < fields(); ++k)
        typeInto(k, word(k));
      // Five characters beyond the maximum show that the field cuts the input: with a maximum of
      // 8, 13 are typed and 8 must remain.
      typeInto(0, std::string(max + 5, 'x'));
      EXPECT_EQ(field(0)->text().size(), max) << "inPut0 takes at most its maximum length";
    } else {
      const std::vector<int> list = itemList();
      for (std::size_t i = 1; i < judged(); ++i)
        place(list[i], firstAccepted(i));
      // The first unjudged item goes to the lowest-numbered target. place() expects it to snap, so
      // with exclusive targets that one must not already be held by a judged item.
      if (list.size() > judged()) place(list[judged()], targets()[0]);
    }
  }
  // What the wrong answer leaves after its check.
  void expectWrongCleared() {
    // Mirrors answerWrong() input by input and must run after the check but before Again, which
    // would clear the right answers as well.
    if (choiceKind()) {
      EXPECT_FALSE(mark(1)->visible()) << "the wrong row's mark goes";
      for (int r = 2; r <= rows(); ++r)
        EXPECT_TRUE(mark(r)->visible()) << "the mark of right row " << r << " stays";
    } else if (kind() == "pickAll") {
      for (int k = 1; k <= items(); ++k) {
        const std::vector<int> right = d()["right"];
        // The item answerWrong() left out is the last right one. For [2, 4, 5], ch2 and ch4 stay
        // on frame 2 while ch5 and the rest show frame 1.
        const bool marked = isRight(k) && k != right.back();
        EXPECT_EQ(pickItem(k)->currentFrame(), marked ? 2 : 1) << "ch" << k;
      }
    } else if (kind() == "typing") {
      EXPECT_EQ(field(0)->text(), "") << "the wrong field is emptied";
      for (std::size_t k = 1; k < fields(); ++k)
        EXPECT_EQ(field(k)->text(), word(k)) << "right inPut" << k << " keeps its text";
    } else {
      const std::vector<int> list = itemList();
      EXPECT_TRUE(atHome(list[0])) << "drag" << list[0] << " wrong at home";
      for (std::size_t i = 1; i < judged(); ++i) {
        const int t = firstAccepted(i);
        EXPECT_TRUE(lies(list[i], t)) << "right drag" << list[i] << " stays on drop" << t;
      }
      if (list.size() > judged()) {
        const int n = list[judged()];
        // Without an entry in the list, an unjudged item is expected to stay where it was put. If
        // it does, it must lie exactly on its target and not somewhere between.
        EXPECT_EQ(atHome(n), d().value("unjudgedHomeAtWrong", false)) << "unjudged drag" << n;
        if (!atHome(n)) {
          EXPECT_TRUE(lies(n, targets()[0])) << "unjudged drag" << n << " stays";
        }
      }
    }
  }
  // Each input tried on each answer it could be given, one check per round.
  void sweep() {
    if (choiceKind()) {
      for (int c = 1; c <= d()["choices"].get<int>(); ++c) {
        SCOPED_TRACE("every row on choice " + std::to_string(c));
        bool all = true;
        for (int r = 1; r <= rows(); ++r) {
          EXPECT_TRUE(pick(r, c));
          // Picking one choice in all rows is right only if the rows share it: for right answers
          // [2, 2], choice 2 must bring the right panel and the others the wrong one.
          all &= rightOf(r) == c;
        }
        check();
        for (int r = 1; r <= rows(); ++r)
          EXPECT_EQ(mark(r)->visible(), rightOf(r) == c)
              << "row " << r << " on choice " << c << ": the list's right choice is " << rightOf(r);
        EXPECT_NE(all ? rightPanel() : wrongPanel(), nullptr);
        closePanels();
        again();
      }
    } else if (kind() == "pickAll") {
      SCOPED_TRACE("every item marked");
      for (int k = 1; k <= items(); ++k)
        EXPECT_TRUE(book().click(at("ch" + std::to_string(k))));
      check();
      for (int k = 1; k <= items(); ++k)
        EXPECT_EQ(pickItem(k)->currentFrame(), isRight(k) ? 2 : 1)
            << "ch" << k << (isRight(k) ? " right" : " not right");
      // Marking everything includes items that are not right, so the verdict must be wrong even
      // though no right item is missing.
      EXPECT_NE(wrongPanel(), nullptr);
      closePanels();
      again();
    } else if (dragKind()) {
      const std::vector<int> all = targets();
      for (std::size_t r = 0; r < all.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r) + " of the targets in turn");
        std::vector<int> onto;
        // Shifts the targets by one each round. Targets {1, 2, 3} and two items give (1, 2), (2,
        // 3), (3, 1), so each item meets each target once.
        for (std::size_t i = 0; i < judged(); ++i)
          onto.push_back(all[(i + r) % all.size()]);
        dragRound(onto);
        closePanels();
        again();
        expectFresh();
      }
      // Two items let go on one target: both stay there only where targets are shared.
      SCOPED_TRACE("two items on one target");
      const std::vector<int> list = itemList();
      place(list[0], all[0]);
      // Not done through place(), which would fail when the item does not snap. Here a refusal is
      // the expected result for exclusive targets.
      ASSERT_TRUE(drag_test::dragOnto(book(), *item(list[1]), *target(all[0])));
      book().step();
      EXPECT_EQ(lies(list[1], all[0]), !d()["exclusive"].get<bool>()) << "a target holds one item at a time";
      again();
    }
  }

  // Set by open() and null until then; the helpers that look up children use it unchecked.
  Clip* ex_ = nullptr;
  // Keyed by the number in the item's name, not by its position in the list. Looking up a number
  // that open() did not record throws.
  std::map<int, platform::Point> home_;
  std::map<int, int> startLook_;
};

TEST_P(ExerciseAnswersTest, SolvedRightThenWrongThenAgain) {
  ASSERT_TRUE(open());

  // What the exercise shows when it starts: its inputs and nothing more, the question, the buttons.
  if (choiceKind()) {
    const std::string mk = d()["mark"];
    for (int r = 1; r <= rows(); ++r) {
      Clip* m = mark(r);
      if (!m) {
        ADD_FAILURE() << "no mark for row " << r;
        continue;
      }
      EXPECT_EQ(m->symbolName(), mk) << "row " << r;
      EXPECT_FALSE(m->visible());
      // A string means the marks lie on top, in row order: 10 children and 3 rows give depths 7,
      // 8, 9. A number is the depth of the last row's mark, with earlier rows above it: 4 and 3
      // rows give 6, 5, 4.
      const std::size_t depth = d()["markDepth"].is_string()
                                    ? ex_->childCount() - rows() + r - 1
                                    : d()["markDepth"].get<std::size_t>() + rows() - r;
      EXPECT_EQ(ex_->depthOf(*m), depth) << "the mark of row " << r << " at depth " << d()["markDepth"];
      // Asks for one choice past the last. With 3 choices, ch14 must not exist in row 1, so a
      // choice the list does not know of is noticed.
      EXPECT_EQ(child("ch" + std::to_string(r) + std::to_string(d()["choices"].get<int>() + 1)), nullptr)
          << "row " << r << " has " << d()["choices"] << " choices";
    }
    EXPECT_EQ(mark(rows() + 1), nullptr) << rows() << " rows";
  } else if (kind() == "pickAll") {
    for (int k = 1; k <= items(); ++k)
      EXPECT_NE(pickItem(k), nullptr) << "ch" << k;
    EXPECT_EQ(pickItem(items() + 1), nullptr) << items() << " items";
  } else if (kind() == "typing") {
    for (std::size_t k = 0; k < fields(); ++k)
      EXPECT_NE(field(k), nullptr) << "inPut" << k;
    EXPECT_EQ(field(fields()), nullptr) << fields() << " fields";
    // The typing helpers use the fields without a null check, so the test stops here if one is
    // absent.
    if (HasFailure()) return;
  } else {
    int drags = 0;
    for (std::size_t i = 0; i < ex_->childCount(); ++i) {
      const std::string& name = ex_->childAt(i)->name();
      // Counts names that start with "drag" and go on after it: drag1 counts, a bare "drag" does
      // not. This finds items the exercise has but the list lacks.
      drags += name.rfind("drag", 0) == 0 && name.size() > 4;
    }
    EXPECT_EQ(drags, static_cast<int>(d()["items"].size())) << "items to drag";
  }
  EXPECT_EQ(child("read0") != nullptr, d().contains("question")) << "a question button";
  if (d().contains("question")) {
    const Json& q = d()["question"];
    ASSERT_TRUE(book().click(at("read0")));
    // The whole list is compared, so exactly one sound may play. The folder has to bring its own
    // closing slash: "a/" and number 3 give a/Qus3.mp3.
    EXPECT_EQ(newlyPlayed(), std::vector<std::string>{q["folder"].get<std::string>() + "Qus" +
                                                      std::to_string(q["number"].get<int>()) + ".mp3"});
  }
  EXPECT_EQ(child("againBtn")->handCursor(), d()["againAtStart"].get<bool>()) << "Again armed at the start";
  // This item must not count as an answer, so it is clicked before the check below, which still
  // expects the state of an untouched exercise.
  if (d().contains("inertItem")) book().click(at("ch" + std::to_string(d()["inertItem"].get<int>())));
  {
    SCOPED_TRACE("Check before any answer");
    std::vector<std::string> played = check();
    if (d()["checkAtStart"].get<bool>()) {
      expectWrongPanel(played, 2);
      closePanels();
      // Needed where the empty check counted as a wrong try; otherwise the first wrong answer
      // later on could already be the second in the count.
      again();
    } else {
      EXPECT_EQ(wrongPanel(), nullptr) << "Check waits for the first answer";
    }
    expectFresh();
  }

  {
    SCOPED_TRACE("answered right");
    answerRight();
    if (HasFatalFailure()) return;
    expectRightPanel(check());
    closePanels();
    again();
    expectFresh();
  }
  {
    SCOPED_TRACE("answered wrong");
    answerWrong();
    if (HasFatalFailure()) return;
    expectWrongPanel(check(), 2);
    expectWrongCleared();
    closePanels();
    // The second check follows without Again and without new input, so the wrong tries add up:
    // frame 3 under the try counter, frame 2 under the other rule.
    expectWrongPanel(check(), tryCounter() ? 3 : 2);
    closePanels();
    again();
    expectFresh();
  }
  {
    SCOPED_TRACE("after Again");
    if (choiceKind() || kind() == "pickAll" || kind() == "typing") {
      // Nothing answered is wrong, on frame 2 with its sound: Again started the count afresh. Check is
      // still armed in the choice kinds; a typing field's focus arms it again.
      if (kind() == "typing") typeInto(1, "");
      expectWrongPanel(check(), 2);
      closePanels();
      again();
    }
  }
  sweep();

  if (kind() == "colouring") {
    SCOPED_TRACE("colouring");
    const int boards = d()["boards"];
    for (std::size_t k = 0; k < d()["colours"].size(); ++k) {
      // The colour is a hexadecimal string of red, green and blue: "FF8000" is 255, 128 and 0, the
      // same packing as is built from the tint below.
      const unsigned colour = std::stoul(d()["colours"][k].get<std::string>(), nullptr, 16);
      EXPECT_TRUE(book().click(at("btn" + std::to_string(k))));
      // Takes the boards in turn, so 5 colours on 2 boards go to 0, 1, 0, 1, 0 and later colours
      // are painted over earlier ones.
      const std::string board = "paintBoard" + std::to_string(k % boards);
      EXPECT_TRUE(book().click(at(board)));
      const platform::ColorAdjust& c = child(board)->colorAdjust();
      const unsigned shown = unsigned(std::lround(c.redAdd)) << 16 | unsigned(std::lround(c.greenAdd)) << 8 |
                             unsigned(std::lround(c.blueAdd));
      EXPECT_EQ(shown, colour) << "btn" << k << " on " << board;
      // With the scales at zero nothing of the board's own colours is left, and the added amounts
      // alone make up the colour shown.
      EXPECT_EQ(c.redScale + c.greenScale + c.blueScale, 0) << "a flat tint";
    }
    again();
    for (int b = 0; b < boards; ++b) {
      const platform::ColorAdjust& c = child("paintBoard" + std::to_string(b))->colorAdjust();
      // White is 255 added in each of the three channels, 765 in all.
      EXPECT_EQ(c.redAdd + c.greenAdd + c.blueAdd, 3 * 255) << "paintBoard" << b << " white after Again";
    }
    EXPECT_EQ(child("btn" + std::to_string(d()["colours"].size())), nullptr) << "colour buttons";
    EXPECT_EQ(child("paintBoard" + std::to_string(boards)), nullptr) << "boards";
  }
}

// The class name becomes the end of each test's name, so a failure names its exercise and a single
// one can be run by filter.
INSTANTIATE_TEST_SUITE_P(Book, ExerciseAnswersTest, ::testing::ValuesIn(exercises()),
                         [](const ::testing::TestParamInfo<Exercise>& info) { return info.param.symbol; });

}  // namespace
