// The stand-in of the line exercises: for each row of the line-matching table a clip with its items in
// a column on the left, their targets in a column on the right, Check and Again, and (where the row has
// them) the question button and the colouring board. Every item says which target it goes to, so that a
// person can solve each exercise from the screen.
#include <algorithm>
#include <string>

#include "exercises/drag/line_table.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

namespace {

using platform::TextDef;

const Color kInk = rgb(0x202020);

// The layout, in the coordinates of the pager page. A panel of the stand-in is 380 by 220; each exercise
// is placed so that its panels land on the left strip, over the title and the instructions.
constexpr double kPanelLeft = 38, kPanelTop = 103;
constexpr double kTop = 112, kBottom = 640;  // centres of the first and last rows
constexpr double kItemW = 190, kItemH = 40;
constexpr double kTargetW = 200, kTargetH = 50;
constexpr double kSharedTargetH = 110;
constexpr double kReadX = 150, kReadY = 440;
constexpr double kCheckX = 1170, kCheckY = 600, kAgainY = 670;

// Where the item column and the target column stand; the colouring exercise leaves room on the right.
struct Columns {
  double item, target;
};
Columns columns(const book::LineMatchRow& row) {
  return row.palette ? Columns{500, 760} : Columns{600, 980};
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

// What the item's own label says: where it goes to be right.
std::string itemCaption(const book::LineMatchRow& row, int k) {
  std::vector<int> right =
      static_cast<std::size_t>(k) < row.judgedCount() ? row.acceptedTargets(k) : std::vector<int>{};
  if (right.empty()) return name("card ", k) + " \xe2\x86\x92 any box";
  return name("card ", k) + " \xe2\x86\x92 " + name("box ", right.front());
}

std::string targetCaption(const book::LineMatchRow& row, int t) {
  for (std::size_t i = 0; i < row.judgedCount(); ++i) {
    for (int a : row.acceptedTargets(i)) {
      if (a == t) return name("box ", t);
    }
  }
  return name("box ", t) + " (no card)";
}

double rowY(int index, int count) {
  if (count <= 1) return (kTop + kBottom) / 2;
  double step = std::min(64.0, (kBottom - kTop) / (count - 1));
  return kTop + step * index;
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

// The question button: a resting look, then an animation that ends back at rest.
void makeReadButton(Library& library) {
  constexpr int kFrames = 12;
  SymbolBuilder b(library, "LineReadButton", kFrames);
  b.stopOn(1).stopOn(kFrames);
  for (int f = 1; f <= kFrames; ++f) {
    double grow = f == 1 || f == kFrames ? 0 : 6 * (f % 4);
    b.ellipse(-50 - grow, -50 - grow, 100 + 2 * grow, 100 + 2 * grow, rgb(f == 1 ? 0x3b7dd8 : 0xf0a020), f,
              f);
  }
  b.text("Question", -50, -13, 100, 26, 18, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

// A colour button of the board: a square of its colour over its name.
void makeColourButton(Library& library, int k) {
  SymbolBuilder b(library, name("PaintColour", k), 1);
  b.stopOnAll();
  b.roundRect(-22, -22, 44, 44, 8, rgb(book::kPaintColors[k]));
  b.frameRect(-22, -22, 44, 44, rgb(0x303030), 1);
  b.text(kColourNames[k], -44, 24, 88, 24, 18, kInk, 1, 0, {}, TextDef::Align::Center);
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
  const double ox = kPanelLeft - row.basics.rightOffset.x, oy = kPanelTop - row.basics.rightOffset.y;
  auto X = [&](double px) { return px - ox; };
  auto Y = [&](double py) { return py - oy; };
  const Columns col = columns(row);
  const int frames = row.basics.startFrame;
  // A clip that starts on frame 2 plays through frame 1 to get there.
  SymbolBuilder b(library, symbol, frames);
  b.stopOn(frames);

  // The lowest children, beneath the line layers.
  b.roundRect(X(20), Y(84), 1240, 632, 16, rgb(0xfbfaf4));
  Placement& title =
      b.text(capitalised(part(row.basics.unitPart)) + " \xc2\xb7 Lines", X(40), Y(100), 300, 44, 22, kInk);
  title.text.bold = true;
  std::string how = "Drag each card onto the box its label names: a line follows it from where it started. ";
  if (row.judging == book::LineJudging::AcceptedLists && !row.palette)
    how += "Several cards may share a box; some boxes are right for no card. ";
  else if (!row.exclusiveTargets)
    how += "Several cards may share a box. ";
  if (row.line.hiddenFrom >= 0)
    how += "Cards " + std::to_string(row.line.hiddenFrom) + " and on draw no line that shows. ";
  how += "Then click Check.";
  if (row.palette) how += " Colour the pictures: click a colour, then a picture.";
  if (row.basics.question) how += " The round button reads the question.";
  b.text(how, X(40), Y(146), 300, 210, 18, rgb(0x404040));
  if (row.layerDepth > 3) {
    // Three more children beneath the lines: a rule, a margin and a note.
    b.rect(X(40), Y(362), 340, 2, rgb(0xc8c0a8));
    b.rect(X(20), Y(700), 1240, 16, rgb(0xf0ecdf));
    b.text("Boxes 2, 3 and 4 take a card, but no card is right there.", X(40), Y(372), 340, 52, 18,
           rgb(0x6a5a20));
  }

  // Targets, then items, so that an item passes over the targets while it is dragged.
  const int targets = targetCount(row);
  const bool shared = targets < row.items;
  const std::string ownTarget = "LineTarget_" + symbol + "_";
  for (int t = 0; t < targets; ++t) {
    // Shared targets are tall and spread over the column; own targets stand level with their items.
    double y = shared ? kTop + (kBottom - kTop) * (t + 0.5) / targets : rowY(t, row.items);
    std::string targetSymbol = ownTarget + std::to_string(t);
    if (row.symbol == "InputExecopy17_249" && t < 5) {
      targetSymbol = "drop_s1b";
      b.text(name("box ", t), X(col.target + kTargetW / 2 + 8), Y(y - 12), 80, 24, 18, kInk);
    } else {
      makeTarget(library, targetSymbol, targetCaption(row, t), shared ? kSharedTargetH : kTargetH);
    }
    b.clip(name("drop", t), targetSymbol, X(col.target), Y(y), 1, frames);
  }
  for (int k = 0; k < row.items; ++k) {
    double y = rowY(k, row.items);
    std::string itemSymbol = "LineItem_" + symbol + "_" + std::to_string(k);
    if (row.symbol == "InputExecopy17_249" && k < 5) {
      itemSymbol = "drag_s1b";
      b.text(itemCaption(row, k), X(col.item - kItemW / 2 - 168), Y(y - 12), 160, 24, 18, kInk, 1, frames, {},
             TextDef::Align::Right);
    } else {
      makeItem(library, itemSymbol, itemCaption(row, k), row.line.alphaFor(k) > 0 ? 0x3b7dd8 : 0x6b7a99);
    }
    b.clip(name("drag", k), itemSymbol, X(col.item), Y(y), 1, frames);
  }

  b.clip("checkBtn", "LineCheckButton", X(kCheckX), Y(kCheckY), 1, frames);
  b.clip("againBtn", "LineAgainButton", X(kCheckX), Y(kAgainY), 1, frames);
  if (row.basics.question) b.clip("read0", "LineReadButton", X(kReadX), Y(kReadY), 1, frames);
  if (row.palette) {
    // Colour buttons in two rows, wide apart, so that each name stands clear under its square.
    for (int k = 0; k < static_cast<int>(std::size(book::kPaintColors)); ++k)
      b.clip(name("btn", k), name("PaintColour", k), X(912 + 92 * (k % 4)), Y(126 + 76 * (k / 4)), 1, frames);
    for (int k = 0; k < book::kPaintBoards; ++k)
      b.clip(name("paintBoard", k), name("PaintBoardArt", k), X(890 + 126 * (k % 3)), Y(262 + 120 * (k / 3)),
             1, frames);
  }
  placeExercise(library, symbol, ox, oy);
}

}  // namespace

void addLineExerciseArt(Library& library, SoundList& sounds) {
  makeButton(library, "LineCheckButton", "Check", 150, 50);
  makeButton(library, "LineAgainButton", "Again", 150, 50, rgb(0x6b7a99));
  makeReadButton(library);
  // One look for several cards and boxes: labels beside them in the exercise tell them apart.
  makeItem(library, "drag_s1b", "card", 0x3b7dd8);
  makeTarget(library, "drop_s1b", "box", kTargetH);
  for (int k = 0; k < static_cast<int>(std::size(book::kPaintColors)); ++k)
    makeColourButton(library, k);
  makeBoardSun(library);
  for (int k = 0; k < book::kPaintBoards; ++k)
    makeBoard(library, k);

  for (const book::LineMatchRow& row : book::lineMatchTable()) {
    addExercise(library, row);
    if (row.basics.question) {
      sounds.add(row.questionFile(), capitalised(part(row.basics.unitPart)) + ", question " +
                                         std::to_string(row.basics.question) +
                                         ": drag each card onto the box its label names; a line follows "
                                         "it from its start. Then click Check.");
    }
  }
  sounds.add(book::kLineStartSound, "Match each card with its box.");
}

}  // namespace standin
