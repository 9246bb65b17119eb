// Reads the artwork file and checks it whole before anything is made from it: a fault is a message
// that names the symbol, the item and the field, never a half-made library.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/artwork.h"
#include "platform/files.h"

namespace platform {

namespace {

// The document tree lives only while it is read: its nodes are taken from large blocks, one after
// another, and given back all at once with the blocks. A book's artwork makes some hundred thousand
// nodes; one allocation and one free each was a third of the load.
class Arena {
 public:
  void* take(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > left_) {
      std::size_t block = std::max(size, kBlock);
      blocks_.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(block / kAlign));
      next_ = reinterpret_cast<char*>(blocks_.back().get());
      left_ = block;
    }
    void* out = next_;
    next_ += size;
    left_ -= size;
    return out;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// The arena of the document this thread is reading, if any.
thread_local Arena* currentArena = nullptr;

// Makes `arena` the one that document nodes on this thread come from, until the scope ends. Every node
// made inside the scope must be gone before it ends: the tree is a local of the scope.
class ArenaScope {
 public:
  explicit ArenaScope(Arena& arena) : outer_(currentArena) { currentArena = &arena; }
  ~ArenaScope() { currentArena = outer_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena* outer_;
};

// Outside a scope (no arena) it is the ordinary allocator.
template <typename T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>&) {}  // not explicit: the containers convert allocators
  T* allocate(std::size_t n) {
    if (currentArena) return static_cast<T*>(currentArena->take(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (!currentArena) std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const ArenaAllocator<U>&) const {
    return true;
  }
};

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, ArenaAllocator>;

// Raised inside the reader only; parseLibrary turns it into the load result's message.
struct Fault {
  std::string message;
};

// Appended in order: prepending a quote to a temporary string makes the library shift it in place, a
// copy whose bounds the compiler cannot prove apart (-Wrestrict in optimised builds).
std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::binary:
      return "binary data";
    case Json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

// What a value is, without writing out a value that may be nested deeply.
std::string shortly(const Json& v) {
  if (v.is_array()) return "an array of " + std::to_string(v.size());
  return describe(v);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> parseColor(std::string_view s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  double ch[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i] = (hi * 16 + lo) / 255.0;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

// What one clip of a symbol makes: how deep its clips nest (1 for a clip that holds none) and the most
// items below it on any one frame, counting the items of the clips it holds on their fullest frames.
struct ClipSize {
  int depth = 1;
  std::uint64_t items = 0;
};

// Where in the document the reader is, for messages: the symbol, the item (its index in the symbol's
// item list and its instance name), and the field below that.
class Reader {
 public:
  explicit Reader(std::string baseDir) : baseDir_(std::move(baseDir)) {}

  Library library(const Json& doc);

 private:
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    std::string s = "artwork: ";
    if (inSymbol_) {
      s += "symbol " + inQuotes(symbol_);
      if (item_ >= 0)
        s += ", item " + std::to_string(item_) +
             (itemName_.empty() ? " (unnamed)" : " (" + inQuotes(itemName_) + ")");
      s += ": ";
    }
    throw Fault{s + (field.empty() ? "" : "field " + inQuotes(field) + " ") + what};
  }

  // A view, not the literal: the map compares it with every key on the way down without measuring it again.
  const Json* member(const Json& obj, std::string_view key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  const Json& required(const Json& obj, const char* key, const std::string& field) const {
    const Json* v = member(obj, key);
    if (!v) fail(field, "is missing");
    return *v;
  }
  // Misspelt fields would otherwise be dropped without a word and the default used in their place.
  void onlyKnown(const Json& obj, std::initializer_list<std::string_view> known,
                 const std::string& prefix) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        fail(prefix + it.key(), "is not a field here");
    }
  }

  const Json& object(const Json& v, const std::string& field) const {
    if (!v.is_object()) fail(field, "must be an object, not " + describe(v));
    return v;
  }
  const Json& array(const Json& v, const std::string& field) const {
    if (!v.is_array()) fail(field, "must be an array, not " + describe(v));
    return v;
  }
  double number(const Json& v, const std::string& field) const {
    if (!v.is_number()) fail(field, "must be a number, not " + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d)) fail(field, "must be a finite number");
    return d;
  }
  int whole(const Json& v, const std::string& field) const {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(hi)) fail(field, "is too large");
      return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i < lo || i > hi) fail(field, "is out of range");
      return static_cast<int>(i);
    }
    // A file that writes every number with a fraction is met half way: 2.0 is a whole number.
    double d = number(v, field);
    if (d != std::floor(d)) fail(field, "must be a whole number, not " + v.dump());
    if (d < lo || d > hi) fail(field, "is out of range");
    return static_cast<int>(d);
  }
  bool flag(const Json& v, const std::string& field) const {
    if (!v.is_boolean()) fail(field, "must be true or false, not " + describe(v));
    return v.get<bool>();
  }
  std::string text(const Json& v, const std::string& field) const {
    if (!v.is_string()) fail(field, "must be a string, not " + describe(v));
    return v.get<std::string>();
  }
  Color color(const Json& v, const std::string& field) const {
    std::string s = text(v, field);
    std::optional<Color> c = parseColor(s);
    if (!c) fail(field, "is not a colour \"#rrggbb\" or \"#rrggbbaa\": " + inQuotes(s));
    return *c;
  }

  // Optional fields: the value stays as it is (the struct's default) when the field is absent.
  void optNumber(const Json& obj, const char* key, const std::string& prefix, double& out) const {
    if (const Json* v = member(obj, key)) out = number(*v, prefix + key);
  }
  void optFlag(const Json& obj, const char* key, const std::string& prefix, bool& out) const {
    if (const Json* v = member(obj, key)) out = flag(*v, prefix + key);
  }
  void optColor(const Json& obj, const char* key, const std::string& prefix,
                std::optional<Color>& out) const {
    if (const Json* v = member(obj, key)) out = color(*v, prefix + key);
  }

  void readStage(const Json& doc, Library& lib) const;
  SymbolDef readSymbol(const std::string& name, const Json& v);
  Placement readItem(const Json& v, const SymbolDef& symbol);
  void readKeys(const Json& item, Placement& p);
  void readShape(const Json& v, ShapeDef& s) const;
  void readText(const Json& v, TextDef& t) const;
  void readPicture(const Json& v, PictureDef& pic) const;
  void checkNames(const SymbolDef& symbol);
  void checkCycles(const Library& lib);
  void measure(const SymbolDef& def, std::map<std::string_view, ClipSize>& sizes);

  std::string baseDir_;
  const Json* symbolsJson_ = nullptr;
  bool inSymbol_ = false;
  std::string symbol_;
  int item_ = -1;
  std::string itemName_;
};

Library Reader::library(const Json& doc) {
  if (!doc.is_object()) fail("", "the document must be an object, not " + describe(doc));
  onlyKnown(doc, {"format", "version", "stage", "root", "symbols"}, "");
  std::string format = text(required(doc, "format", "format"), "format");
  if (format != kArtworkFormat)
    fail("format", "must be " + inQuotes(kArtworkFormat) + ", not " + inQuotes(format));
  int version = whole(required(doc, "version", "version"), "version");
  if (version != kArtworkVersion)
    fail("version", "is " + std::to_string(version) + "; this book reads version 1");

  Library lib;
  readStage(doc, lib);
  const Json& symbols = object(required(doc, "symbols", "symbols"), "symbols");
  symbolsJson_ = &symbols;
  lib.root = text(required(doc, "root", "root"), "root");
  if (!symbols.contains(lib.root)) fail("root", "names no symbol " + inQuotes(lib.root));

  for (auto it = symbols.begin(); it != symbols.end(); ++it) {
    SymbolDef def = readSymbol(it.key(), it.value());
    lib.symbols.emplace(it.key(), std::move(def));
  }
  checkCycles(lib);
  lib.baseDir = baseDir_;
  return lib;
}

void Reader::readStage(const Json& doc, Library& lib) const {
  const Json& stage = object(required(doc, "stage", "stage"), "stage");
  onlyKnown(stage, {"width", "height", "frameRate", "background"}, "stage.");
  lib.stageWidth = number(required(stage, "width", "stage.width"), "stage.width");
  if (lib.stageWidth <= 0) fail("stage.width", "must be above 0");
  lib.stageHeight = number(required(stage, "height", "stage.height"), "stage.height");
  if (lib.stageHeight <= 0) fail("stage.height", "must be above 0");
  optNumber(stage, "frameRate", "stage.", lib.frameRate);
  if (lib.frameRate < 1 || lib.frameRate > 240) fail("stage.frameRate", "must be from 1 to 240");
  if (const Json* v = member(stage, "background")) lib.background = color(*v, "stage.background");
}

SymbolDef Reader::readSymbol(const std::string& name, const Json& v) {
  inSymbol_ = true;
  symbol_ = name;
  item_ = -1;
  itemName_.clear();
  SymbolDef def;
  def.name = name;
  if (!v.is_object()) fail("", "must be an object, not " + describe(v));
  onlyKnown(v, {"frames", "labels", "stops", "items"}, "");
  if (const Json* f = member(v, "frames")) def.frameCount = whole(*f, "frames");
  if (def.frameCount < 1) fail("frames", "must be 1 or more");
  auto inRange = [&](int frame) { return frame >= 1 && frame <= def.frameCount; };
  std::string range = "1.." + std::to_string(def.frameCount);

  if (const Json* labels = member(v, "labels")) {
    object(*labels, "labels");
    for (auto it = labels->begin(); it != labels->end(); ++it) {
      std::string field = "labels." + it.key();
      int frame = whole(it.value(), field);
      if (!inRange(frame))
        fail(field, "is on frame " + std::to_string(frame) + ", outside the frames " + range);
      auto [at, fresh] = def.labels.emplace(frame, it.key());
      if (!fresh)
        fail(field, "is on frame " + std::to_string(frame) + ", which has the label " + inQuotes(at->second));
    }
  }
  if (const Json* stops = member(v, "stops")) {
    array(*stops, "stops");
    for (std::size_t i = 0; i < stops->size(); ++i) {
      std::string field = "stops[" + std::to_string(i) + "]";
      int frame = whole((*stops)[i], field);
      if (!inRange(frame)) fail(field, "is frame " + std::to_string(frame) + ", outside the frames " + range);
      def.stopFrames.insert(frame);
    }
  }
  if (const Json* items = member(v, "items")) {
    array(*items, "items");
    for (std::size_t i = 0; i < items->size(); ++i) {
      item_ = static_cast<int>(i);
      itemName_.clear();
      def.placements.push_back(readItem((*items)[i], def));
    }
    item_ = -1;
    itemName_.clear();
  }
  checkNames(def);
  def.frameIndex = FrameIndex(def.placements);
  inSymbol_ = false;
  return def;
}

Placement Reader::readItem(const Json& v, const SymbolDef& symbol) {
  Placement p;
  if (!v.is_object()) fail("", "must be an object, not " + describe(v));
  // The name first, so that every later message can show it.
  if (const Json* n = member(v, "name")) p.name = text(*n, "name");
  itemName_ = p.name;
  std::string kind = text(required(v, "kind", "kind"), "kind");
  if (kind == "clip") {
    p.kind = Placement::Kind::Clip;
    onlyKnown(v, {"kind", "name", "frames", "keys", "visible", "symbol"}, "");
    p.symbol = text(required(v, "symbol", "symbol"), "symbol");
    if (!symbolsJson_->contains(p.symbol)) fail("symbol", "names no symbol " + inQuotes(p.symbol));
  } else if (kind == "shape") {
    p.kind = Placement::Kind::Shape;
    onlyKnown(v, {"kind", "name", "frames", "keys", "visible", "shape"}, "");
    readShape(required(v, "shape", "shape"), p.shape);
  } else if (kind == "text") {
    p.kind = Placement::Kind::Text;
    onlyKnown(v, {"kind", "name", "frames", "keys", "visible", "text"}, "");
    if (const Json* t = member(v, "text")) readText(*t, p.text);
  } else if (kind == "picture") {
    p.kind = Placement::Kind::Picture;
    onlyKnown(v, {"kind", "name", "frames", "keys", "visible", "picture"}, "");
    readPicture(required(v, "picture", "picture"), p.picture);
  } else {
    fail("kind", "is " + inQuotes(kind) + "; known kinds are \"clip\", \"shape\", \"text\", \"picture\"");
  }

  p.firstFrame = 1;
  p.lastFrame = symbol.frameCount;
  if (const Json* f = member(v, "frames")) {
    if (!f->is_array() || f->size() != 2) fail("frames", "must be [first, last], not " + shortly(*f));
    p.firstFrame = whole((*f)[0], "frames[0]");
    p.lastFrame = whole((*f)[1], "frames[1]");
    std::string span = "[" + std::to_string(p.firstFrame) + ", " + std::to_string(p.lastFrame) + "]";
    if (p.firstFrame > p.lastFrame) fail("frames", span + " is reversed");
    if (p.firstFrame < 1 || p.lastFrame > symbol.frameCount)
      fail("frames", span + " lies outside the frames 1.." + std::to_string(symbol.frameCount));
  }
  readKeys(v, p);
  optFlag(v, "visible", "", p.visible);
  return p;
}

void Reader::readKeys(const Json& item, Placement& p) {
  const Json* keys = member(item, "keys");
  if (!keys) {
    p.keys = {Keyframe{p.firstFrame, Placing{}}};
    return;
  }
  array(*keys, "keys");
  if (keys->empty())
    fail("keys", "is empty; an item needs a key on its first frame " + std::to_string(p.firstFrame));
  for (std::size_t i = 0; i < keys->size(); ++i) {
    std::string prefix = "keys[" + std::to_string(i) + "].";
    const Json& k = object((*keys)[i], "keys[" + std::to_string(i) + "]");
    onlyKnown(k, {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "tween"}, prefix);
    Keyframe key;
    key.frame = whole(required(k, "frame", prefix + "frame"), prefix + "frame");
    std::string at = std::to_string(key.frame);
    if (!p.standsOn(key.frame))
      fail(prefix + "frame", "is " + at + ", outside the item's frames " + std::to_string(p.firstFrame) +
                                 ".." + std::to_string(p.lastFrame));
    if (i == 0 && key.frame != p.firstFrame)
      fail(prefix + "frame",
           "is " + at + "; the first key must be on the item's first frame " + std::to_string(p.firstFrame));
    if (i > 0 && key.frame == p.keys.back().frame)
      fail(prefix + "frame", "is " + at + ", a second key on that frame");
    if (i > 0 && key.frame < p.keys.back().frame)
      fail(prefix + "frame", "is " + at + ", after a key on frame " + std::to_string(p.keys.back().frame) +
                                 "; keys must be in frame order");
    Placing& pl = key.placing;
    optNumber(k, "x", prefix, pl.x);
    optNumber(k, "y", prefix, pl.y);
    optNumber(k, "scaleX", prefix, pl.scaleX);
    optNumber(k, "scaleY", prefix, pl.scaleY);
    optNumber(k, "rotation", prefix, pl.rotation);
    optNumber(k, "alpha", prefix, pl.alpha);
    optFlag(k, "tween", prefix, pl.tween);
    p.keys.push_back(key);
  }
}

void Reader::readShape(const Json& v, ShapeDef& s) const {
  object(v, "shape");
  onlyKnown(v, {"type", "x", "y", "w", "h", "radius", "points", "fill", "stroke", "strokeWidth"}, "shape.");
  std::string type = text(required(v, "type", "shape.type"), "shape.type");
  if (type == "rect") {
    s.kind = ShapeDef::Kind::Rect;
  } else if (type == "roundRect") {
    s.kind = ShapeDef::Kind::RoundRect;
  } else if (type == "ellipse") {
    s.kind = ShapeDef::Kind::Ellipse;
  } else if (type == "polygon") {
    s.kind = ShapeDef::Kind::Polygon;
  } else if (type == "polyline") {
    s.kind = ShapeDef::Kind::Polyline;
  } else {
    fail("shape.type",
         "is " + inQuotes(type) +
             "; known types are \"rect\", \"roundRect\", \"ellipse\", \"polygon\", \"polyline\"");
  }
  optNumber(v, "x", "shape.", s.x);
  optNumber(v, "y", "shape.", s.y);
  optNumber(v, "w", "shape.", s.w);
  optNumber(v, "h", "shape.", s.h);
  optNumber(v, "radius", "shape.", s.radius);
  if (const Json* pts = member(v, "points")) {
    array(*pts, "shape.points");
    for (std::size_t i = 0; i < pts->size(); ++i) {
      std::string field = "shape.points[" + std::to_string(i) + "]";
      const Json& pt = (*pts)[i];
      if (!pt.is_array() || pt.size() != 2) fail(field, "must be [x, y], not " + shortly(pt));
      s.points.push_back({number(pt[0], field + "[0]"), number(pt[1], field + "[1]")});
    }
  }
  if (s.kind == ShapeDef::Kind::Polygon && s.points.size() < 3)
    fail("shape.points", "has " + std::to_string(s.points.size()) + " points; a polygon needs 3 or more");
  if (s.kind == ShapeDef::Kind::Polyline && s.points.size() < 2)
    fail("shape.points", "has " + std::to_string(s.points.size()) + " points; a polyline needs 2 or more");
  optColor(v, "fill", "shape.", s.fill);
  optColor(v, "stroke", "shape.", s.stroke);
  optNumber(v, "strokeWidth", "shape.", s.strokeWidth);
}

void Reader::readText(const Json& v, TextDef& t) const {
  object(v, "text");
  onlyKnown(v,
            {"text", "w", "h", "font", "size", "bold", "color", "align", "multiline", "input", "selectable",
             "maxChars", "background", "border"},
            "text.");
  if (const Json* s = member(v, "text")) t.text = text(*s, "text.text");
  optNumber(v, "w", "text.", t.w);
  optNumber(v, "h", "text.", t.h);
  if (const Json* s = member(v, "font")) t.font = text(*s, "text.font");
  optNumber(v, "size", "text.", t.size);
  optFlag(v, "bold", "text.", t.bold);
  if (const Json* c = member(v, "color")) t.color = color(*c, "text.color");
  if (const Json* a = member(v, "align")) {
    std::string align = text(*a, "text.align");
    if (align == "left") {
      t.align = TextDef::Align::Left;
    } else if (align == "center") {
      t.align = TextDef::Align::Center;
    } else if (align == "right") {
      t.align = TextDef::Align::Right;
    } else {
      fail("text.align", "is " + inQuotes(align) + "; it must be \"left\", \"center\" or \"right\"");
    }
  }
  optFlag(v, "multiline", "text.", t.multiline);
  optFlag(v, "input", "text.", t.input);
  optFlag(v, "selectable", "text.", t.selectable);
  if (const Json* m = member(v, "maxChars")) t.maxChars = whole(*m, "text.maxChars");
  optColor(v, "background", "text.", t.background);
  optColor(v, "border", "text.", t.border);
}

void Reader::readPicture(const Json& v, PictureDef& pic) const {
  namespace fs = std::filesystem;
  object(v, "picture");
  onlyKnown(v, {"file", "w", "h"}, "picture.");
  pic.file = text(required(v, "file", "picture.file"), "picture.file");
  optNumber(v, "w", "picture.", pic.w);
  optNumber(v, "h", "picture.", pic.h);
  fs::path path(pic.file);
  if (pic.file.empty()) fail("picture.file", "is empty");
  // Content stays inside its own folder: no absolute paths and no way up out of it.
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
    fail("picture.file", inQuotes(pic.file) + " must be relative to the artwork's folder");
  for (const fs::path& part : path) {
    if (part == "..")
      fail("picture.file", inQuotes(pic.file) + " must not reach outside the artwork's folder");
  }
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext != ".svg" && ext != ".png") fail("picture.file", inQuotes(pic.file) + " is neither .svg nor .png");
  std::error_code ec;
  fs::path full = baseDir_.empty() ? path : fs::path(baseDir_) / path;
  if (!fs::is_regular_file(full, ec))
    fail("picture.file", inQuotes(pic.file) + " does not exist in " + inQuotes(baseDir_));
}

void Reader::checkNames(const SymbolDef& symbol) {
  // The code finds children by name; two of one name on one frame would make the lookup ambiguous.
  // Each name's items in the order of their first frames: one overlaps an earlier one exactly when it
  // begins before the latest end so far.
  std::map<std::string_view, std::vector<int>> byName;
  for (std::size_t i = 0; i < symbol.placements.size(); ++i) {
    if (!symbol.placements[i].name.empty()) byName[symbol.placements[i].name].push_back(static_cast<int>(i));
  }
  for (auto& [name, indices] : byName) {
    const auto& all = symbol.placements;
    std::stable_sort(indices.begin(), indices.end(),
                     [&](int a, int b) { return all[a].firstFrame < all[b].firstFrame; });
    int latest = -1;  // the item seen so far that ends last
    for (int i : indices) {
      if (latest >= 0 && all[i].firstFrame <= all[latest].lastFrame) {
        int later = std::max(i, latest), earlier = std::min(i, latest);
        const Placement& p = all[later];
        const Placement& q = all[earlier];
        item_ = later;
        itemName_ = p.name;
        fail("name", "is also the name of item " + std::to_string(earlier) + " on the frames " +
                         std::to_string(std::max(p.firstFrame, q.firstFrame)) + ".." +
                         std::to_string(std::min(p.lastFrame, q.lastFrame)));
      }
      if (latest < 0 || all[i].lastFrame > all[latest].lastFrame) latest = i;
    }
  }
}

void Reader::checkCycles(const Library& lib) {
  // A symbol that holds itself on any frame, directly or through others, would be made again inside
  // each copy of itself. Depth first over the clip items, without recursion: long chains are fine. Each
  // symbol is measured once, when everything it holds has been.
  enum class Mark { Fresh, Open, Done };
  std::map<std::string_view, Mark> marks;
  std::map<std::string_view, ClipSize> sizes;
  struct Step {
    const SymbolDef* def;
    std::size_t next;
  };
  for (const auto& [name, start] : lib.symbols) {
    if (marks[name] != Mark::Fresh) continue;
    std::vector<Step> stack{{&start, 0}};
    marks[name] = Mark::Open;
    while (!stack.empty()) {
      Step& top = stack.back();
      if (top.next == top.def->placements.size()) {
        marks[top.def->name] = Mark::Done;
        measure(*top.def, sizes);
        stack.pop_back();
        continue;
      }
      std::size_t index = top.next++;
      const Placement& p = top.def->placements[index];
      if (p.kind != Placement::Kind::Clip) continue;
      const SymbolDef* child = lib.find(p.symbol);
      if (!child) continue;
      Mark& mark = marks[child->name];
      if (mark == Mark::Open) {
        std::string chain;
        bool on = false;
        for (const Step& s : stack) {
          on = on || s.def == child;
          if (on) chain += s.def->name + " > ";
        }
        chain += child->name;
        inSymbol_ = true;
        symbol_ = top.def->name;
        item_ = static_cast<int>(index);
        itemName_ = p.name;
        fail("symbol",
             "names " + inQuotes(p.symbol) + ", which makes a symbol contain itself (" + chain + ")");
      }
      if (mark == Mark::Fresh) {
        mark = Mark::Open;
        stack.push_back({child, 0});
      }
    }
  }
}

void Reader::measure(const SymbolDef& def, std::map<std::string_view, ClipSize>& sizes) {
  ClipSize size;
  // The items on one frame: each placement adds itself and what a clip of its symbol makes, from its
  // first frame to its last. A sweep over those ends finds the fullest frame without visiting frames.
  // (frame, change in items); on one frame the ends sort before the starts, as they happen.
  std::vector<std::pair<std::int64_t, std::int64_t>> changes;
  changes.reserve(def.placements.size() * 2);
  for (const Placement& p : def.placements) {
    std::uint64_t items = 1;
    if (p.kind == Placement::Kind::Clip) {
      if (auto it = sizes.find(p.symbol); it != sizes.end()) {
        items += it->second.items;
        size.depth = std::max(size.depth, it->second.depth + 1);
      }
    }
    // Bounded by the limit on each held clip, so the sums below stay far inside 64 bits.
    auto n = static_cast<std::int64_t>(items);
    changes.emplace_back(p.firstFrame, n);
    changes.emplace_back(std::int64_t{p.lastFrame} + 1, -n);
  }
  std::sort(changes.begin(), changes.end());
  std::int64_t now = 0, most = 0;
  for (const auto& [frame, change] : changes) {
    now += change;
    most = std::max(most, now);
  }
  size.items = static_cast<std::uint64_t>(most);
  inSymbol_ = true;
  symbol_ = def.name;
  item_ = -1;
  itemName_.clear();
  if (size.depth > kDeepestNesting)
    fail("", "holds clips nested " + std::to_string(size.depth) + " levels deep; this book builds at most " +
                 std::to_string(kDeepestNesting));
  if (size.items > kMostItemsInOneClip)
    fail("", "makes " + std::to_string(size.items) +
                 " items on one frame of one clip; this book makes at most " +
                 std::to_string(kMostItemsInOneClip));
  inSymbol_ = false;
  sizes[def.name] = size;
}

}  // namespace

LoadResult parseLibrary(std::string_view json, const std::string& baseDir) {
  LoadResult result;
  Arena arena;
  ArenaScope scope(arena);
  try {
    Json doc;
    try {
      doc = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& e) {
      std::string what = e.what();
      // The library's own prefix ("[json.exception.parse_error.101] ") says nothing to a reader.
      if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
      result.error = "artwork: not JSON (at byte " + std::to_string(e.byte) + "): " + what;
      return result;
    }
    Reader reader(baseDir);
    result.library = std::make_shared<const Library>(reader.library(doc));
  } catch (const Fault& f) {
    result.error = f.message;
  } catch (const std::exception& e) {
    result.error = std::string("artwork: cannot be read: ") + e.what();
  } catch (...) {
    result.error = "artwork: cannot be read";
  }
  return result;
}

LoadResult loadLibraryFile(const std::string& path) {
  namespace fs = std::filesystem;
  LoadResult result;
  try {
    FileText file = readRegularFile(path, std::numeric_limits<std::size_t>::max() / 2);
    if (!file.text) {
      result.error = "artwork: cannot read " + inQuotes(path) + ": " + file.error;
      return result;
    }
    fs::path dir = fs::path(path).parent_path();
    result = parseLibrary(*file.text, dir.empty() ? std::string(".") : dir.string());
    if (!result) result.error += " (in " + inQuotes(path) + ")";
  } catch (const std::exception& e) {
    result = {};
    result.error = "artwork: cannot read " + inQuotes(path) + ": " + e.what();
  }
  return result;
}

}  // namespace platform
