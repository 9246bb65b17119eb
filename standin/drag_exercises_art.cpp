// The stand-in of the drag exercises: for every row of the drag table an exercise clip with its cards
// (the items) and boxes (the targets), each labelled with where it belongs, the Check and Again buttons
// and, where the exercise has one, the question button; and the spoken questions.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercises/common/question_read_aloud.h"
#include "exercises/drag/drag_table.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

namespace {

using book::DragMode;
using book::DragRow;
using platform::TextDef;

// The exercise area is the page area of the pager (1200 x 640 from (40, 80)); a feedback panel
// (380 x 220) opens in its top left corner, where the instructions stand. Check, Again and the question
// button stand in the top right corner, clear of the panel. Boxes fill the band below the panel's corner
// and then the space beside it; cards wait in the band at the bottom, clear of every box, so that no card
// counts as placed before it is moved.
constexpr double kAreaX = 40, kAreaY = 80, kAreaW = 1200, kAreaH = 640;

struct Region {
  double x, y, w, h;
};
constexpr Region kBesidePanel{400, 72, 800, 160};
constexpr Region kBoxBand{0, 244, 1200, 176};
constexpr Region kCardBand{0, 432, 1200, 208};

// Sizes of a box and of a card, from the largest down; an exercise takes the largest whose boxes and
// cards fit. A card stands inside the box it is placed on (both have their origin at the top left
// corner) and leaves the box's own label uncovered; the gap between boxes is wider than nothing, so a
// placed card never reaches a neighbouring box.
struct Sizes {
  double boxW, boxH, cardW, cardH, font, gap;
};
constexpr Sizes kSizes[] = {
    {190, 80, 176, 54, 18, 16},
    {160, 78, 148, 52, 18, 12},
    {126, 76, 122, 50, 18, 8},
};

std::vector<platform::Point> slots(const Region& r, double w, double h, double gap) {
  std::vector<platform::Point> out;
  for (double y = r.y; y + h <= r.y + r.h; y += h + gap) {
    for (double x = r.x; x + w <= r.x + r.w; x += w + gap)
      out.push_back({x, y});
  }
  return out;
}

// "1-6", "3, 5", "7, 8, 19": short enough for the narrowest card.
std::string numberList(std::vector<int> n) {
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < n.size();) {
    std::size_t j = i;
    while (j + 1 < n.size() && n[j + 1] == n[j] + 1)
      ++j;
    if (j >= i + 2) {
      parts.push_back(std::to_string(n[i]) + "-" + std::to_string(n[j]));
      i = j + 1;
    } else {
      parts.push_back(std::to_string(n[i]));
      ++i;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i];
  }
  return out;
}

// Where a card belongs, from its accepted targets.
std::string cardTarget(const DragRow& row, std::size_t position) {
  if (position >= book::judgedCount(row)) return "any box";
  std::vector<int> accepted;
  for (const std::vector<int>& r : row.acceptedRows)
    accepted.push_back(r[position]);
  // One box is named "box 5"; several are numbers alone ("1-6", "0, 1"), as the instructions say.
  bool several = std::any_of(accepted.begin(), accepted.end(), [&](int n) { return n != accepted.front(); });
  return (several ? "\xe2\x86\x92 " : "\xe2\x86\x92 box ") + numberList(accepted);
}

std::string instructions(const DragRow& row) {
  switch (row.mode) {
    case DragMode::singleTarget:
      return "Drag each card onto the box its label names, then click Check.";
    case DragMode::alternativeTargets:
      return "Drag each card onto one of the boxes its label names; a card marked \"any box\" may go "
             "anywhere. Then click Check.";
    case DragMode::targetTable:
      return "Sort the cards: each goes onto one of the boxes its label names, and each box holds one "
             "card. Then click Check.";
  }
  return {};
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
  makeButton(library, "DragCheckButton", "Check", 130, 46, rgb(0x2e7d32), rgb(0xf0a020));
  makeButton(library, "DragAgainButton", "Again", 130, 46, rgb(0x5a6478), rgb(0xf0a020));
  // The question button: a speaker whose two looks play through once from frame 1 at each click.
  SymbolBuilder read(library, "DragQuestionButton", 6);
  read.stopOn(6);
  for (int f = 1; f <= 6; ++f) {
    read.roundRect(-70, -24, 140, 48, 12, rgb(f == 1 || f == 6 ? 0x3b7dd8 : 0xf0a020), f, f);
  }
  read.text("Question", -70, -13, 140, 26, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

void addExercise(Library& library, SoundList& sounds, const DragRow& row) {
  const std::string symbol(row.symbol);
  std::vector<int> targets = row.DropArr;
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

  const Sizes* size = &kSizes[std::size(kSizes) - 1];
  std::vector<platform::Point> boxSlots, cardSlots;
  for (const Sizes& s : kSizes) {
    boxSlots = slots(kBoxBand, s.boxW, s.boxH, s.gap);
    std::vector<platform::Point> beside = slots(kBesidePanel, s.boxW, s.boxH, s.gap);
    boxSlots.insert(boxSlots.end(), beside.begin(), beside.end());
    cardSlots = slots(kCardBand, s.cardW, s.cardH, s.gap);
    size = &s;
    if (boxSlots.size() >= targets.size() && cardSlots.size() >= row.DragArr.size()) break;
  }
  if (boxSlots.size() < targets.size() || cardSlots.size() < row.DragArr.size())
    throw std::logic_error("stand-in: the boxes and cards of " + symbol + " do not fit");

  // The cards' rows stand halfway down the space that the boxes leave free, so that a pupil sees at a
  // glance which are the cards and which the boxes; they never come nearer the boxes than their band.
  double boxBottom = 0, cardsBottom = kCardBand.y;
  for (std::size_t k = 0; k < targets.size(); ++k)
    boxBottom = std::max(boxBottom, boxSlots[k].y + size->boxH);
  for (std::size_t k = 0; k < row.DragArr.size(); ++k)
    cardsBottom = std::max(cardsBottom, cardSlots[k].y + size->cardH);
  const double cardsTop = boxBottom + (kAreaH - boxBottom - (cardsBottom - kCardBand.y)) / 2;
  const double cardShift = std::max(0.0, cardsTop - kCardBand.y);

  const bool twoLooks = row.placedFrame != book::PlacedFrame::Off;
  const int frames = row.basics.startFrame;
  SymbolBuilder ex(library, symbol, frames);
  // Children are laid out in area coordinates; the exercise's origin stands where its panels open from.
  const double ox = -row.basics.rightOffset.x, oy = -row.basics.rightOffset.y;
  auto X = [&](double areaX) { return areaX - ox; };
  auto Y = [&](double areaY) { return areaY - oy; };

  ex.rect(X(0), Y(0), kAreaW, kAreaH, rgb(0xf4f1e8));
  Placement& title = ex.text(capitalised(unitPartText(row.basics.unitPart)) + " \xc2\xb7 " + kindText(row),
                             X(16), Y(12), 400, 28, 22, rgb(0x203050));
  title.text.bold = true;
  std::string how = instructions(row);
  if (row.basics.question > 0) how += " Click Question to hear the question.";
  ex.wrapped(how, X(16), Y(48), 364, 18, 23, rgb(0x303030));

  for (std::size_t k = 0; k < targets.size(); ++k) {
    std::string name = book::targetName(targets[k]);
    SymbolBuilder box(library, symbol + "_" + name, 1);
    box.rect(0, 0, size->boxW, size->boxH, rgb(0xffffff));
    box.frameRect(0, 0, size->boxW, size->boxH, rgb(0x6a7a90), 2);
    box.text("box " + std::to_string(targets[k]), 4, size->boxH - size->font - 6, size->boxW - 8,
             size->font + 4, size->font, rgb(0x304060), 1, 0, {}, TextDef::Align::Right);
    ex.clip(name, box.def().name, X(boxSlots[k].x), Y(boxSlots[k].y));
  }

  for (std::size_t i = 0; i < row.DragArr.size(); ++i) {
    int number = row.DragArr[i];
    std::string name = book::itemName(number);
    SymbolBuilder card(library, symbol + "_" + name, twoLooks ? 2 : 1);
    card.stopOnAll();
    const double w = size->cardW, h = size->cardH;
    card.roundRect(0, 0, w, h, 8, rgb(0x3b7dd8), 1, 1);
    if (twoLooks) card.roundRect(0, 0, w, h, 8, rgb(0x2e9e5b), 2, 2);
    std::string label = "card " + std::to_string(number) + "\n" + cardTarget(row, i);
    if (row.mode == DragMode::targetTable) {
      card.text(label, 2, 2, w - 4, h - 4, size->font, rgb(0xffffff), 1, 0, "inPut", TextDef::Align::Center);
    } else {
      card.text(label, 2, 2, w - 4, h - 4, size->font, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
    }
    // Cards wait in number order, whatever order the exercise searches them in.
    std::size_t slot =
        std::count_if(row.DragArr.begin(), row.DragArr.end(), [&](int n) { return n < number; });
    ex.clip(name, card.def().name, X(cardSlots[slot].x), Y(cardSlots[slot].y + cardShift));
  }

  ex.clip("againBtn", "DragAgainButton", X(990), Y(36));
  ex.clip("checkBtn", "DragCheckButton", X(1130), Y(36));
  if (row.basics.question > 0) {
    ex.clip("read0", "DragQuestionButton", X(840), Y(36));
    sounds.add(book::questionFile(row.basics.unitPart, row.basics.question),
               capitalised(unitPartText(row.basics.unitPart)) + ", question " +
                   std::to_string(row.basics.question) + ": " + instructions(row));
  }
  placeExercise(library, symbol, kAreaX + ox, kAreaY + oy);
}

}  // namespace

void addDragExerciseArt(Library& library, SoundList& sounds) {
  addButtons(library);
  for (const DragRow& row : book::dragTable())
    addExercise(library, sounds, row);
}

}  // namespace standin
