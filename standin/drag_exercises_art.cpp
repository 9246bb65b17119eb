// The stand-in of the drag exercises: for every row of the drag table an exercise clip with its cards
// (the items) and boxes (the targets), the Check and Again buttons and, where the exercise has one, the
// question button; and the spoken questions. Where each card has one box the cards and boxes carry
// words of the unit's theme (standin/exercise_questions.h); where the data gives cards several boxes a
// card and the boxes that take it share a shape and a colour. Nothing names a card's box.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercises/common/question_read_aloud.h"
#include "exercises/drag/drag_table.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"
#include "standin/exercise_questions.h"

namespace standin {

namespace {

using book::DragMode;
using book::DragRow;
using platform::TextDef;

// The work stands on the sheet at the left of the page, the panels open beside it (layout::kPanelX).
// Boxes fill rows below the instructions; cards wait in rows below the boxes, clear of every box, so
// that no card counts as placed before it is moved. A card stands inside the box it is placed on (both
// have their origin at the top left corner) and leaves the lower part of the box, where its words or
// shapes are, uncovered; the gap between boxes keeps a placed card off its neighbours.
constexpr double kWorkLeft = 50, kWorkRight = 830, kWorkBottom = 706;

// Sizes of a box and of a card, from the largest down; an exercise takes the largest whose boxes and
// cards fit.
struct Sizes {
  double boxW, boxH, cardW, cardH, gap;
};
constexpr Sizes kWordSizes[] = {
    {186, 100, 172, 46, 12},
    {150, 100, 140, 46, 10},
};
constexpr Sizes kLookSizes[] = {
    {150, 100, 130, 54, 14},
    {120, 90, 104, 50, 10},
    {104, 80, 92, 44, 8},
    {100, 78, 84, 40, 6},
};

std::vector<platform::Point> slots(double top, double bottom, double w, double h, double gap) {
  std::vector<platform::Point> out;
  for (double y = top; y + h <= bottom; y += h + gap) {
    for (double x = kWorkLeft; x + w <= kWorkRight; x += w + gap)
      out.push_back({x, y});
  }
  return out;
}

// The accepted boxes of each judged card, as sorted sets; a card's look is the index of its set.
struct Looks {
  std::vector<std::vector<int>> sets;
  std::vector<int> ofCard;  // by position in DragArr; -1: the card goes anywhere
  std::vector<int> onBox(int target) const {
    std::vector<int> out;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if (std::find(sets[s].begin(), sets[s].end(), target) != sets[s].end()) out.push_back(int(s));
    }
    return out;
  }
};

Looks looksOf(const DragRow& row) {
  Looks l;
  for (std::size_t i = 0; i < row.DragArr.size(); ++i) {
    if (i >= book::judgedCount(row)) {
      l.ofCard.push_back(-1);
      continue;
    }
    std::vector<int> set;
    for (const std::vector<int>& r : row.acceptedRows)
      set.push_back(r[i]);
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    auto it = std::find(l.sets.begin(), l.sets.end(), set);
    if (it == l.sets.end()) it = l.sets.insert(l.sets.end(), set);
    l.ofCard.push_back(int(it - l.sets.begin()));
  }
  if (l.sets.size() > looks().size())
    throw std::logic_error(std::string("stand-in: ") + std::string(row.symbol) +
                           " needs more looks than there are");
  return l;
}

std::string instructions(const DragRow& row, bool byLook) {
  if (!byLook) return "Drag each card onto the box where it belongs, then click Check.";
  std::string how =
      "Drag each card onto a box that shows its shape in its colour. A card that says \"any box\" may go "
      "onto any box.";
  if (row.mode == DragMode::targetTable) how += " Each box holds one card.";
  return how + " Then click Check.";
}

std::string unitPartText(const book::UnitPart& up) {
  return "unit " + std::to_string(up.unit) + " part " + static_cast<char>(up.part - 'a' + 'A');
}

std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

std::string kindText(const DragRow& row) {
  return row.mode == DragMode::targetTable ? "Sort the cards" : "Drag the cards";
}

void addButtons(Library& library) {
  makeButton(library, "DragCheckButton", "Check", layout::kButtonW, layout::kButtonH, rgb(palette::kCheck),
             rgb(palette::kLit));
  makeButton(library, "DragAgainButton", "Again", layout::kButtonW, layout::kButtonH, rgb(palette::kAgain),
             rgb(palette::kLit));
  // The question button: a speaker whose two looks play through once from frame 1 at each click.
  SymbolBuilder read(library, "DragQuestionButton", 6);
  read.stopOn(6);
  for (int f = 1; f <= 6; ++f) {
    read.roundRect(-70, -24, 140, 48, 12, rgb(f == 1 || f == 6 ? palette::kQuestion : palette::kLit), f, f);
  }
  read.text("Question", -70, -13, 140, 26, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

void addExercise(Library& library, SoundList& sounds, const DragRow& row) {
  const std::string symbol(row.symbol);
  std::vector<int> targets = row.DropArr;
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  std::vector<int> cardNumbers = row.DragArr;
  std::sort(cardNumbers.begin(), cardNumbers.end());

  const WordSheet* words = row.mode == DragMode::singleTarget ? wordSheet(symbol) : nullptr;
  if (row.mode == DragMode::singleTarget &&
      (!words || words->cards.size() != cardNumbers.size() || words->boxes.size() != targets.size()))
    throw std::logic_error("stand-in: the words of " + symbol + " do not fit its cards and boxes");
  const bool byLook = !words;
  const Looks look = byLook ? looksOf(row) : Looks{};

  const int frames = row.basics.startFrame;
  SymbolBuilder ex(library, symbol, frames);
  // Children are laid out in page coordinates; the exercise's origin stands where its panels open
  // beside the sheet.
  const double ox = layout::kPanelX - row.basics.rightOffset.x,
               oy = layout::kPanelY - row.basics.rightOffset.y;
  auto X = [&](double px) { return px - ox; };
  auto Y = [&](double py) { return py - oy; };

  using layout::kSheetBottom, layout::kSheetLeft, layout::kSheetRight, layout::kSheetTop;
  ex.roundRect(X(kSheetLeft), Y(kSheetTop), kSheetRight - kSheetLeft, kSheetBottom - kSheetTop, 14,
               rgb(palette::kSheet));
  Placement& title = ex.text(capitalised(unitPartText(row.basics.unitPart)) + " \xc2\xb7 " + kindText(row),
                             X(kWorkLeft), Y(88), 780, 28, 22, rgb(0x203050));
  title.text->bold = true;
  std::string ask = words ? std::string(words->ask) + " " : std::string();
  std::string how = instructions(row, byLook);
  double top = 122;
  if (words) top += ex.wrapped(words->ask, X(kWorkLeft), Y(top), 780, 22, 28, rgb(0x8a3a00));
  top += 4 + ex.wrapped(how, X(kWorkLeft), Y(top + 4), 780, 18, 23, rgb(0x303030)) + 14;

  const Sizes* size = nullptr;
  std::vector<platform::Point> boxSlots, cardSlots;
  const auto& sizes = byLook ? std::vector<Sizes>(std::begin(kLookSizes), std::end(kLookSizes))
                             : std::vector<Sizes>(std::begin(kWordSizes), std::end(kWordSizes));
  double boxBottom = top;
  for (const Sizes& s : sizes) {
    boxSlots = slots(top, kWorkBottom, s.boxW, s.boxH, s.gap);
    if (boxSlots.size() < targets.size()) continue;
    boxBottom = boxSlots[targets.size() - 1].y + s.boxH;
    cardSlots = slots(boxBottom + 2 * s.gap + 6, kWorkBottom, s.cardW, s.cardH, s.gap);
    size = &s;
    if (cardSlots.size() >= row.DragArr.size()) break;
    size = nullptr;
  }
  if (!size) throw std::logic_error("stand-in: the boxes and cards of " + symbol + " do not fit");

  for (std::size_t k = 0; k < targets.size(); ++k) {
    std::string name = book::targetName(targets[k]);
    SymbolBuilder box(library, symbol + "_" + name, 1);
    box.rect(0, 0, size->boxW, size->boxH, rgb(0xffffff));
    box.frameRect(0, 0, size->boxW, size->boxH, rgb(0x6a7a90), 2);
    const double free = size->cardH + 4;
    if (words) {
      box.wrapped(words->boxes[k], 6, free, size->boxW - 12, 18, 22, rgb(0x304060));
    } else {
      // The looks of the cards this box takes, side by side in its lower part.
      std::vector<int> marks = look.onBox(targets[k]);
      const double mark = std::min(28.0, size->boxH - free - 6);
      for (std::size_t m = 0; m < marks.size(); ++m)
        drawLook(box, looks()[marks[m]], size->boxW - 6 - (mark + 6) * double(m + 1), free + 2, mark);
    }
    ex.clip(name, box.def().name, X(boxSlots[k].x), Y(boxSlots[k].y));
  }

  const bool twoLooks = row.placedFrame != book::PlacedFrame::Off;
  for (std::size_t i = 0; i < row.DragArr.size(); ++i) {
    int number = row.DragArr[i];
    std::string name = book::itemName(number);
    // Cards wait in number order, whatever order the exercise searches them in.
    std::size_t slot = std::find(cardNumbers.begin(), cardNumbers.end(), number) - cardNumbers.begin();
    SymbolBuilder card(library, symbol + "_" + name, twoLooks ? 2 : 1);
    card.stopOnAll();
    const double w = size->cardW, h = size->cardH;
    card.roundRect(0, 0, w, h, 8, rgb(byLook ? 0xffffff : palette::kCard), 1, 1);
    if (byLook) card.frameRect(1, 1, w - 2, h - 2, rgb(0x6a7a90), 2, 1, 1);
    // Placed: a dark plate, the same for a right and a wrong box.
    if (twoLooks) card.roundRect(0, 0, w, h, 8, rgb(palette::kPlaced), 2, 2);
    std::string label;
    if (words) {
      label = words->cards[slot];
    } else if (look.ofCard[i] < 0) {
      label = "any box";
    } else {
      const double s = std::min(h - 12, 34.0);
      drawLook(card, looks()[look.ofCard[i]], (w - s) / 2, (h - s) / 2, s);
    }
    const double ty = (h - 24) / 2;
    if (words) {
      card.text(label, 2, ty, w - 4, 24, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
    } else if (!label.empty() || row.mode == DragMode::targetTable) {
      // The target table writes the card's words into its field.
      card.text(label, 2, ty, w - 4, 24, 18, rgb(0x203050), 1, twoLooks ? 1 : 0,
                row.mode == DragMode::targetTable ? "inPut" : "", TextDef::Align::Center);
      if (twoLooks) card.text(label, 2, ty, w - 4, 24, 18, rgb(0xffffff), 2, 2, {}, TextDef::Align::Center);
    }
    ex.clip(name, card.def().name, X(cardSlots[slot].x), Y(cardSlots[slot].y));
  }

  ex.clip("checkBtn", "DragCheckButton", X(layout::kCheckX), Y(layout::kButtonsY));
  ex.clip("againBtn", "DragAgainButton", X(layout::kAgainX), Y(layout::kButtonsY));
  if (row.basics.question > 0) {
    ex.clip("read0", "DragQuestionButton", X(layout::kQuestionX), Y(layout::kQuestionY));
    sounds.add(book::questionFile(row.basics.unitPart, row.basics.question), ask + how);
  }
  placeExercise(library, symbol, ox, oy);
}

}  // namespace

void addDragExerciseArt(Library& library, SoundList& sounds) {
  addButtons(library);
  for (const DragRow& row : book::dragTable())
    addExercise(library, sounds, row);
}

}  // namespace standin
