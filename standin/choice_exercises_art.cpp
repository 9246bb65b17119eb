// The stand-in of the choice, pick-all-that-apply and typing exercises: each drawn from its instance row
// on a page of its own, asking short questions of its unit's theme (standin/exercise_questions.h) whose
// right answers are the ones its row fixes, and nothing on the page saying which they are; and a spoken
// file for every question that read0 speaks, with the words the sheet shows.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercises/choice/choice_exercise.h"
#include "exercises/choice/multi_select_exercise.h"
#include "exercises/choice/typing_exercise.h"
#include "exercises/common/question_read_aloud.h"
#include "shell/unit_part.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"
#include "standin/exercise_questions.h"

namespace standin {

namespace {

using book::ChoiceRow;
using book::MultiSelectRow;
using book::TypingRow;
using book::UnitPart;
using platform::Point;
using platform::TextDef;
using namespace palette;
using layout::kButtonH;
using layout::kButtonW;

const Color kInk = rgb(0x202020);
const Color kSheetColour = rgb(palette::kSheet);
// Every panel lands here on the page, beside the sheet, whatever the exercise's offset.
constexpr Point kPanelOnPage{layout::kPanelX, layout::kPanelY};
using layout::kSheetBottom;
using layout::kSheetLeft;
using layout::kSheetRight;
using layout::kSheetTop;

const char* const kCheck = "ChoiceArtCheck";
const char* const kAgain = "ChoiceArtAgain";
const char* const kRead = "ChoiceArtRead";
constexpr double kReadW = 126, kReadH = 40;

std::string unitPartText(const UnitPart& up) {
  return "Unit " + std::to_string(up.unit) + " part " + static_cast<char>(up.part - 'a' + 'A');
}

// Draws an exercise in page coordinates; its origin stands where its right panel's offset brings the
// panel to kPanelOnPage.
class Sheet {
 public:
  Sheet(Library& library, std::string_view symbol, const book::ExerciseBasics& basics)
      : library_(library),
        symbol_(symbol),
        basics_(basics),
        b_(library, std::string(symbol), basics.startFrame),
        origin_{kPanelOnPage.x - basics.rightOffset.x, kPanelOnPage.y - basics.rightOffset.y} {}

  SymbolBuilder& b() { return b_; }
  double x(double pageX) const { return pageX - origin_.x; }
  double y(double pageY) const { return pageY - origin_.y; }
  int unnamed() const { return unnamed_; }

  // The lowest children: the sheet, its title (unit part and kind), the question and the instruction.
  // Returns where the drawing below them may start.
  double head(const std::string& kind, const std::string& question, const std::string& instruction) {
    std::string title = unitPartText(basics_.unitPart) + " \xc2\xb7 " + kind;
    b_.roundRect(x(kSheetLeft), y(kSheetTop), kSheetRight - kSheetLeft, kSheetBottom - kSheetTop, 14,
                 kSheetColour);
    Placement& t = b_.text(title, x(50), y(88), 780, 28, 22, rgb(0x1d2b53));
    t.text->bold = true;
    ++unnamed_;
    double at = 122;
    at += lines(question, at, 22, 28, rgb(0x8a3a00));
    at += 4 + lines(instruction, at + 4, 18, 23, rgb(0x404040));
    return at + 18;
  }
  // Words wrapped at a size into the sheet's width, from `top`; returns the height they take.
  double lines(const std::string& text, double top, double size, double lineHeight, Color colour) {
    int count = int(wrapWords(text, 780, size).size());
    unnamed_ += count;
    return b_.wrapped(text, x(50), y(top), 780, size, lineHeight, colour);
  }
  void note(const std::string& text, double px, double py, double w, double h, double size = 18) {
    b_.text(text, x(px), y(py), w, h, size, kInk);
    ++unnamed_;
  }
  // Small patches of the sheet's own colour under the instruction until the sheet has `count` unnamed
  // children: they keep the depth the marks go in at and draw nothing a pupil could take for a sign.
  void fillTo(int count, double py) {
    for (int i = 0; unnamed_ < count; ++i, ++unnamed_)
      b_.rect(x(50 + 12 * i), y(py), 8, 2, kSheetColour);
  }
  // Check and Again below the panels, and read0 above them where the exercise speaks its question.
  void buttons() {
    b_.clip("checkBtn", kCheck, x(layout::kCheckX), y(layout::kButtonsY));
    b_.clip("againBtn", kAgain, x(layout::kAgainX), y(layout::kButtonsY));
    if (basics_.question)
      b_.clip("read0", kRead, x(layout::kQuestionX - kReadW / 2), y(layout::kQuestionY - kReadH / 2));
  }
  // The question file read0 speaks: the words the sheet shows.
  void speak(SoundList& sounds, const std::string& what) {
    if (!basics_.question) return;
    sounds.add(book::questionFile(basics_.unitPart, basics_.question), what);
  }
  void place() { placeExercise(library_, symbol_, origin_.x, origin_.y); }

 private:
  Library& library_;
  std::string symbol_;
  book::ExerciseBasics basics_;
  SymbolBuilder b_;
  Point origin_;
  int unnamed_ = 0;
};

template <class T>
const T& require(const T* sheet, std::string_view symbol) {
  if (!sheet) throw std::logic_error("stand-in: no questions for " + std::string(symbol));
  return *sheet;
}

void addSharedSymbols(Library& library) {
  makeButton(library, kCheck, "Check", kButtonW, kButtonH, rgb(palette::kCheck), rgb(palette::kLit));
  makeButton(library, kAgain, "Again", kButtonW, kButtonH, rgb(palette::kAgain), rgb(palette::kLit));
  // read0: a speaker at rest on frames 1 and 12; between them its sound waves grow, once per click.
  constexpr int kReadFrames = 12;
  SymbolBuilder read(library, kRead, kReadFrames);
  read.stopOn(1).stopOn(kReadFrames);
  read.roundRect(0, 0, kReadW, kReadH, 10, rgb(palette::kQuestion));
  read.polygon({{12, 14}, {20, 14}, {30, 6}, {30, 34}, {20, 26}, {12, 26}}, rgb(0xffffff));
  for (int f = 2; f < kReadFrames; ++f) {
    int waves = 1 + (f - 2) % 3;
    for (int w = 0; w < waves; ++w)
      read.rect(34 + 6 * w, 20 - 4 - 4 * w, 3, 8 + 8 * w, rgb(0xffe39a), f, f);
  }
  read.text("Listen", 52, 8, 70, 24, 18, rgb(0xffffff));

  // The marks: frame 2 is their look, a light highlighter with a strong frame and a tick, light enough
  // that the pick beneath stays easy to read.
  const std::pair<const char*, unsigned> marks[] = {
      {"Selector1a", 0xf5c400}, {"Selector1b", 0xf59e00}, {"Selector2a", 0xe8d100}, {"Selector2b", 0xf0b000},
      {"Selector3a", 0xf5c400}, {"Selector3b", 0xf0a800}, {"Selector4a", 0xe8c000},
  };
  for (const auto& [symbol, colour] : marks) {
    SymbolBuilder m(library, symbol, 2);
    m.stopOnAll();
    m.frameRect(0, 0, 200, 40, rgb(colour, 0.3), 1, 1, 1);
    m.rect(0, 0, 200, 40, rgb(colour, kMarkAlpha), 2, 2);
    m.frameRect(2, 2, 196, 36, rgb(0xb34700), 4, 2, 2);
    m.text("\xe2\x9c\x94", 172, 6, 24, 28, 22, rgb(0xb34700), 2, 2);
  }
}

void addChoiceExercise(Library& library, SoundList& sounds, const ChoiceRow& row) {
  const ChoiceSheet& q = require(choiceSheet(row.symbol), row.symbol);
  if (int(q.rows.size()) != row.numOfQuestion)
    throw std::logic_error(std::string("stand-in: the questions of ") + std::string(row.symbol) +
                           " do not fit its rows");
  Sheet sheet(library, row.symbol, row.basics);
  const double top = sheet.head("Pick one in each row", q.ask,
                                "Click one answer in each row; the mark shows your pick. Then Check. Again "
                                "starts anew.");

  // A question longer than its label column stands on a line of its own above its answers.
  std::size_t longest = 0;
  for (const ChoiceQuestion& r : q.rows)
    longest = std::max(longest, std::string_view(r.question).size());
  const int rows = row.numOfQuestion, perColumn = rows > 9 ? (rows + 1) / 2 : rows;
  const int columns = rows > 9 ? 2 : 1;
  const bool stacked = columns == 1 && longest > 28;
  const double bottom = kSheetBottom - 20, colW = (kSheetRight - kSheetLeft - 40) / columns;
  const double questionH = stacked ? 28 : 0;
  const double rowH = std::min(64.0 + questionH, (bottom - top) / perColumn);
  const double labelW = stacked ? 0 : columns == 1 ? 320 : 150, gap = 10;
  const double choiceW = (colW - labelW - gap * row.numOfChoices) / row.numOfChoices;
  const double choiceH = std::min(48.0, rowH - 8 - questionH);
  auto cell = [&](int r) {
    int col = (r - 1) / perColumn, line = (r - 1) % perColumn;
    return Point{kSheetLeft + 20 + col * colW, top + line * rowH};
  };
  // What read0 says: the sheet's question, then each row with its answers.
  std::string spoken = q.ask;
  std::vector<std::vector<std::string>> answers(rows);
  for (int r = 1; r <= rows; ++r) {
    const ChoiceQuestion& cq = q.rows[r - 1];
    if (int(cq.others.size()) != row.numOfChoices - 1)
      throw std::logic_error(std::string("stand-in: row ") + std::to_string(r) + " of " +
                             std::string(row.symbol) + " has too few answers");
    const int right = row.rightAns[r - 1] - '0';
    std::size_t other = 0;
    for (int c = 1; c <= row.numOfChoices; ++c)
      answers[r - 1].push_back(c == right ? cq.right : cq.others[other++]);
    Point at = cell(r);
    if (stacked)
      sheet.note(cq.question, at.x, at.y, colW, 26, 20);
    else
      sheet.note(cq.question, at.x, at.y + (choiceH - 24) / 2, labelW - 8, 24, 18);
    spoken.append(" ").append(cq.question);
    if (!std::string_view(cq.question).ends_with('?')) spoken += ':';
    for (int c = 0; c < row.numOfChoices; ++c)
      spoken += std::string(c == 0 ? " " : c + 1 == row.numOfChoices ? " or " : ", ") + answers[r - 1][c];
    spoken += ".";
  }
  // Marks go in above this many children; the sheet's own drawing lies beneath them.
  sheet.fillTo(std::max(10, row.markDepth), top - 9);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= row.numOfChoices; ++c) {
      std::string rc = std::to_string(r) + std::to_string(c);
      std::string symbol = std::string(row.symbol) + "_ch" + rc;
      SymbolBuilder ch(library, symbol, 1);
      // See-through, so that a mark beneath or above it shows and the caption stays legible.
      ch.rect(0, 0, choiceW, choiceH, rgb(kChoiceFill, kChoiceAlpha));
      ch.frameRect(1, 1, choiceW - 2, choiceH - 2, rgb(0x3b7dd8), 2);
      ch.text(answers[r - 1][c - 1], 10, (choiceH - 24) / 2, choiceW - 36, 24, 18, rgb(kChoiceInk));
      Point at = cell(r);
      sheet.b().clip("ch" + rc, symbol, sheet.x(at.x + labelW + (c - 1) * (choiceW + gap)),
                     sheet.y(at.y + questionH));
    }
  }
  sheet.buttons();
  sheet.place();
  sheet.speak(sounds, spoken);
}

void addMultiSelectExercise(Library& library, const MultiSelectRow& row) {
  const PickSheet& q = require(pickSheet(row.symbol), row.symbol);
  Sheet sheet(library, row.symbol, row.basics);
  const double top = sheet.head(
      "Pick all that apply", q.ask,
      "A click marks an item (ticked); a second click unmarks it. Mark all that apply, then Check. Again "
      "starts anew.");
  const int items = int(row.numOfQuestion) - 1, columns = items > 9 ? 4 : 3;
  const double w = (kSheetRight - kSheetLeft - 40 - 12 * (columns - 1)) / columns, h = 72;
  const std::string all = std::string(" ") + row.rightAns + " ";
  std::size_t nextRight = 0, nextOther = 0;
  for (int i = q.example ? 0 : 1; i <= items; ++i) {
    std::string symbol = std::string(row.symbol) + "_ch" + std::to_string(i);
    SymbolBuilder it(library, symbol, 2);
    it.stopOnAll();
    if (i == 0) {
      // An example beside the items: it takes no part in the exercise.
      it.roundRect(0, 0, kSheetRight - kSheetLeft - 40, 40, 8, rgb(0xe4e4e4));
      it.text(q.example, 12, 8, kSheetRight - kSheetLeft - 64, 24, 18, rgb(0x404040));
    } else {
      const bool right = all.find(" ch" + std::to_string(i) + " ") != std::string::npos;
      const std::vector<const char*>& from = right ? q.right : q.others;
      std::size_t& next = right ? nextRight : nextOther;
      if (next >= from.size())
        throw std::logic_error(std::string("stand-in: too few items for ") + std::string(row.symbol));
      const std::string words = from[next++];
      it.roundRect(0, 0, w, h, 10, rgb(0xffffff), 1, 1);
      it.frameRect(1, 1, w - 2, h - 2, rgb(0x8090a8), 2, 1, 1);
      it.frameRect(14, 24, 24, 24, rgb(0x606060), 2, 1, 1);
      it.text(words, 46, 23, w - 52, 26, 18, kInk, 1, 1);
      // Marked: the pupil's pick, in the colour of every pick (never the green of a right answer).
      it.roundRect(0, 0, w, h, 10, rgb(0x1d2b53), 2, 2);
      it.rect(14, 24, 24, 24, rgb(0xffffff), 2, 2);
      it.text("\xe2\x9c\x94", 16, 22, 22, 26, 20, rgb(0x1d2b53), 2, 2);
      it.text(words, 46, 23, w - 52, 26, 18, rgb(0xffffff), 2, 2);
    }
    int k = i == 0 ? 0 : i - 1;
    double px = kSheetLeft + 20 + (k % columns) * (w + 12);
    double py = (i == 0 ? kSheetBottom - 60 : top + 4 + (k / columns) * (h + 14));
    sheet.b().clip("ch" + std::to_string(i), symbol, sheet.x(px), sheet.y(py));
  }
  if (nextRight != q.right.size() || nextOther != q.others.size())
    throw std::logic_error(std::string("stand-in: the items of ") + std::string(row.symbol) + " do not fit");
  sheet.buttons();
  sheet.place();
}

std::vector<std::string> split(const char* words) {
  std::vector<std::string> out;
  std::string all = words;
  for (std::size_t p = 0; p < all.size();) {
    std::size_t q = all.find(' ', p);
    if (q == std::string::npos) q = all.size();
    if (q > p) out.push_back(all.substr(p, q - p));
    p = q + 1;
  }
  return out;
}

// "st _ ne", "wi _ _ _ _": every gap set apart by thin spaces, so that each missing letter can be
// counted and the word is not read as one name.
std::string spacedGaps(const std::string& word) {
  const std::string thin = "\xe2\x80\x89";
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool gap = word[i] == '_';
    if (gap && i > 0) out += thin;
    out += word[i];
    if (gap && i + 1 < word.size() && word[i + 1] != '_') out += thin;
  }
  return out;
}

// The shown word as a listener hears it: "w, i, then 4 missing letters" for "wi____".
std::string spelled(const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < word.size();) {
    if (!out.empty()) out += ", ";
    if (word[i] != '_') {
      out += word[i++];
      continue;
    }
    std::size_t n = 0;
    while (i < word.size() && word[i] == '_')
      ++i, ++n;
    out += n == 1 ? "a missing letter" : std::to_string(n) + " missing letters";
  }
  return out;
}

void addTypingExercise(Library& library, SoundList& sounds, const TypingRow& row) {
  const TypingSheet& q = require(typingSheet(row.symbol), row.symbol);
  std::vector<std::string> words = split(row.words);
  if (q.fields.size() != words.size())
    throw std::logic_error(std::string("stand-in: the clues of ") + std::string(row.symbol) +
                           " do not fit its fields");
  Sheet sheet(library, row.symbol, row.basics);
  const double top =
      sheet.head("Fill the gaps", q.ask,
                 "Click into a field and type what is missing (at most " + std::to_string(row.maxChars) +
                     " characters). Then Check. Again starts "
                     "anew.");
  const double step = std::min(66.0, (kSheetBottom - 20 - top) / double(words.size()));
  std::string spoken = q.ask;
  for (std::size_t k = 0; k < words.size(); ++k) {
    double py = top + 6 + step * double(k);
    const std::string shown = spacedGaps(gappedWord(q.fields[k], words[k]));
    sheet.note(q.fields[k].clue, 50, py + 8, 330, 26, 18);
    sheet.note(shown, 390, py + 6, 150, 30, 22);
    // The field, framed, its text set in from the frame.
    sheet.b().rect(sheet.x(542), sheet.y(py - 6), 286, 56, rgb(0xffffff));
    sheet.b().frameRect(sheet.x(542), sheet.y(py - 6), 286, 56, rgb(0x6a7a90), 2);
    Placement& field = sheet.b().field("inPut" + std::to_string(k), sheet.x(550), sheet.y(py), 270, 44, 22, 1,
                                       0, true, row.maxChars);
    field.text->border.reset();
    spoken.append(" ").append(q.fields[k].clue).append(" ");
    spoken.append(spelled(gappedWord(q.fields[k], words[k]))).append(".");
  }
  sheet.buttons();
  sheet.place();
  sheet.speak(sounds, spoken);
}

}  // namespace

void addChoiceExerciseArt(Library& library, SoundList& sounds) {
  addSharedSymbols(library);
  for (const ChoiceRow& row : book::choiceTable())
    addChoiceExercise(library, sounds, row);
  for (const MultiSelectRow& row : book::multiSelectTable())
    addMultiSelectExercise(library, row);
  for (const TypingRow& row : book::typingTable())
    addTypingExercise(library, sounds, row);
}

}  // namespace standin
