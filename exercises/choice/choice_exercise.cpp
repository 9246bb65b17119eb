/*
 * Runs exercises in which the pupil picks one choice per row, with a movable mark laid over the
 * pick. A table row sets up the expected answers and the input names; init then arms the inputs
 * and adds one hidden mark per row. A click goes through selectAnswer, which records the choice
 * and moves the row's mark, and Check compares the recorded picks with the answers entry by entry.
 * Again removes the marks and runs init anew. Picks, answers and mark names share the row number:
 * 1-based in names, 0-based in the vectors.
 */
#include "exercises/choice/choice_exercise.h"

#include <array>
#include <cstring>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

using R = WrongPanelRule;
// Panel offset shared by four of the rows that speak their question; the other two carry their own
// slightly different offsets.
constexpr platform::Point kSpoken{-532, -260};

// In each entry the length of `rightAns` equals `numOfQuestion`, and no digit exceeds
// `numOfChoices`. Keep both in step when editing: with "321", row 1 expects ch13, row 2 ch22 and
// row 3 ch31.
constexpr std::array<ChoiceRow, 14> kChoices{{
    {.symbol = "InputExecopy14_142",
     .basics =
         {.unitPart = {3, 'b'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 6,
     .numOfChoices = 2,
     .rightAns = "121221",
     .mark = "Selector3b",
     .markDepth = 10},
    {.symbol = "InputExecopy13_511",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 1, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 9,
     .numOfChoices = 2,
     .rightAns = "111221112",
     .mark = "Selector3a",
     .markDepth = 10},
    {.symbol = "InputExecopy4_260",
     .basics =
         {.unitPart = {1, 'b'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 3,
     .numOfChoices = 3,
     .rightAns = "321",
     .mark = "Selector1b",
     .markDepth = 10},
    {.symbol = "InputExecopy4_614",
     .basics =
         {.unitPart = {1, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 6,
     .numOfChoices = 2,
     .rightAns = "211212",
     .mark = "Selector1a",
     .markDepth = kMarksOnTop},
    {.symbol = "InputExecopy4_296",
     .basics =
         {.unitPart = {2, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 5,
     .numOfChoices = 2,
     .rightAns = "21212",
     .mark = "Selector2a",
     .markDepth = 10},
    {.symbol = "InputExecopy23_136",
     .basics =
         {.unitPart = {4, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 5,
     .numOfChoices = 2,
     .rightAns = "12112",
     .mark = "Selector4a",
     .markDepth = 10},
    {.symbol = "InputExecopy5_139",
     .basics =
         {.unitPart = {4, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 2,
     .numOfChoices = 2,
     .rightAns = "21",
     .mark = "Selector4a",
     .markDepth = 10},
    {.symbol = "InputExecopy28_246",
     .basics =
         {.unitPart = {4, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 4,
     .numOfChoices = 2,
     .rightAns = "1122",
     .mark = "Selector4a",
     .markDepth = kMarksOnTop},
    // With the question read aloud: Check and Again stop it.
    {.symbol = "Symbol54copy9_434",
     .basics = {.unitPart = {3, 'a'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 3},
     .numOfQuestion = 6,
     .numOfChoices = 2,
     .rightAns = "112121",
     .mark = "Selector3a",
     .markDepth = 10},
    {.symbol = "Symbol54copy9_173",
     .basics = {.unitPart = {1, 'b'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 1},
     .numOfQuestion = 4,
     .numOfChoices = 3,
     .rightAns = "1322",
     .mark = "Selector2b",
     .markDepth = 20},
    {.symbol = "Symbol54copy10_199",
     .basics = {.unitPart = {1, 'b'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 2},
     .numOfQuestion = 4,
     .numOfChoices = 3,
     .rightAns = "2221",
     .mark = "Selector2b",
     .markDepth = 20},
    {.symbol = "Symbol54copy9_208",
     .basics = {.unitPart = {1, 'a'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 2},
     .numOfQuestion = 18,
     .numOfChoices = 2,
     .rightAns = "222222222222111111",
     .mark = "Selector1a",
     .markDepth = kMarksOnTop},
    {.symbol = "Symbol54copy21_378",
     .basics = {.unitPart = {1, 'a'},
                .startFrame = 1,
                .rightOffset = {-537, -258},
                .wrongOffset = {-537, -258},
                .wrongRule = R::TryCounter,
                .question = 5},
     .numOfQuestion = 3,
     .numOfChoices = 3,
     .rightAns = "312",
     .mark = "Selector1a",
     .markDepth = 10},
    {.symbol = "Symbol54copy42_243",
     .basics = {.unitPart = {2, 'a'},
                .startFrame = 1,
                .rightOffset = {-533, -256},
                .wrongOffset = {-533.5, -256},
                .wrongRule = R::TryCounter,
                .question = 1},
     .numOfQuestion = 8,
     .numOfChoices = 2,
     .rightAns = "21211211",
     .mark = "Selector2a",
     .markDepth = 10},
}};

// The one place that forms a mark's name. Creating, moving, hiding and removing a mark all find it
// again through this name, so `r` must be the same 1-based row number in each.
std::string selectorName(int r) {
  return "selector" + std::to_string(r);
}

}  // namespace

// The span views a constant of static storage duration, which lets an exercise keep a reference to
// its row for its whole life.
std::span<const ChoiceRow> choiceTable() {
  return kChoices;
}

const ChoiceRow* findChoiceRow(std::string_view symbol) {
  return findRow(choiceTable(), symbol);
}

// The last digit is the choice and what stands between "ch" and it is the row: "ch181" gives 1 *
// 10 + 8 = row 18, choice 1. Only the form is checked, so "ch00" yields row 0; callers must test
// the range themselves.
std::optional<ChoicePlace> choicePlace(std::string_view name) {
  auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (name.size() < 4 || name.size() > 5 || name.substr(0, 2) != "ch") return std::nullopt;
  for (char ch : name.substr(2)) {
    if (!digit(ch)) return std::nullopt;
  }
  if (name.size() == 4) return ChoicePlace{name[2] - '0', name[3] - '0'};
  return ChoicePlace{(name[2] - '0') * 10 + (name[3] - '0'), name[4] - '0'};
}

ChoiceExercise::ChoiceExercise(Clip& clip, const ChoiceRow& row)
    : PickExercise(clip, "ChoiceExercise", row.basics), row_(row) {}

// Fills the answers before init arms anything. Input names are built row by row, so two rows of
// two choices give ch11, ch12, ch21, ch22.
void ChoiceExercise::startUp() {
  numOfQuestion_ = row_.numOfQuestion;
  numOfChoices_ = row_.numOfChoices;
  rightAns_.clear();
  for (int r = 0; r < numOfQuestion_; ++r) {
    // Each digit becomes a one-character string, comparable directly with a recorded pick. A row
    // past the end of the answer string would get an empty entry, which keeps the vector at one
    // entry per row.
    rightAns_.emplace_back(r < int(std::strlen(row_.rightAns)) ? std::string(1, row_.rightAns[r]) : "");
  }
  yourAns_.assign(numOfQuestion_, {});
  std::vector<std::string> names;
  for (int r = 1; r <= numOfQuestion_; ++r) {
    for (int c = 1; c <= numOfChoices_; ++c)
      names.push_back("ch" + std::to_string(r) + std::to_string(c));
  }
  findInputs(names);
  init();
}

// Shared by start-up and Again. It expects that no marks from an earlier round are left, as they
// would count as children here and clash by name with the new ones.
void ChoiceExercise::init() {
  yourAns_.assign(numOfQuestion_, {});
  // Settled once, before the first mark goes in: the marks added on top raise the child count, and
  // one exercise's marks should not go partly on top and partly in at the depth.
  marksOnTop_ = row_.markDepth == kMarksOnTop;
  // A depth equal to the child count still passes, as it puts the mark after the last child. The
  // cast is reached only when the depth is not kMarksOnTop, so that -1 is not turned into a huge
  // index.
  if (!marksOnTop_ && std::size_t(row_.markDepth) > clip().childCount()) {
    runtime().traceOnce("artwork: exercise \"" + clip().symbolName() + "\" has " +
                        std::to_string(clip().childCount()) + " children, fewer than the mark depth " +
                        std::to_string(row_.markDepth) + "; its marks go on top");
    marksOnTop_ = true;
  }
  armInputs(this, &ChoiceExercise::selectAnswer);
  for (int r = 1; r <= numOfQuestion_; ++r)
    creatSelectors(r);
  createRefreshBtn();
}

// Adds row r's mark hidden, to be shown by the first pick in that row. With a fixed depth of 10,
// selector1 goes in at 10, then selector2 at 10 pushes it up to 11. If the mark cannot be created
// the row simply has none, and picks in it are still recorded.
void ChoiceExercise::creatSelectors(int r) {
  platform::Owned<Clip> mark = runtime().create(row_.mark);
  if (!mark) return;
  mark->showAndStop(2);
  mark->setPosition(0, 0);
  mark->setVisible(false);
  mark->setName(selectorName(r));
  if (marksOnTop_) {
    clip().addChild(std::move(mark));
  } else {
    clip().insertChild(std::move(mark), std::size_t(row_.markDepth));
  }
}

// Handles a click on any choice. A second pick in the same row overwrites the entry and moves the
// same mark, which is what keeps the row to one pick.
void ChoiceExercise::selectAnswer(const PointerInfo& e) {
  armCheck();
  auto* picked = dynamic_cast<Clip*>(e.handlerItem);
  std::optional<ChoicePlace> place = picked ? choicePlace(picked->name()) : std::nullopt;
  // The row is used below as an index into the picks, so a name outside 1 to `numOfQuestion_` must
  // stop here.
  if (!place || place->row < 1 || place->row > numOfQuestion_) {
    runtime().traceOnce("artwork: exercise \"" + clip().symbolName() + "\" has a choice \"" +
                        (picked ? picked->name() : std::string()) + "\" outside its rows");
    return;
  }
  if (Clip* mark = clip().clipByName(selectorName(place->row))) {
    // The mark takes over the position and size of the picked choice, so one mark per row fits
    // choices of different widths.
    mark->setPosition(picked->x(), picked->y());
    mark->setWidth(picked->width());
    mark->setHeight(picked->height());
    mark->setVisible(true);
  }
  yourAns_[place->row - 1] = std::to_string(place->choice);
}

void ChoiceExercise::stopQuestion() {
  if (QuestionReadAloud* q = question()) q->stop();
}

// An unpicked row holds an empty string and so differs from its answer, counting as wrong. For
// answers "321" and picks 3, 1 and none, row 1 keeps its mark, rows 2 and 3 have theirs hidden,
// and the try is counted as wrong.
void ChoiceExercise::finalResult(const PointerInfo&) {
  stopQuestion();
  flag_ = true;
  for (int r = 1; r <= numOfQuestion_; ++r) {
    // A wrong row's entry is left as it is, so a further Check without a new pick there fails
    // again although its mark is gone.
    if (yourAns_[r - 1] == rightAns_[r - 1]) continue;
    flag_ = false;
    if (Clip* mark = clip().clipByName(selectorName(r))) {
      mark->setPosition(0, 0);
      mark->setVisible(false);
    }
  }
  if (flag_) {
    showRight();
  } else {
    numberOfTry();
  }
}

// Undoes the round before init builds the next one: the old marks and the Again handler have to go
// first, because init adds both afresh.
void ChoiceExercise::PlayAgain(const PointerInfo&) {
  stopQuestion();
  closePanels();
  resetCounter();
  yourAns_.assign(numOfQuestion_, {});
  removeRefreshBtn();
  removeAround();
  init();
}

// Looks each mark up by name and skips rows without one, so it also works when a mark could not be
// created.
void ChoiceExercise::removeAround() {
  for (int r = 1; r <= numOfQuestion_; ++r) {
    if (platform::Item* mark = clip().childByName(selectorName(r))) clip().removeChild(*mark);
  }
}

}  // namespace book
