#pragma once

#include <string_view>
#include <vector>

#include "standin/builder.h"

// What the stand-in exercises ask, per exercise class: short questions of the unit's theme whose right
// answers are the ones the instance tables fix. The art areas draw them and speak them; nothing here
// says which answer is right but the tables themselves, so the page never names an answer.
namespace standin {

// One row of a choice exercise: the question, its right answer and the others. The right answer goes
// where the row's instance data puts it; the others fill the other choices in turn.
struct ChoiceQuestion {
  const char* question;
  const char* right;
  std::vector<const char*> others;
};
struct ChoiceSheet {
  std::string_view symbol;
  const char* ask;  // what the whole sheet asks
  std::vector<ChoiceQuestion> rows;
};

// A pick-all-that-apply exercise: the right items take the texts of `right` in number order, the other
// items those of `others`.
struct PickSheet {
  std::string_view symbol;
  const char* ask;
  std::vector<const char*> right;
  std::vector<const char*> others;
  const char* example = nullptr;  // the words of an example beside the items (ch0), where there is one
};

// A typing field: a clue and the whole word, shown with the field's accepted letters missing (the
// first place where they stand in the word); the pupil types what is missing.
struct TypingClue {
  const char* clue;
  const char* word;
};
struct TypingSheet {
  std::string_view symbol;
  const char* ask;
  std::vector<TypingClue> fields;
};

// Cards and boxes with words: in a one-target exercise card k belongs on the box at position k; in an
// exercise whose cards share boxes `boxes` are named by target number and each card's text by item
// number.
struct WordSheet {
  std::string_view symbol;
  const char* ask;
  std::vector<const char*> cards;
  std::vector<const char*> boxes;
};

const ChoiceSheet* choiceSheet(std::string_view symbol);
const PickSheet* pickSheet(std::string_view symbol);
const TypingSheet* typingSheet(std::string_view symbol);
const WordSheet* wordSheet(std::string_view symbol);
const std::vector<ChoiceSheet>& choiceSheets();
const std::vector<PickSheet>& pickSheets();
const std::vector<TypingSheet>& typingSheets();
const std::vector<WordSheet>& wordSheets();

// The word of a typing field as it is shown: the accepted letters replaced by as many "_"; the word
// unchanged where they do not stand in it.
std::string gappedWord(const TypingClue& clue, std::string_view accepted);

// Matching by look, where an exercise's data gives cards several boxes: a card and every box that
// takes it share a shape and a colour. Never green: green means right.
enum class Shape { Circle, Square, Triangle, Diamond, Star, Hexagon, Cross, Pentagon };
struct Look {
  Shape shape;
  unsigned colour;
  const char* name;  // "blue circle": how the instructions and the spoken question name it
};
const std::vector<Look>& looks();
// Draws a look's shape, `size` across, its top left corner at (x, y).
void drawLook(SymbolBuilder& b, const Look& look, double x, double y, double size, int first = 1,
              int last = 0);

// One colour for one meaning, in every exercise.
namespace palette {
inline constexpr unsigned kCard = 0x3b7dd8;        // a card waiting to be placed
inline constexpr unsigned kPlaced = 0x3d4a66;      // a card lying on a box: placed, not judged
inline constexpr unsigned kCheck = 0x1f6fb2;       // Check
inline constexpr unsigned kAgain = 0x6b5b95;       // Again
inline constexpr unsigned kQuestion = 0x3b7dd8;    // the question button at rest
inline constexpr unsigned kLit = 0xf0a020;         // a button while it is pressed or speaking
inline constexpr unsigned kSheet = 0xfbf8ef;       // the sheet of an exercise
inline constexpr unsigned kChoiceFill = 0xdde8f8;  // a choice, see-through over the sheet
inline constexpr double kChoiceAlpha = 0.35;
inline constexpr unsigned kChoiceInk = 0x1d2b53;
inline constexpr double kMarkAlpha = 0.25;  // the highlighter of a picked choice, over its words
}  // namespace palette

// Where every exercise puts its shared parts, in pager page coordinates: the work on the sheet at the
// left, the right and wrong panels (380 x 220) beside it, the question button above them and Check and
// Again below them, Check first.
namespace layout {
inline constexpr double kSheetLeft = 30, kSheetTop = 80, kSheetRight = 850, kSheetBottom = 716;
inline constexpr double kPanelX = 860, kPanelY = 300;
inline constexpr double kQuestionX = 1050, kQuestionY = 200;             // centre of the question button
inline constexpr double kCheckX = 975, kAgainX = 1125, kButtonsY = 650;  // centres
inline constexpr double kButtonW = 130, kButtonH = 46;
}  // namespace layout

}  // namespace standin
