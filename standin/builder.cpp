#include "standin/builder.h"

#include <stdexcept>

namespace standin {

Color rgb(unsigned hex, double alpha) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

SymbolBuilder::SymbolBuilder(Library& library, std::string name, int frames) : library_(&library) {
  SymbolDef def;
  def.name = name;
  def.frameCount = frames;
  def_ = &(library.symbols[name] = std::move(def));
}

SymbolBuilder SymbolBuilder::extend(Library& library, std::string_view name) {
  auto it = library.symbols.find(name);
  // The generator runs in a fixed order; a missing symbol here is a fault of the generator itself.
  if (it == library.symbols.end())
    throw std::logic_error("stand-in: no symbol " + std::string(name) + " to extend");
  return SymbolBuilder(library, it->second);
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
Placement shapePlacement(platform::ShapeDef::Kind kind, double w, double h) {
  Placement p;
  p.kind = Placement::Kind::Shape;
  p.shape.kind = kind;
  p.shape.w = w;
  p.shape.h = h;
  return p;
}
}  // namespace

Placement& SymbolBuilder::rect(double x, double y, double w, double h, Color fill, int first, int last,
                               std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Rect, w, h);
  p.shape.fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::frameRect(double x, double y, double w, double h, Color stroke, double width,
                                    int first, int last, std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Rect, w, h);
  p.shape.stroke = stroke;
  p.shape.strokeWidth = width;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::roundRect(double x, double y, double w, double h, double radius, Color fill,
                                    int first, int last, std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::RoundRect, w, h);
  p.shape.radius = radius;
  p.shape.fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::ellipse(double x, double y, double w, double h, Color fill, int first, int last,
                                  std::string name) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Ellipse, w, h);
  p.shape.fill = fill;
  p.name = std::move(name);
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::polygon(std::vector<platform::Point> points, Color fill, int first, int last) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Polygon, 0, 0);
  p.shape.points = std::move(points);
  p.shape.fill = fill;
  return add(std::move(p), 0, 0, first, last);
}

Placement& SymbolBuilder::line(std::vector<platform::Point> points, Color stroke, double width, int first,
                               int last) {
  Placement p = shapePlacement(platform::ShapeDef::Kind::Polyline, 0, 0);
  p.shape.points = std::move(points);
  p.shape.stroke = stroke;
  p.shape.strokeWidth = width;
  return add(std::move(p), 0, 0, first, last);
}

Placement& SymbolBuilder::text(std::string text, double x, double y, double w, double h, double size,
                               Color color, int first, int last, std::string name,
                               platform::TextDef::Align align) {
  Placement p;
  p.kind = Placement::Kind::Text;
  p.name = std::move(name);
  p.text.text = std::move(text);
  p.text.w = w;
  p.text.h = h;
  p.text.size = size;
  p.text.color = color;
  p.text.align = align;
  p.text.multiline = h > size * 2;
  return add(std::move(p), x, y, first, last);
}

Placement& SymbolBuilder::field(std::string name, double x, double y, double w, double h, double size,
                                int first, int last, bool input, int maxChars) {
  Placement& p = text("", x, y, w, h, size, rgb(0x101010), first, last, std::move(name));
  p.text.input = input;
  p.text.selectable = input;
  p.text.maxChars = maxChars;
  if (input) {
    p.text.background = rgb(0xffffff);
    p.text.border = rgb(0x606060);
  }
  return p;
}

Placement& SymbolBuilder::picture(std::string file, double x, double y, double w, double h, int first,
                                  int last) {
  Placement p;
  p.kind = Placement::Kind::Picture;
  p.picture.file = std::move(file);
  p.picture.w = w;
  p.picture.h = h;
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
  b.roundRect(-w / 2, -h / 2, w, h, std::min(w, h) / 4, rest, 1, 1);
  b.roundRect(-w / 2, -h / 2, w, h, std::min(w, h) / 4, lit, 2, 2);
  b.text(caption, -w / 2, -h / 2 + (h - 22) / 2, w, 24, std::min(18.0, h * 0.45), rgb(0xffffff), 1, 0, {},
         platform::TextDef::Align::Center);
}

void SoundList::add(std::string path, std::string text) {
  entries_[std::move(path)] = std::move(text);
}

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
  addShellArt(library, sounds);
  addNavigationArt(library, sounds);
  addPageArt(library, sounds);
  addChoiceExerciseArt(library, sounds);
  addDragExerciseArt(library, sounds);
  addLineExerciseArt(library, sounds);
  return library;
}

}  // namespace standin
