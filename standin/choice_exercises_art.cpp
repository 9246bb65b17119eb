// The stand-in of the choice, pick-all-that-apply and typing exercises: each drawn from its instance row
// on a page of its own, with a question text that says which answer is right, so that a person can
// solve every one from the screen alone; and a spoken file for every question that read0 speaks.
#include <algorithm>
#include <string>
#include <vector>

#include "exercises/choice/choice_exercise.h"
#include "exercises/choice/multi_select_exercise.h"
#include "exercises/choice/typing_exercise.h"
#include "exercises/common/question_read_aloud.h"
#include "shell/unit_part.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

namespace {

using book::ChoiceRow;
using book::MultiSelectRow;
using book::TypingRow;
using book::UnitPart;
using platform::Point;
using platform::TextDef;

const Color kInk = rgb(0x202020);
const Color kSheetColour = rgb(0xfbf8ef);
// Every panel lands here on the page, to the right of the sheet, whatever the exercise's offset.
constexpr Point kPanelOnPage{860, 300};
// The sheet: the part of the page left of the panels.
constexpr double kSheetLeft = 30, kSheetTop = 80, kSheetRight = 850, kSheetBottom = 710;

const char* const kCheck = "ChoiceArtCheck";
const char* const kAgain = "ChoiceArtAgain";
const char* const kRead = "ChoiceArtRead";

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

  // The lowest children: the sheet, its title (unit part, class, question number), the question and the
  // instruction.
  // Returns where the drawing below them may start.
  double head(const std::string& kind, const std::string& question, const std::string& instruction) {
    std::string title = unitPartText(basics_.unitPart) + " \xc2\xb7 " + kind;
    if (basics_.question) title += " \xc2\xb7 question " + std::to_string(basics_.question);
    b_.roundRect(x(kSheetLeft), y(kSheetTop), kSheetRight - kSheetLeft, kSheetBottom - kSheetTop, 14,
                 kSheetColour);
    // The title leaves room on its right for the question button.
    Placement& t = b_.text(title, x(50), y(88), basics_.question ? 660 : 780, 28, 22, rgb(0x1d2b53));
    t.text.bold = true;
    ++unnamed_;
    double at = 122;
    at += lines(question, at, 20, 26, rgb(0x8a3a00));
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
  // Check and Again, and read0 where the exercise speaks its question.
  void buttons() {
    b_.clip("checkBtn", kCheck, x(640), y(680));
    b_.clip("againBtn", kAgain, x(780), y(680));
    if (basics_.question) b_.clip("read0", kRead, x(712), y(84));
  }
  // The question file read0 speaks, saying what the exercise wants.
  void speak(SoundList& sounds, const std::string& what) {
    if (!basics_.question) return;
    sounds.add(
        book::questionFile(basics_.unitPart, basics_.question),
        unitPartText(basics_.unitPart) + ", question " + std::to_string(basics_.question) + ": " + what);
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

// "row 1: choice 1; rows 2 to 4: choice 2" from "1222", "rows 1 and 2: choice 2" from "22".
std::string answerText(const ChoiceRow& row) {
  std::string out;
  std::string ans = row.rightAns;
  for (std::size_t r = 0; r < ans.size();) {
    std::size_t end = r;
    while (end + 1 < ans.size() && ans[end + 1] == ans[r])
      ++end;
    if (!out.empty()) out += "; ";
    out += end == r ? "row " + std::to_string(r + 1)
                    : "rows " + std::to_string(r + 1) + (end == r + 1 ? " and " : " to ") +
                          std::to_string(end + 1);
    out += ": choice " + std::string(1, ans[r]);
    r = end + 1;
  }
  return out;
}

std::string numbersText(const std::vector<int>& n) {
  std::string out;
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (i) out += i + 1 == n.size() ? " and " : ", ";
    out += std::to_string(n[i]);
  }
  return out;
}

void addSharedSymbols(Library& library) {
  makeButton(library, kCheck, "Check", 120, 44, rgb(0x2e7d4f), rgb(0xf0a020));
  makeButton(library, kAgain, "Again", 120, 44, rgb(0x6b5b95), rgb(0xf0a020));
  // read0: a speaker at rest on frames 1 and 12; between them its sound waves grow, once per click.
  constexpr int kReadFrames = 12;
  SymbolBuilder read(library, kRead, kReadFrames);
  read.stopOn(1).stopOn(kReadFrames);
  read.roundRect(0, 0, 126, 40, 10, rgb(0x3b7dd8));
  read.polygon({{12, 14}, {20, 14}, {30, 6}, {30, 34}, {20, 26}, {12, 26}}, rgb(0xffffff));
  for (int f = 2; f < kReadFrames; ++f) {
    int waves = 1 + (f - 2) % 3;
    for (int w = 0; w < waves; ++w)
      read.rect(34 + 6 * w, 20 - 4 - 4 * w, 3, 8 + 8 * w, rgb(0xffe39a), f, f);
  }
  read.text("Listen", 52, 8, 70, 24, 18, rgb(0xffffff));

  // The marks: frame 2 is their look, a highlighter with a tick that lets the choice beneath show.
  const std::pair<const char*, unsigned> marks[] = {
      {"Selector1a", 0xf5c400}, {"Selector1b", 0xf59e00}, {"Selector2a", 0xe8d100}, {"Selector2b", 0xf0b000},
      {"Selector3a", 0xf5c400}, {"Selector3b", 0xf0a800}, {"Selector4a", 0xe8c000},
  };
  for (const auto& [symbol, colour] : marks) {
    SymbolBuilder m(library, symbol, 2);
    m.stopOnAll();
    m.frameRect(0, 0, 200, 40, rgb(colour, 0.3), 1, 1, 1);
    m.rect(0, 0, 200, 40, rgb(colour, 0.45), 2, 2);
    m.frameRect(2, 2, 196, 36, rgb(0xd35400), 4, 2, 2);
    m.text("\xe2\x9c\x94", 172, 6, 24, 28, 22, rgb(0xd35400), 2, 2);
  }
}

void addChoiceExercise(Library& library, SoundList& sounds, const ChoiceRow& row) {
  Sheet sheet(library, row.symbol, row.basics);
  const double top = sheet.head("Pick one in each row", "Right: " + answerText(row) + ".",
                                "Click one choice in each row; the mark shows your pick. Then Check. Again "
                                "starts anew.");

  const int rows = row.numOfQuestion, perColumn = rows > 9 ? (rows + 1) / 2 : rows;
  const int columns = rows > 9 ? 2 : 1;
  const double bottom = 650, colW = (kSheetRight - kSheetLeft - 40) / columns;
  const double rowH = std::min(56.0, (bottom - top) / perColumn);
  const double labelW = 70, gap = 10;
  const double choiceW = (colW - labelW - gap * row.numOfChoices) / row.numOfChoices, choiceH = rowH - 8;
  auto cell = [&](int r) {
    int col = (r - 1) / perColumn, line = (r - 1) % perColumn;
    return Point{kSheetLeft + 20 + col * colW, top + line * rowH};
  };
  for (int r = 1; r <= rows; ++r) {
    Point at = cell(r);
    sheet.note("Row " + std::to_string(r), at.x, at.y + (choiceH - 24) / 2, labelW, 24, 18);
  }
  // Marks go in above this many children; the sheet's own drawing lies beneath them.
  sheet.fillTo(std::max(10, row.markDepth), top - 9);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= row.numOfChoices; ++c) {
      std::string rc = std::to_string(r) + std::to_string(c);
      std::string symbol = std::string(row.symbol) + "_ch" + rc;
      SymbolBuilder ch(library, symbol, 1);
      // See-through, so that a mark beneath or above it shows and the caption stays legible.
      ch.rect(0, 0, choiceW, choiceH, rgb(0xdde8f8, 0.35));
      ch.frameRect(1, 1, choiceW - 2, choiceH - 2, rgb(0x3b7dd8), 2);
      ch.text("Choice " + std::to_string(c), 10, (choiceH - 24) / 2, choiceW - 40, 24, 18, rgb(0x1d2b53));
      Point at = cell(r);
      sheet.b().clip("ch" + rc, symbol, sheet.x(at.x + labelW + (c - 1) * (choiceW + gap)), sheet.y(at.y));
    }
  }
  sheet.buttons();
  sheet.place();
  sheet.speak(sounds, "pick one choice in each row. Right: " + answerText(row) + ".");
}

void addMultiSelectExercise(Library& library, const MultiSelectRow& row) {
  Sheet sheet(library, row.symbol, row.basics);
  std::vector<int> right;
  for (unsigned i = 1; i < row.numOfQuestion; ++i) {
    std::string name = "ch" + std::to_string(i);
    std::string all = std::string(" ") + row.rightAns + " ";
    if (all.find(" " + name + " ") != std::string::npos) right.push_back(int(i));
  }
  const double top = sheet.head(
      "Pick all that apply",
      "Mark every item that applies, and no other. Right: items " + numbersText(right) + ".",
      "A click marks an item (green, ticked); a second click unmarks it. Then Check. Again starts anew.");
  const int items = int(row.numOfQuestion) - 1, columns = items > 9 ? 4 : 3;
  const double w = (kSheetRight - kSheetLeft - 40 - 12 * (columns - 1)) / columns, h = 72;
  const bool hasExample = std::string_view(row.symbol) == "InputExecopy22_606";
  for (int i = hasExample ? 0 : 1; i <= items; ++i) {
    std::string symbol = std::string(row.symbol) + "_ch" + std::to_string(i);
    SymbolBuilder it(library, symbol, 2);
    it.stopOnAll();
    if (i == 0) {
      // An example beside the items: it takes no part in the exercise.
      it.roundRect(0, 0, w, 40, 8, rgb(0xe4e4e4));
      it.text("Example (not an item)", 12, 8, w - 24, 24, 18, rgb(0x606060));
    } else {
      it.roundRect(0, 0, w, h, 10, rgb(0xffffff), 1, 1);
      it.frameRect(1, 1, w - 2, h - 2, rgb(0x8090a8), 2, 1, 1);
      it.frameRect(14, 24, 24, 24, rgb(0x606060), 2, 1, 1);
      it.text("Item " + std::to_string(i), 50, 23, w - 60, 26, 18, kInk, 1, 1);
      it.roundRect(0, 0, w, h, 10, rgb(0x2e9e5b), 2, 2);
      it.rect(14, 24, 24, 24, rgb(0xffffff), 2, 2);
      it.text("\xe2\x9c\x94", 16, 22, 22, 26, 20, rgb(0x2e9e5b), 2, 2);
      it.text("Item " + std::to_string(i) + " \xc2\xb7 marked", 50, 23, w - 60, 26, 18, rgb(0xffffff), 2, 2);
    }
    int k = i == 0 ? 0 : i - 1;
    double px = kSheetLeft + 20 + (k % columns) * (w + 12);
    double py = (i == 0 ? 610 : top + 4 + (k / columns) * (h + 14));
    sheet.b().clip("ch" + std::to_string(i), symbol, sheet.x(px), sheet.y(py));
  }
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

std::string typedText(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += i + 1 == words.size() ? " and " : ", ";
    out += "\"" + words[i] + "\"";
  }
  return out;
}

void addTypingExercise(Library& library, SoundList& sounds, const TypingRow& row) {
  Sheet sheet(library, row.symbol, row.basics);
  std::vector<std::string> words = split(row.words);
  const double top =
      sheet.head("Type the words", "Type into the fields, from the first: " + typedText(words) + ".",
                 "Click into a field and type (at most " + std::to_string(row.maxChars) +
                     " characters). Then Check. Again starts anew.");
  for (std::size_t k = 0; k < words.size(); ++k) {
    double py = top + 10 + 66 * double(k);
    std::string hint = "Field " + std::to_string(k + 1) + ": type \"" + words[k] + "\"";
    // A lone letter is named too: "l" and "I" look alike in many fonts.
    if (words[k].size() == 1) hint += " (letter " + std::string(1, char(words[k][0] - 'a' + 'A')) + ")";
    sheet.note(hint, 60, py + 8, 300, 26, 18);
    sheet.b().field("inPut" + std::to_string(k), sheet.x(380), sheet.y(py), 300, 40, 22, 1, 0, true,
                    row.maxChars);
  }
  sheet.buttons();
  sheet.place();
  sheet.speak(sounds, "type " + typedText(words) + " into the fields, from the first to the last.");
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
