/*
 * Builds an artwork library in code. SymbolBuilder writes shapes, texts, pictures and nested clips
 * into one symbol, and its item methods all end in add, which sets the frame range and position.
 * On top of it stand helpers for buttons, speaker icons and spoken controls, which share wrapWords
 * so that measured heights and drawn lines agree. makeStandinLibrary sets the stage and runs each
 * area in turn over one library and one SoundList.
 */
#include "standin/builder.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace standin {

Color rgb(unsigned hex, double alpha) {
  return Color::fromRgb(hex, alpha);
}

// The builder keeps a pointer to the entry stored in the library, not a copy, so the library must
// outlive it and later calls edit the stored symbol directly.
SymbolBuilder::SymbolBuilder(Library& library, std::string name, int frames) {
  SymbolDef def;
  def.name = name;
  def.frameCount = frames;
  def_ = &(library.symbols[name] = std::move(def));
}

// Unlike the public constructor, this keeps the symbol's items and frame count, so a `last` of 0
// in later calls means the last frame of the existing symbol.
SymbolBuilder SymbolBuilder::extend(Library& library, std::string_view name) {
  auto it = library.symbols.find(name);
  // The generator runs in a fixed order; a missing symbol here is a fault of the generator itself.
  if (it == library.symbols.end())
    throw std::logic_error("stand-in: no symbol " + std::string(name) + " to extend");
  return SymbolBuilder(it->second);
}

SymbolBuilder& SymbolBuilder::label(int frame, std::string label) {
  def_->labels[frame] = std::move(label);
  return *this;
}

SymbolBuilder& SymbolBuilder::stopOn(int frame) {
  def_->stopFrames.insert(frame);
  return *this;
}

SymbolBuilder& SymbolBuilder::stopOnAll() {
  for (int f = 1; f <= def_->frameCount; ++f)
    def_->stopFrames.insert(f);
  return *this;
}

// Gives the item a single keyframe at its first frame, so it stays at (x, y) unless the caller
// adds keys. With 5 frames, first 2 and last 0 cover frames 2 to 5. Use the returned reference
// before adding another item, since push_back may move the stored ones.
Placement& SymbolBuilder::add(Placement p, double x, double y, int first, int last) {
  p.firstFrame = first;
  p.lastFrame = last == 0 ? def_->frameCount : last;
  platform::Keyframe key;
  key.frame = first;
  key.placing.x = x;
  key.placing.y = y;
  p.keys = {key};
  def_->placements.push_back(std::move(p));
  return def_->placements.back();
}

namespace {
// Sets only kind and size; each caller then fills in the fill, stroke or points that its shape
// needs.
Placement shapePlacement(platform::ShapeDef::Kind kind, double w, double h) {
  Placement p;
  p.kind = Placement::Kind::Shape;
  p.shape->kind = kind;
  p.shape->w = w;
  p.shape->h = h;
  return p;
}
}  // namespace

Placement& SymbolBuilder::rect(double x, double y, double w, double h, Color fill, int first, int last,
                               std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Rect, w, h);
  p.shape->fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::frameRect(double x, double y, double w, double h, Color stroke, double width,
                                    int first, int last, std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Rect, w, h);
  p.shape->stroke = stroke;
  p.shape->strokeWidth = width;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::roundRect(double x, double y, double w, double h, double radius, Color fill,
                                    int first, int last, std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::RoundRect, w, h);
  p.shape->radius = radius;
  p.shape->fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::ellipse(double x, double y, double w, double h, Color fill, int first, int last,
                                  std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Ellipse, w, h);
  p.shape->fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

// The points are already in the symbol's coordinates, so the item is placed at (0, 0) and its
// width and height stay 0.
Placement& SymbolBuilder::polygon(std::vector<platform::Point> points, Color fill, int first, int last) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Polygon, 0, 0);
  p.shape->points = std::move(points);
  p.shape->fill = fill;
  return add(std::move(p), 0, 0, first, last);
}

Placement& SymbolBuilder::line(std::vector<platform::Point> points, Color stroke, double width, int first,
                               int last) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Polyline, 0, 0);
  p.shape->points = std::move(points);
  p.shape->stroke = stroke;
  p.shape->strokeWidth = width;
  return add(std::move(p), 0, 0, first, last);
}

Placement& SymbolBuilder::text(std::string text, double x, double y, double w, double h, double size,
                               Color color, int first, int last, std::string name,
                               platform::TextDef::Align align) {
  Placement p;
  p.kind = Placement::Kind::Text;
  p.name = std::move(name);
  p.text->text = std::move(text);
  p.text->w = w;
  p.text->h = h;
  p.text->size = size;
  p.text->color = color;
  p.text->align = align;
  // A box counts as multiline only when it is more than two font sizes high: at size 16, a height
  // of 32 is single-line and 40 is multiline.
  p.text->multiline = h > size * 2;
  return add(std::move(p), x, y, first, last);
}

double SymbolBuilder::wrapped(const std::string& words, double x, double y, double w, double size,
                              double lineHeight, Color color, int first, int last) {
  std::vector<std::string> lines = wrapWords(words, w, size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each box is one line high, so that the item never wraps by itself.
    text(lines[i], x, y + static_cast<double>(i) * lineHeight, w, lineHeight, size, color, first, last);
  }
  // Text without words adds no items and returns 0, so a caller stacking blocks can add the result
  // to its y directly.
  return static_cast<double>(lines.size()) * lineHeight;
}

Placement& SymbolBuilder::field(std::string name, double x, double y, double w, double h, double size,
                                int first, int last, bool input, int maxChars) {
  // The field starts empty, and `text` chooses multiline from its height. Only input fields are
  // selectable and get a background and border; output fields show just their text.
  Placement& p = text("", x, y, w, h, size, rgb(0x101010), first, last, std::move(name));
  p.text->input = input;
  p.text->selectable = input;
  p.text->maxChars = maxChars;
  if (input) {
    p.text->background = rgb(0xffffff);
    p.text->border = rgb(0x606060);
  }
  return p;
}

Placement& SymbolBuilder::picture(std::string file, double x, double y, double w, double h, int first,
                                  int last) {
  Placement p;
  p.kind = Placement::Kind::Picture;
  p.picture->file = std::move(file);
  p.picture->w = w;
  p.picture->h = h;
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::clip(std::string name, std::string symbol, double x, double y, int first,
                               int last) {
  Placement p;
  p.kind = Placement::Kind::Clip;
  p.name = std::move(name);
  p.symbol = std::move(symbol);
  return add(std::move(p), x, y, first, last);
}

void makeButton(Library& library, const std::string& symbol, const std::string& caption, double w, double h,
                Color rest, Color lit) {
  SymbolBuilder b(library, symbol, 2);
  b.stopOnAll();
  // Both plates are drawn from -w/2, -h/2 to centre them on the origin, each on its own frame,
  // while the caption spans both. For a 120 by 40 button the corner radius is 10 and the caption
  // size 18; at height 30 the caption shrinks to 13.5.
  b.roundRect(-w / 2, -h / 2, w, h, std::min(w, h) / 4, rest, 1, 1);
  b.roundRect(-w / 2, -h / 2, w, h, std::min(w, h) / 4, lit, 2, 2);
  b.text(caption, -w / 2, -h / 2 + (h - 22) / 2, w, 24, std::min(18.0, h * 0.45), rgb(0xffffff), 1, 0, {},
         platform::TextDef::Align::Center);
}

std::vector<std::string> wrapWords(const std::string& text, double w, double size) {
  // DejaVu Sans, the book's font, averages under half an em a letter over English sentences; 0.55 keeps
  // every line inside its box.
  const std::size_t most = std::max<std::size_t>(1, static_cast<std::size_t>(w / (size * 0.55)));
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string word, line;
  while (in >> word) {
    // The 1 counts the joining space. With a limit of 22, an 18-letter line still takes a 3-letter
    // word but not a 4-letter one. The empty check keeps an overlong first word from pushing a
    // blank line.
    if (!line.empty() && line.size() + 1 + word.size() > most) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The loop pushes a line only when the next word overflows it, so the last one is still pending
  // here; blank text leaves none and returns an empty list.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void speakerIcon(SymbolBuilder& b, double x, double y, double size, Color color, int first, int last) {
  // The shapes are laid out on a 20 by 20 grid and scaled, stroke width included. At size 40 the
  // scale is 2, so grid point (11, 18) lands at (x + 22, y + 36).
  const double s = size / 20;
  auto at = [&](double px, double py) { return platform::Point{x + px * s, y + py * s}; };
  b.polygon({at(2, 7), at(6, 7), at(11, 2), at(11, 18), at(6, 13), at(2, 13)}, color, first, last);
  b.line({at(13.5, 7.5), at(14.8, 10), at(13.5, 12.5)}, color, 1.6 * s, first, last);
  b.line({at(16, 5), at(18, 10), at(16, 15)}, color, 1.6 * s, first, last);
}

// Values follow the member order of SpokenLook: three colours at rest, then three lit. Both looks
// share the same lit colours and differ only at rest.
const SpokenLook kReadLook{rgb(0xe8f1fc), rgb(0x8fb0dc), rgb(0x2f6fc8),
                           rgb(0xffe39a), rgb(0xe0a020), rgb(0xe8731a)};
const SpokenLook kParagraphLook{rgb(0xf6f1e2), rgb(0xd2c6a2), rgb(0x7a8a3a),
                                rgb(0xffe39a), rgb(0xe0a020), rgb(0xe8731a)};

namespace {
constexpr double kSpokenPad = 12;
double badgeSize(double size) {
  return size * 1.9;
}
double lineHeightOf(double size) {
  return size * 1.5;
}
// Takes off the padding on both sides, the badge and a gap of 12 between badge and words. For
// width 400 at size 20 that is 400 - 24 - 38 - 12 = 326. The gap must match the one used to place
// the words in makeSpokenControl.
double spokenTextWidth(double w, double size) {
  return w - 2 * kSpokenPad - badgeSize(size) - 12;
}
}  // namespace

// The badge sets the minimum height. At size 20 one line needs 24 + 38 = 62, while two lines
// outgrow the badge and need 24 + 60 = 84.
double spokenHeight(const std::string& text, double w, double size) {
  double lines = static_cast<double>(wrapWords(text, spokenTextWidth(w, size), size).size());
  return 2 * kSpokenPad + std::max(badgeSize(size), lines * lineHeightOf(size));
}

// Draws into the given h without measuring the text, so h should come from spokenHeight with the
// same text, width and size, or the words may run past the plate.
void makeSpokenControl(Library& library, const std::string& symbol, const std::string& text, double w,
                       double h, double size, const SpokenLook& look) {
  SymbolBuilder b(library, symbol, 2);
  b.stopOnAll();
  const double d = badgeSize(size);
  for (int f = 1; f <= 2; ++f) {
    // The stroke is set through the reference before the ellipse is added, because adding an item
    // may move the plate.
    Placement& plate = b.roundRect(0, 0, w, h, 12, f == 1 ? look.plate : look.litPlate, f, f);
    plate.shape->stroke = f == 1 ? look.border : look.litBorder;
    plate.shape->strokeWidth = 2;
    b.ellipse(kSpokenPad, kSpokenPad, d, d, f == 1 ? look.badge : look.litBadge, f, f);
  }
  // The icon takes 60 percent of the badge with a 20 percent margin on each side, which centres
  // it. It is added after both plates and badges, and it spans both frames.
  speakerIcon(b, kSpokenPad + d * 0.2, kSpokenPad + d * 0.2, d * 0.6, rgb(0xffffff));
  const double lines = static_cast<double>(wrapWords(text, spokenTextWidth(w, size), size).size());
  // The words stand level with the badge when they are one line, else from the top.
  const double textY = kSpokenPad + std::max(0.0, (d - lines * lineHeightOf(size)) / 2);
  b.wrapped(text, kSpokenPad + d + 12, textY, spokenTextWidth(w, size), size, lineHeightOf(size),
            rgb(0x1e2430));
}

void SoundList::add(std::string path, std::string text) {
  // Adding a path again replaces its earlier text, so each path has one entry.
  entries_[std::move(path)] = std::move(text);
}

// Lines come out sorted by path, whatever the order of adding. Nothing is escaped, so paths and
// texts must contain no tab or newline.
std::string SoundList::tsv() const {
  std::string out;
  for (const auto& [path, text] : entries_)
    out += path + '\t' + text + '\n';
  return out;
}

Library makeStandinLibrary(SoundList& sounds) {
  Library library;
  library.stageWidth = 1280;
  library.stageHeight = 800;
  library.frameRate = 24;
  library.background = rgb(0xf4f1e8);
  library.root = "AppShell";
  // The order matters: an area that extends a symbol must run after the one that makes it, or
  // extend throws. Making a symbol again under the same name would also discard what earlier areas
  // had put on it.
  addShellArt(library, sounds);
  addNavigationArt(library, sounds);
  addPageArt(library, sounds);
  addChoiceExerciseArt(library, sounds);
  addDragExerciseArt(library, sounds);
  addLineExerciseArt(library, sounds);
  return library;
}

}  // namespace standin
