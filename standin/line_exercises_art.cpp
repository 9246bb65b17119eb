// The stand-in of the line exercises: for each row of the line-matching table a clip with its cards in
// a column on the left, their boxes in a column on the right, Check and Again, and (where the row has
// them) the question button and the colouring board. Cards and boxes carry words of the unit's theme
// (standin/exercise_questions.h); nothing names a card's box. Where several cards share a box, each
// card hangs at its own place in a row from one knot, where its line starts, so that every card on a
// box stays in sight.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "exercises/drag/line_table.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"
#include "standin/exercise_questions.h"

namespace standin {

namespace {

using platform::TextDef;

const Color kInk = rgb(0x202020);

// The layout, in the coordinates of the pager page: the sheet at the left, the panels beside it.
constexpr double kBottom = 680;  // centre of the last row
constexpr double kItemW = 190, kItemH = 40;
constexpr double kTargetW = 200, kTargetH = 50;
// Cards that share boxes: a row of tiles right of the knot, in the tray and in every box alike.
constexpr double kKnotX = 62, kTileH = 34, kTileGap = 4, kTilesFrom = 24, kRowH = 50;

// Where the card column and the box column stand; the colouring exercise leaves room on the right.
struct Columns {
  double item, target;
};
Columns columns(const book::LineMatchRow& row) {
  return row.palette ? Columns{150, 400} : Columns{290, 640};
}

std::string part(const book::UnitPart& up) {
  return "unit " + std::to_string(up.unit) + " part " + static_cast<char>(up.part - 'a' + 'A');
}

std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

constexpr const char* kColourNames[] = {"purple", "orange", "green", "dark red", "yellow", "blue", "pink"};

std::string name(const char* stem, int k) {
  return stem + std::to_string(k);
}

// How many targets the exercise has: drop0 up to the highest number that DropArr names.
int targetCount(const book::LineMatchRow& row) {
  int n = 0;
  for (int t : row.dropArr)
    n = std::max(n, t + 1);
  return n;
}

// Cards that may share a box hang from knots.
bool sharesBoxes(const book::LineMatchRow& row) {
  return !row.exclusiveTargets && !row.palette;
}

const WordSheet& wordsOf(const book::LineMatchRow& row) {
  const WordSheet* w = wordSheet(row.symbol);
  if (!w || int(w->cards.size()) != row.items || int(w->boxes.size()) != targetCount(row))
    throw std::logic_error("stand-in: the words of " + std::string(row.symbol) + " do not fit its cards");
  return *w;
}

// What a card says: its words, or that it goes anywhere.
std::string itemCaption(const book::LineMatchRow& row, int k) {
  if (static_cast<std::size_t>(k) >= row.judgedCount()) return "any box";
  return wordsOf(row).cards[k];
}

double rowY(int index, int count, double top) {
  if (count <= 1) return (top + kBottom) / 2;
  double step = std::min(64.0, (kBottom - top) / (count - 1));
  return top + step * index;
}

// An item: a box with its caption; the origin is its centre, where its line starts and ends.
void makeItem(Library& library, const std::string& symbol, const std::string& caption, unsigned fill) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  b.roundRect(-kItemW / 2, -kItemH / 2, kItemW, kItemH, 10, rgb(fill));
  b.text(caption, -kItemW / 2, -13, kItemW, 26, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

void makeTarget(Library& library, const std::string& symbol, const std::string& caption, double h) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  b.roundRect(-kTargetW / 2, -h / 2, kTargetW, h, 12, rgb(0xe8eef8));
  b.frameRect(-kTargetW / 2, -h / 2, kTargetW, h, rgb(0x5b6f96), 2);
  b.text(caption, -kTargetW / 2, h / 2 - 25, kTargetW, 24, 18, rgb(0x34456a), 1, 0, {},
         TextDef::Align::Center);
}

// The tiles of a row of cards that share boxes: as wide as the row allows.
double tileW(const book::LineMatchRow& row) {
  return std::min(120.0, std::floor(600.0 / row.items) - kTileGap);
}

// A card that may share its box: a knot at the origin, where its line starts and ends, and its tile at
// its own place in the row.
void makeHangingItem(Library& library, const std::string& symbol, const std::string& caption, int k,
                     double w) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  b.ellipse(-7, -7, 14, 14, rgb(0x3d4a66));
  const double x = kTilesFrom + k * (w + kTileGap);
  b.roundRect(x, -kTileH / 2, w, kTileH, 8, rgb(palette::kCard));
  b.text(caption, x, -12, w, 24, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

// A box that cards share: its knot at the origin, its frame right of the knot around the row of tiles,
// its words after them.
void makeSharedTarget(Library& library, const std::string& symbol, const std::string& caption,
                      double tilesW) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  const double left = 14, w = 830 - kKnotX - left;
  b.roundRect(left, -kRowH / 2, w, kRowH, 10, rgb(0xe8eef8));
  b.frameRect(left, -kRowH / 2, w, kRowH, rgb(0x5b6f96), 2);
  b.ellipse(-5, -5, 10, 10, rgb(0x5b6f96));
  const double textX = kTilesFrom + tilesW + 8;
  const auto lines = wrapWords(caption, w + left - textX - 8, 18);
  b.wrapped(caption, textX, -double(lines.size()) * 11, w + left - textX - 8, 18, 22, rgb(0x34456a));
}

// The question button: a resting look, then an animation that ends back at rest.
void makeReadButton(Library& library) {
  constexpr int kFrames = 12;
  SymbolBuilder b(library, "LineReadButton", kFrames);
  b.stopOn(1).stopOn(kFrames);
  for (int f = 1; f <= kFrames; ++f) {
    double grow = f == 1 || f == kFrames ? 0 : 6 * (f % 4);
    b.ellipse(-50 - grow, -50 - grow, 100 + 2 * grow, 100 + 2 * grow,
              rgb(f == 1 || f == kFrames ? palette::kQuestion : palette::kLit), f, f);
  }
  b.text("Question", -50, -13, 100, 26, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

// A colour button of the board: a square of its colour over its name.
void makeColourButton(Library& library, int k) {
  SymbolBuilder b(library, name("PaintColour", k), 1);
  b.stopOnAll();
  b.roundRect(-22, -22, 44, 44, 8, rgb(book::kPaintColors[k]));
  b.frameRect(-22, -22, 44, 44, rgb(0x303030), 1);
  b.text(kColourNames[k], -42, 24, 84, 24, 18, kInk, 1, 0, {}, TextDef::Align::Center);
}

// A board: a little picture of several colours, drawn partly see-through, so that a flat tint shows
// clearly and its own transparency can be seen to stay.
void makeBoard(Library& library, int k) {
  SymbolBuilder b(library, name("PaintBoardArt", k), 1);
  b.stopOnAll();
  b.rect(0, 0, 110, 95, rgb(0xc8b89a, 0.75));
  // The sun is a clip of its own, so that a click on it falls on a child of the board.
  b.clip("sun", "PaintBoardSun", 30 + 8 * (k % 3), 30);
  b.polygon({{60, 85}, {100, 85}, {80, 45.0 - 4 * k}}, rgb(0x2a8a3a, 0.75));
}

void makeBoardSun(Library& library) {
  SymbolBuilder b(library, "PaintBoardSun", 1);
  b.stopOnAll();
  b.ellipse(-20, -20, 40, 40, rgb(0x2f6fd0, 0.75));
}

void addExercise(Library& library, const book::LineMatchRow& row) {
  const std::string symbol(row.symbol);
  const double ox = layout::kPanelX - row.basics.rightOffset.x,
               oy = layout::kPanelY - row.basics.rightOffset.y;
  auto X = [&](double px) { return px - ox; };
  auto Y = [&](double py) { return py - oy; };
  const Columns col = columns(row);
  const WordSheet& words = wordsOf(row);
  const int frames = row.basics.startFrame;
  // A clip that starts on frame 2 plays through frame 1 to get there.
  SymbolBuilder b(library, symbol, frames);
  b.stopOn(frames);

  // The lowest children, beneath the line layers.
  using layout::kSheetBottom, layout::kSheetLeft, layout::kSheetRight, layout::kSheetTop;
  b.roundRect(X(kSheetLeft), Y(kSheetTop), kSheetRight - kSheetLeft, kSheetBottom - kSheetTop, 14,
              rgb(palette::kSheet));
  Placement& title =
      b.text(capitalised(part(row.basics.unitPart)) + " \xc2\xb7 Lines", X(50), Y(88), 780, 28, 22, kInk);
  title.text->bold = true;
  std::string how = "Drag each card onto its box: a line follows it from where it started. ";
  if (sharesBoxes(row)) how += "Several cards may share a box. ";
  how += "Then click Check.";
  if (row.palette) how += " Colour the pictures: click a colour, then a picture.";
  if (row.basics.question) how += " Click Question to hear the question.";
  constexpr double textW = 780;
  std::vector<std::string> askLines = wrapWords(words.ask, textW, 22), howLines = wrapWords(how, textW, 18);
  b.wrapped(words.ask, X(50), Y(122), textW, 22, 28, rgb(0x8a3a00));
  const double howTop = 122 + 28.0 * askLines.size() + 4;
  if (row.layerDepth > 3) {
    // Two more children beneath the lines, before the instruction: a rule and a margin.
    b.rect(X(50), Y(howTop - 3), 780, 2, rgb(0xe0d8c0));
    b.rect(X(kSheetLeft), Y(kSheetBottom - 16), kSheetRight - kSheetLeft, 10, rgb(0xf0ecdf));
  }
  b.text(how, X(50), Y(howTop), textW, 23.0 * howLines.size(), 18, rgb(0x404040));
  const double top = howTop + 23.0 * howLines.size() + 36;

  // Targets, then items, so that an item passes over the targets while it is dragged.
  const int targets = targetCount(row);
  const std::string ownTarget = "LineTarget_" + symbol + "_";
  if (sharesBoxes(row)) {
    // The tray of cards on top, the boxes in rows below it, every knot in one column.
    const double w = tileW(row), tilesW = row.items * (w + kTileGap);
    const double trayY = top;
    for (int t = 0; t < targets; ++t) {
      std::string targetSymbol = ownTarget + std::to_string(t);
      makeSharedTarget(library, targetSymbol, words.boxes[t], tilesW);
      b.clip(name("drop", t), targetSymbol, X(kKnotX), Y(trayY + 40 + kRowH / 2 + t * (kRowH + 14)), 1,
             frames);
    }
    for (int k = 0; k < row.items; ++k) {
      std::string itemSymbol = "LineItem_" + symbol + "_" + std::to_string(k);
      makeHangingItem(library, itemSymbol, itemCaption(row, k), k, w);
      b.clip(name("drag", k), itemSymbol, X(kKnotX), Y(trayY), 1, frames);
    }
  } else {
    for (int t = 0; t < targets; ++t) {
      double y = rowY(t, row.items, top);
      std::string targetSymbol = ownTarget + std::to_string(t);
      if (row.symbol == "InputExecopy17_249" && t < 5) {
        targetSymbol = "drop_s1b";
        b.text(words.boxes[t], X(col.target + kTargetW / 2 + 8), Y(y - 12), 90, 24, 18, kInk);
      } else {
        const bool anyCard = static_cast<std::size_t>(t) >= row.judgedCount();
        makeTarget(library, targetSymbol, anyCard ? "spare box" : words.boxes[t], kTargetH);
      }
      b.clip(name("drop", t), targetSymbol, X(col.target), Y(y), 1, frames);
    }
    for (int k = 0; k < row.items; ++k) {
      double y = rowY(k, row.items, top);
      std::string itemSymbol = "LineItem_" + symbol + "_" + std::to_string(k);
      if (row.symbol == "InputExecopy17_249" && k < 5) {
        itemSymbol = "drag_s1b";
        b.text(itemCaption(row, k), X(col.item - kItemW / 2 - 138), Y(y - 12), 130, 24, 18, kInk, 1, frames,
               {}, TextDef::Align::Right);
      } else {
        makeItem(library, itemSymbol, itemCaption(row, k), palette::kCard);
      }
      b.clip(name("drag", k), itemSymbol, X(col.item), Y(y), 1, frames);
    }
  }

  b.clip("checkBtn", "LineCheckButton", X(layout::kCheckX), Y(layout::kButtonsY), 1, frames);
  b.clip("againBtn", "LineAgainButton", X(layout::kAgainX), Y(layout::kButtonsY), 1, frames);
  if (row.basics.question)
    b.clip("read0", "LineReadButton", X(layout::kQuestionX), Y(layout::kQuestionY), 1, frames);
  if (row.palette) {
    // Colour buttons in two rows, wide apart, so that each name stands clear under its square; the
    // pictures below them.
    for (int k = 0; k < static_cast<int>(std::size(book::kPaintColors)); ++k)
      b.clip(name("btn", k), name("PaintColour", k), X(556 + 86 * (k % 4)), Y(top + 22 + 80 * (k / 4)), 1,
             frames);
    for (int k = 0; k < book::kPaintBoards; ++k)
      b.clip(name("paintBoard", k), name("PaintBoardArt", k), X(516 + 112 * (k % 3)),
             Y(top + 176 + 112 * (k / 3)), 1, frames);
  }
  placeExercise(library, symbol, ox, oy);
}

}  // namespace

void addLineExerciseArt(Library& library, SoundList& sounds) {
  makeButton(library, "LineCheckButton", "Check", layout::kButtonW, layout::kButtonH, rgb(palette::kCheck),
             rgb(palette::kLit));
  makeButton(library, "LineAgainButton", "Again", layout::kButtonW, layout::kButtonH, rgb(palette::kAgain),
             rgb(palette::kLit));
  makeReadButton(library);
  // One look for several cards and boxes: labels beside them in the exercise tell them apart.
  makeItem(library, "drag_s1b", "card", palette::kCard);
  makeTarget(library, "drop_s1b", "", kTargetH);
  for (int k = 0; k < static_cast<int>(std::size(book::kPaintColors)); ++k)
    makeColourButton(library, k);
  makeBoardSun(library);
  for (int k = 0; k < book::kPaintBoards; ++k)
    makeBoard(library, k);

  for (const book::LineMatchRow& row : book::lineMatchTable()) {
    addExercise(library, row);
    if (row.basics.question) {
      std::string how =
          "Drag each card onto its box: a line follows it from where it started. Then click Check.";
      sounds.add(row.questionFile(), std::string(wordsOf(row).ask) + " " + how);
    }
  }
  sounds.add(book::kLineStartSound, "Match each card with its box.");
}

}  // namespace standin
