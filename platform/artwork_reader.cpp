// Reads the artwork file and checks it whole before anything is made from it: a fault is a message
// that names the symbol, the item and the field, never a half-made library.
//
// The text is read as a stream of JSON events that fill the library as they come: no document tree is
// built, and the file itself is read through a small buffer, so that the only memory the read leaves
// behind is the library's own. The items, the stage and a symbol's labels and stops are held one at a
// time as a small flat record of their values while they are checked, in the order the checks expect.
#include <fcntl.h>
#include <unistd.h>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

#include "platform/artwork.h"
#include "platform/files.h"

namespace platform {

namespace {

// Raised inside the reader only; the reader turns it into the load result's message.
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

enum class Type : std::uint8_t { Null, Flag, Number, String, Array, Object };

const char* describe(Type t) {
  switch (t) {
    case Type::Null:
      return "null";
    case Type::Flag:
      return "true or false";
    case Type::Number:
      return "a number";
    case Type::String:
      return "a string";
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "nothing";
}

// One JSON value held whole while it is checked, as a flat list of nodes in document order: a
// container's members follow it, and each node knows where its own members end. Cleared and reused
// for the next value, so it holds at most one item at a time.
class Tape {
 public:
  struct Node {
    Type type;
    bool flag;                       // Type::Flag
    std::uint32_t end;               // the index after this node's members
    std::uint32_t count;             // members of an array or object
    std::uint32_t key, keyLength;    // in chars_: the member's name in its object
    std::uint32_t text, textLength;  // in chars_: a string, or a number as written
  };

  void clear() {
    nodes_.clear();
    chars_.clear();
    open_.clear();
    pendingKey_ = {0, 0};
  }
  bool done() const { return !nodes_.empty() && open_.empty(); }

  void key(std::string_view k) { pendingKey_ = {store(k), static_cast<std::uint32_t>(k.size())}; }
  void scalar(Type type, std::string_view text, bool flag = false) {
    Node& n = add(type);
    n.flag = flag;
    n.text = store(text);
    n.textLength = static_cast<std::uint32_t>(text.size());
    n.end = static_cast<std::uint32_t>(nodes_.size());
  }
  void open(Type type) {
    add(type);
    open_.push_back(static_cast<std::uint32_t>(nodes_.size() - 1));
  }
  void close() {
    nodes_[open_.back()].end = static_cast<std::uint32_t>(nodes_.size());
    open_.pop_back();
  }

  const Node& node(std::uint32_t i) const { return nodes_[i]; }
  std::string_view chars(std::uint32_t at, std::uint32_t length) const {
    return std::string_view(chars_).substr(at, length);
  }

 private:
  Node& add(Type type) {
    if (!open_.empty()) ++nodes_[open_.back()].count;
    Node n{type, false, 0, 0, pendingKey_.first, pendingKey_.second, 0, 0};
    pendingKey_ = {0, 0};
    nodes_.push_back(n);
    return nodes_.back();
  }
  std::uint32_t store(std::string_view s) {
    auto at = static_cast<std::uint32_t>(chars_.size());
    chars_.append(s);
    return at;
  }

  std::vector<Node> nodes_;
  std::string chars_;
  std::vector<std::uint32_t> open_;
  std::pair<std::uint32_t, std::uint32_t> pendingKey_{0, 0};
};

// A node of a tape, read as a JSON value.
class Value {
 public:
  Value(const Tape& tape, std::uint32_t index) : tape_(&tape), index_(index) {}

  Type type() const { return node().type; }
  bool is(Type t) const { return node().type == t; }
  std::size_t size() const { return node().count; }
  std::string_view key() const { return tape_->chars(node().key, node().keyLength); }
  // A string's text, or a number as it is written.
  std::string_view text() const { return tape_->chars(node().text, node().textLength); }
  bool flag() const { return node().flag; }
  const Tape& tape() const { return *tape_; }

  class Iterator {
   public:
    Iterator(const Tape& tape, std::uint32_t index) : tape_(&tape), index_(index) {}
    Value operator*() const { return Value(*tape_, index_); }
    Iterator& operator++() {
      index_ = tape_->node(index_).end;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }
    std::uint32_t index() const { return index_; }

   private:
    const Tape* tape_;
    std::uint32_t index_;
  };
  Iterator begin() const { return Iterator(*tape_, index_ + 1); }
  Iterator end() const { return Iterator(*tape_, node().end); }

  // The member `n` of an array (which must have it).
  Value operator[](std::size_t n) const {
    Iterator it = begin();
    for (; n > 0; --n)
      ++it;
    return *it;
  }
  std::optional<Value> find(std::string_view name) const {
    for (Value v : *this) {
      if (sameKey(v.key(), name)) return v;
    }
    return std::nullopt;
  }
  // Most field names differ in length or first letter: tested before the whole name.
  static bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
  }

 private:
  const Tape::Node& node() const { return tape_->node(index_); }
  const Tape* tape_;
  std::uint32_t index_;
};

// A field's name as a message writes it ("keys[2].x"), put together only when a message is written.
struct Name {
  std::string_view head;
  std::int64_t index = -1;  // written "[index]" after head
  std::string_view mid, tail;

  Name(const char* s) : head(s) {}
  Name(std::string_view s) : head(s) {}
  Name(const std::string& s) : head(s) {}
  Name(std::string_view h, std::int64_t i, std::string_view m = {}) : head(h), index(i), mid(m) {}
  // This name with `key` after it: a prefix and a member's name.
  Name with(std::string_view key) const {
    Name n = *this;
    n.tail = key;
    return n;
  }
  bool empty() const { return head.empty() && index < 0 && mid.empty() && tail.empty(); }
  std::string str() const {
    std::string s(head);
    if (index >= 0) {
      s += '[';
      s += std::to_string(index);
      s += ']';
    }
    s += mid;
    s += tail;
    return s;
  }
};

// The members of one object found in the one pass that checks their names, by their place in the list
// of names known there.
class Fields {
 public:
  Fields(const Tape& tape, std::span<const std::string_view> known) : tape_(&tape), known_(known) {}
  std::optional<Value> operator[](std::size_t slot) const {
    if (!at_[slot]) return std::nullopt;
    return Value(*tape_, at_[slot] - 1);
  }
  std::string_view name(std::size_t slot) const { return known_[slot]; }
  void set(std::size_t slot, std::uint32_t node) { at_[slot] = node + 1; }

 private:
  const Tape* tape_;
  std::span<const std::string_view> known_;
  std::array<std::uint32_t, 16> at_{};  // a member's node + 1; 0 when it is absent
};

// The names known in each object, in the order of their slots.
constexpr std::string_view kStageFields[] = {"width", "height", "frameRate", "background"};
constexpr std::string_view kClipFields[] = {"kind", "name", "frames", "keys", "visible", "symbol"};
constexpr std::string_view kShapeItemFields[] = {"kind", "name", "frames", "keys", "visible", "shape"};
constexpr std::string_view kTextItemFields[] = {"kind", "name", "frames", "keys", "visible", "text"};
constexpr std::string_view kPictureItemFields[] = {"kind", "name", "frames", "keys", "visible", "picture"};
enum ItemField : std::uint8_t { kItemKind, kItemName, kItemFrames, kItemKeys, kItemVisible, kItemOwn };
constexpr std::string_view kKeyFields[] = {"frame",  "x",        "y",     "scaleX",
                                           "scaleY", "rotation", "alpha", "tween"};
enum KeyField : std::uint8_t {
  kKeyFrame,
  kKeyX,
  kKeyY,
  kKeyScaleX,
  kKeyScaleY,
  kKeyRotation,
  kKeyAlpha,
  kKeyTween
};
constexpr std::string_view kShapeFields[] = {"type",   "x",      "y",    "w",      "h",
                                             "radius", "points", "fill", "stroke", "strokeWidth"};
enum ShapeField : std::uint8_t {
  kShapeType,
  kShapeX,
  kShapeY,
  kShapeW,
  kShapeH,
  kShapeRadius,
  kShapePoints,
  kShapeFill,
  kShapeStroke,
  kShapeStrokeWidth
};
constexpr std::string_view kTextFields[] = {"text",       "w",        "h",          "font",      "size",
                                            "bold",       "color",    "align",      "multiline", "input",
                                            "selectable", "maxChars", "background", "border"};
enum TextField : std::uint8_t {
  kTextText,
  kTextW,
  kTextH,
  kTextFont,
  kTextSize,
  kTextBold,
  kTextColor,
  kTextAlign,
  kTextMultiline,
  kTextInput,
  kTextSelectable,
  kTextMaxChars,
  kTextBackground,
  kTextBorder
};
constexpr std::string_view kPictureFields[] = {"file", "w", "h"};
enum PictureField : std::uint8_t { kPictureFile, kPictureW, kPictureH };
enum StageField : std::uint8_t { kStageWidth, kStageHeight, kStageFrameRate, kStageBackground };

// What one clip of a symbol makes: how deep its clips nest (1 for a clip that holds none) and the most
// items below it on any one frame, counting the items of the clips it holds on their fullest frames.
struct ClipSize {
  int depth = 1;
  std::uint64_t items = 0;
};

// The frame count of a symbol whose "frames" field comes after its items: the checks against it wait
// for the end of the symbol.
constexpr int kFramesNotYetRead = INT_MAX;

// Turns the events of the JSON text into the library, checking each value as it is complete. Where in
// the document it is, for messages: the symbol, the item (its index in the symbol's item list and its
// instance name), and the field below that.
class Reader {
 public:
  explicit Reader(std::string baseDir) { lib_.baseDir = std::move(baseDir); }

  // The events, as the JSON reader hands them. After the first fault the rest of the text is still
  // read, so that a text that is not JSON says so first, but nothing more is taken from it.
  bool Null() { return scalar(Type::Null, {}); }
  bool Bool(bool b) { return scalar(Type::Flag, {}, b); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return scalar(Type::Number, {s, n}); }
  bool String(const char* s, rapidjson::SizeType n, bool) { return scalar(Type::String, {s, n}); }
  bool Key(const char* s, rapidjson::SizeType n, bool);
  bool StartObject() { return open(Type::Object); }
  bool StartArray() { return open(Type::Array); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  // Unused with numbers read as text; the JSON reader's handler concept names them.
  bool Int(int) { return true; }
  bool Uint(unsigned) { return true; }
  bool Int64(std::int64_t) { return true; }
  bool Uint64(std::uint64_t) { return true; }
  bool Double(double) { return true; }

  bool failed() const { return fault_.has_value(); }
  // After the whole text was read as JSON: the library, or the first fault.
  Library finish();
  const std::string& fault() const { return *fault_; }

 private:
  // Where the stream of events stands outside the values held whole.
  enum class Level { Start, Document, Symbols, Symbol, Items, End };
  // The fields of the document and of a symbol, for the value that comes next.
  enum class Field { None, Other, Format, Version, Root, Stage, Symbols, Frames, Labels, Stops, Items, Item };

  bool scalar(Type type, std::string_view text, bool flag = false);
  bool open(Type type);
  bool close();
  template <typename F>
  bool guarded(F&& f) {
    if (fault_) return true;
    try {
      f();
    } catch (const Fault& f) {
      fault_ = f.message;
    }
    return true;
  }
  // A value arrives at a level that is not held whole; `type` is what it is.
  void arrive(Type type);
  // The format and the version, checked at the end before anything else; noted even after a fault.
  void noteDocumentField(Field field, Value v);
  // After a fault: the top level of the document is still followed for its format and version.
  void skim(Type type, std::string_view text, bool flag);
  void held(Value v);  // a value held whole is complete
  void startSymbol(std::string_view name);
  void endSymbol();

  [[noreturn]] void fail(const Name& field, const std::string& what) const {
    std::string s = "artwork: ";
    if (inSymbol_) {
      s += "symbol " + inQuotes(symbol_);
      if (item_ >= 0)
        s += ", item " + std::to_string(item_) +
             (itemName_.empty() ? " (unnamed)" : " (" + inQuotes(itemName_) + ")");
      s += ": ";
    }
    if (!field.empty()) {
      s += "field ";
      s += inQuotes(field.str());
      s += ' ';
    }
    throw Fault{s + what};
  }

  std::optional<Value> member(Value obj, std::string_view key) const { return obj.find(key); }
  Value required(Value obj, std::string_view key, const Name& field) const {
    std::optional<Value> v = member(obj, key);
    if (!v) fail(field, "is missing");
    return *v;
  }
  Value required(const Fields& f, std::size_t slot, const Name& prefix) const {
    std::optional<Value> v = f[slot];
    if (!v) fail(prefix.with(f.name(slot)), "is missing");
    return *v;
  }
  // Misspelt fields would otherwise be dropped without a word and the default used in their place; a
  // field given twice would leave which one counts to chance. What is known is found here, once.
  Fields onlyKnown(Value obj, std::span<const std::string_view> known, const Name& prefix) const {
    Fields found(obj.tape(), known);
    std::uint32_t seen = 0;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      Value v = *it;
      std::string_view key = v.key();
      auto at = std::find_if(known.begin(), known.end(),
                             [&](std::string_view k) { return Value::sameKey(k, key); });
      if (at == known.end()) fail(prefix.with(key), "is not a field here");
      auto slot = static_cast<std::size_t>(at - known.begin());
      std::uint32_t bit = 1u << slot;
      if (seen & bit) fail(prefix.with(key), "is given twice");
      seen |= bit;
      found.set(slot, it.index());
    }
    return found;
  }

  Value object(Value v, const Name& field) const {
    if (!v.is(Type::Object)) fail(field, std::string("must be an object, not ") + describe(v.type()));
    return v;
  }
  Value array(Value v, const Name& field) const {
    if (!v.is(Type::Array)) fail(field, std::string("must be an array, not ") + describe(v.type()));
    return v;
  }
  // What a value is, without writing out a value that may be nested deeply.
  static std::string shortly(Value v) {
    if (v.is(Type::Array)) return "an array of " + std::to_string(v.size());
    return describe(v.type());
  }
  double number(Value v, const Name& field) const;
  int whole(Value v, const Name& field) const;
  bool flag(Value v, const Name& field) const {
    if (!v.is(Type::Flag)) fail(field, std::string("must be true or false, not ") + describe(v.type()));
    return v.flag();
  }
  std::string_view text(Value v, const Name& field) const {
    if (!v.is(Type::String)) fail(field, std::string("must be a string, not ") + describe(v.type()));
    return v.text();
  }
  Color color(Value v, const Name& field) const {
    std::string_view s = text(v, field);
    std::optional<Color> c = parseColor(s);
    if (!c) fail(field, "is not a colour \"#rrggbb\" or \"#rrggbbaa\": " + inQuotes(s));
    return *c;
  }

  // Optional fields: the value stays as it is (the struct's default) when the field is absent.
  void optNumber(const Fields& f, std::size_t slot, const Name& prefix, double& out) const {
    if (std::optional<Value> v = f[slot]) out = number(*v, prefix.with(f.name(slot)));
  }
  void optFlag(const Fields& f, std::size_t slot, const Name& prefix, bool& out) const {
    if (std::optional<Value> v = f[slot]) out = flag(*v, prefix.with(f.name(slot)));
  }
  void optColor(const Fields& f, std::size_t slot, const Name& prefix, std::optional<Color>& out) const {
    if (std::optional<Value> v = f[slot]) out = color(*v, prefix.with(f.name(slot)));
  }

  void readStage(Value stage);
  void readLabels(Value labels);
  void readStops(Value stops);
  Placement readItem(Value v);
  void readKeys(std::optional<Value> keys, Placement& p);
  void readShape(Value v, ShapeDef& s) const;
  void readText(Value v, TextDef& t) const;
  void readPicture(Value v, PictureDef& pic) const;
  void checkLateFrames();
  void checkNames(const SymbolDef& symbol);
  // The symbols in the library's order, and for each of their items the symbol that it shows (-1 for
  // an item that is not a clip), found once by name: the checks across symbols look nothing up again.
  struct SymbolGraph {
    std::vector<const SymbolDef*> defs;
    std::vector<std::uint32_t> first;  // a symbol's first item in shows; one more at the end
    std::vector<std::int32_t> shows;
  };
  SymbolGraph checkSymbolsNamed();
  void checkCycles(const SymbolGraph& graph);
  void measure(std::int32_t symbol, const SymbolGraph& graph, std::vector<ClipSize>& sizes);

  Library lib_;
  std::optional<std::string> fault_;
  Tape tape_;
  bool holding_ = false;  // the events go to tape_ until the value is complete
  Level level_ = Level::Start;
  Field next_ = Field::None;  // the field whose value comes next
  // The document's fields seen so far, and a fault of the stage, which the document's own checks come
  // before.
  std::uint32_t docSeen_ = 0;
  std::optional<std::string> format_, formatFault_;
  std::optional<int> version_;
  std::optional<std::string> versionFault_;
  std::optional<std::string> stageFault_;
  int depth_ = 0;                // of the containers open in the text
  Field skimmed_ = Field::None;  // after a fault: the top-level field whose value comes next

  // The symbol being read.
  SymbolDef* def_ = nullptr;
  std::uint32_t symbolSeen_ = 0;
  std::vector<Placement> items_;     // its items, moved into it at its end
  bool framesLate_ = false;          // its labels, stops or items came before its "frames"
  std::vector<int> stopsInOrder_;    // while framesLate_: the stops as written
  std::vector<bool> wholeTimeline_;  // while framesLate_: the items without "frames"

  std::vector<std::pair<std::int64_t, std::int64_t>> changes_;  // reused by measure
  std::vector<std::pair<std::string_view, int>> named_;         // reused by checkNames

  bool inSymbol_ = false;
  std::string symbol_;
  int item_ = -1;
  std::string itemName_;
};

double Reader::number(Value v, const Name& field) const {
  if (!v.is(Type::Number)) fail(field, std::string("must be a number, not ") + describe(v.type()));
  std::string_view s = v.text();
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // Beyond the range of a double: too large is not finite, too small is as good as 0.
  if (ec == std::errc::result_out_of_range) d = std::strtod(std::string(s).c_str(), nullptr);
  if (!std::isfinite(d)) fail(field, "must be a finite number");
  return d;
}

int Reader::whole(Value v, const Name& field) const {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (!v.is(Type::Number)) fail(field, std::string("must be a number, not ") + describe(v.type()));
  std::string_view s = v.text();
  if (s.find_first_of(".eE") == std::string_view::npos) {
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
    bool negative = s.front() == '-';
    if (ec != std::errc() || i > hi || i < lo) fail(field, negative ? "is out of range" : "is too large");
    return static_cast<int>(i);
  }
  // A file that writes every number with a fraction is met half way: 2.0 is a whole number.
  double d = number(v, field);
  if (d != std::floor(d)) fail(field, "must be a whole number, not " + std::string(s));
  if (d < lo || d > hi) fail(field, "is out of range");
  return static_cast<int>(d);
}

void Reader::noteDocumentField(Field field, Value v) {
  try {
    if (field == Field::Format)
      format_ = std::string(text(v, "format"));
    else
      version_ = whole(v, "version");
  } catch (const Fault& f) {
    (field == Field::Format ? formatFault_ : versionFault_) = f.message;
  }
}

void Reader::skim(Type type, std::string_view text, bool flag) {
  if (depth_ != 1 || skimmed_ == Field::None) return;
  Field field = skimmed_;
  skimmed_ = Field::None;
  if (field != Field::Format && field != Field::Version) return;
  inSymbol_ = false;  // the fields of the document, wherever the fault was
  tape_.clear();
  if (type == Type::Object || type == Type::Array) {
    tape_.open(type);
    tape_.close();
  } else {
    tape_.scalar(type, text, flag);
  }
  noteDocumentField(field, Value(tape_, 0));
}

bool Reader::scalar(Type type, std::string_view text, bool flag) {
  if (fault_) skim(type, text, flag);
  return guarded([&] {
    if (!holding_) {
      arrive(type);
      tape_.clear();
    }
    tape_.scalar(type, text, flag);
    if (tape_.done()) {
      holding_ = false;
      held(Value(tape_, 0));
    }
  });
}

bool Reader::open(Type type) {
  if (fault_) skim(type, {}, false);
  ++depth_;
  return guarded([&] {
    if (!holding_) {
      arrive(type);
      if (!holding_) return;  // a level that is read as a stream
      tape_.clear();
    }
    tape_.open(type);
  });
}

bool Reader::close() {
  --depth_;
  return guarded([&] {
    if (holding_) {
      tape_.close();
      if (tape_.done()) {
        holding_ = false;
        held(Value(tape_, 0));
      }
      return;
    }
    switch (level_) {
      case Level::Document:
        level_ = Level::End;
        break;
      case Level::Symbols:
        level_ = Level::Document;
        break;
      case Level::Symbol:
        endSymbol();
        level_ = Level::Symbols;
        break;
      case Level::Items:
        level_ = Level::Symbol;
        break;
      default:
        break;
    }
  });
}

bool Reader::Key(const char* s, rapidjson::SizeType n, bool) {
  std::string_view key(s, n);
  if (fault_ && depth_ == 1) {
    const std::string_view known[] = {"format", "version", "stage", "root", "symbols"};
    for (std::uint32_t i = 0; i < 5; ++i) {
      if (key == known[i]) docSeen_ |= 1u << i;
    }
    skimmed_ = key == "format" ? Field::Format : key == "version" ? Field::Version : Field::Other;
  }
  return guarded([&] {
    if (holding_) {
      tape_.key(key);
      return;
    }
    // The fields of a level read as a stream, each at most once.
    auto field = [&](std::initializer_list<std::pair<std::string_view, Field>> known, std::uint32_t& seen) {
      std::uint32_t bit = 1;
      for (const auto& [name, f] : known) {
        if (name == key) {
          if (seen & bit) fail(std::string(key), "is given twice");
          seen |= bit;
          next_ = f;
          return;
        }
        bit <<= 1;
      }
      fail(std::string(key), "is not a field here");
    };
    switch (level_) {
      case Level::Document:
        field({{"format", Field::Format},
               {"version", Field::Version},
               {"stage", Field::Stage},
               {"root", Field::Root},
               {"symbols", Field::Symbols}},
              docSeen_);
        break;
      case Level::Symbols:
        startSymbol(key);
        break;
      case Level::Symbol:
        field({{"frames", Field::Frames},
               {"labels", Field::Labels},
               {"stops", Field::Stops},
               {"items", Field::Items}},
              symbolSeen_);
        break;
      default:
        break;
    }
  });
}

void Reader::arrive(Type type) {
  switch (level_) {
    case Level::Start:
      if (type != Type::Object)
        fail("", std::string("the document must be an object, not ") + describe(type));
      level_ = Level::Document;
      return;
    case Level::Document:
      if (next_ == Field::Symbols) {
        if (type != Type::Object) fail("symbols", std::string("must be an object, not ") + describe(type));
        level_ = Level::Symbols;
        return;
      }
      break;
    case Level::Symbols:
      if (type != Type::Object) fail("", std::string("must be an object, not ") + describe(type));
      level_ = Level::Symbol;
      return;
    case Level::Symbol:
      if (def_->frameCount == kFramesNotYetRead && next_ != Field::Frames) framesLate_ = true;
      if (next_ == Field::Items) {
        if (type != Type::Array) fail("items", std::string("must be an array, not ") + describe(type));
        level_ = Level::Items;
        return;
      }
      break;
    case Level::Items:
      next_ = Field::Item;
      break;
    case Level::End:
      break;
  }
  holding_ = true;
}

void Reader::held(Value v) {
  switch (next_) {
    case Field::Format:
    case Field::Version:
      noteDocumentField(next_, v);
      break;
    case Field::Root:
      lib_.root = std::string(text(v, "root"));
      break;
    case Field::Stage:
      try {
        readStage(v);
      } catch (const Fault& f) {
        stageFault_ = f.message;
      }
      break;
    case Field::Frames:
      def_->frameCount = whole(v, "frames");
      if (def_->frameCount < 1) fail("frames", "must be 1 or more");
      break;
    case Field::Labels:
      readLabels(v);
      break;
    case Field::Stops:
      readStops(v);
      break;
    case Field::Item:
      item_ = static_cast<int>(items_.size());
      itemName_.clear();
      items_.push_back(readItem(v));
      item_ = -1;
      itemName_.clear();
      break;
    default:
      break;
  }
}

void Reader::readStage(Value stage) {
  object(stage, "stage");
  const Name at("stage.");
  Fields f = onlyKnown(stage, kStageFields, at);
  lib_.stageWidth = number(required(f, kStageWidth, at), "stage.width");
  if (lib_.stageWidth <= 0) fail("stage.width", "must be above 0");
  lib_.stageHeight = number(required(f, kStageHeight, at), "stage.height");
  if (lib_.stageHeight <= 0) fail("stage.height", "must be above 0");
  optNumber(f, kStageFrameRate, at, lib_.frameRate);
  if (lib_.frameRate < 1 || lib_.frameRate > 240) fail("stage.frameRate", "must be from 1 to 240");
  if (std::optional<Value> v = f[kStageBackground]) lib_.background = color(*v, "stage.background");
}

void Reader::startSymbol(std::string_view name) {
  inSymbol_ = true;
  symbol_ = name;
  item_ = -1;
  itemName_.clear();
  auto [at, fresh] = lib_.symbols.try_emplace(std::string(name));
  if (!fresh) {
    inSymbol_ = false;
    fail("symbols." + std::string(name), "is given twice");
  }
  def_ = &at->second;
  def_->name = name;
  def_->frameCount = kFramesNotYetRead;
  symbolSeen_ = 0;
  items_.clear();
  framesLate_ = false;
  stopsInOrder_.clear();
  wholeTimeline_.clear();
}

void Reader::readLabels(Value labels) {
  object(labels, "labels");
  std::set<std::string_view> names;
  const int frames = def_->frameCount;
  for (Value v : labels) {
    const Name field = Name("labels.").with(v.key());
    if (!names.insert(v.key()).second) fail(field, "is given twice");
    int frame = whole(v, field);
    if (frame < 1 || frame > frames)
      fail(field,
           "is on frame " + std::to_string(frame) + ", outside the frames 1.." + std::to_string(frames));
    auto [at, fresh] = def_->labels.emplace(frame, std::string(v.key()));
    if (!fresh)
      fail(field, "is on frame " + std::to_string(frame) + ", which has the label " + inQuotes(at->second));
  }
}

void Reader::readStops(Value stops) {
  array(stops, "stops");
  const int frames = def_->frameCount;
  std::size_t i = 0;
  for (Value v : stops) {
    const Name field("stops", static_cast<std::int64_t>(i++));
    int frame = whole(v, field);
    if (frame < 1 || frame > frames)
      fail(field, "is frame " + std::to_string(frame) + ", outside the frames 1.." + std::to_string(frames));
    def_->stopFrames.insert(frame);
    if (framesLate_) stopsInOrder_.push_back(frame);
  }
}

Placement Reader::readItem(Value v) {
  Placement p;
  if (!v.is(Type::Object)) fail("", std::string("must be an object, not ") + describe(v.type()));
  // The name first, so that every later message can show it.
  if (std::optional<Value> n = member(v, "name")) p.name = text(*n, "name");
  itemName_ = p.name;
  std::string_view kind = text(required(v, "kind", "kind"), "kind");
  const Name none("");
  std::optional<Fields> found;
  if (kind == "clip") {
    p.kind = Placement::Kind::Clip;
    found = onlyKnown(v, kClipFields, none);
    // Whether it names a symbol is known once every symbol is read.
    p.symbol = text(required(*found, kItemOwn, none), "symbol");
  } else if (kind == "shape") {
    p.kind = Placement::Kind::Shape;
    found = onlyKnown(v, kShapeItemFields, none);
    readShape(required(*found, kItemOwn, none), *p.shape);
  } else if (kind == "text") {
    p.kind = Placement::Kind::Text;
    found = onlyKnown(v, kTextItemFields, none);
    if (std::optional<Value> t = (*found)[kItemOwn]) readText(*t, *p.text);
  } else if (kind == "picture") {
    p.kind = Placement::Kind::Picture;
    found = onlyKnown(v, kPictureItemFields, none);
    readPicture(required(*found, kItemOwn, none), *p.picture);
  } else {
    fail("kind", "is " + inQuotes(kind) + "; known kinds are \"clip\", \"shape\", \"text\", \"picture\"");
  }
  const Fields& fields = *found;

  const int frames = def_->frameCount;
  p.firstFrame = 1;
  p.lastFrame = frames;
  std::optional<Value> f = fields[kItemFrames];
  if (f) {
    if (!f->is(Type::Array) || f->size() != 2) fail("frames", "must be [first, last], not " + shortly(*f));
    Value::Iterator at = f->begin();
    p.firstFrame = whole(*at, "frames[0]");
    p.lastFrame = whole(*++at, "frames[1]");
    if (p.firstFrame > p.lastFrame || p.firstFrame < 1 || p.lastFrame > frames) {
      std::string span = "[" + std::to_string(p.firstFrame) + ", " + std::to_string(p.lastFrame) + "]";
      if (p.firstFrame > p.lastFrame) fail("frames", span + " is reversed");
      fail("frames", span + " lies outside the frames 1.." + std::to_string(frames));
    }
  }
  if (framesLate_) wholeTimeline_.push_back(!f);
  readKeys(fields[kItemKeys], p);
  optFlag(fields, kItemVisible, none, p.visible);
  return p;
}

void Reader::readKeys(std::optional<Value> keys, Placement& p) {
  if (!keys) {
    p.keys = {Keyframe{p.firstFrame, Placing{}}};
    return;
  }
  array(*keys, "keys");
  if (keys->size() == 0)
    fail("keys", "is empty; an item needs a key on its first frame " + std::to_string(p.firstFrame));
  p.keys.reserve(keys->size());
  std::size_t i = 0;
  for (Value k : *keys) {
    const Name prefix("keys", static_cast<std::int64_t>(i), ".");
    object(k, Name("keys", static_cast<std::int64_t>(i)));
    Fields f = onlyKnown(k, kKeyFields, prefix);
    Keyframe key;
    const Name frame = prefix.with("frame");
    key.frame = whole(required(f, kKeyFrame, prefix), frame);
    if (!p.standsOn(key.frame))
      fail(frame, "is " + std::to_string(key.frame) + ", outside the item's frames " +
                      std::to_string(p.firstFrame) + ".." + std::to_string(p.lastFrame));
    if (i == 0 && key.frame != p.firstFrame)
      fail(frame, "is " + std::to_string(key.frame) + "; the first key must be on the item's first frame " +
                      std::to_string(p.firstFrame));
    if (i > 0 && key.frame == p.keys.back().frame)
      fail(frame, "is " + std::to_string(key.frame) + ", a second key on that frame");
    if (i > 0 && key.frame < p.keys.back().frame)
      fail(frame, "is " + std::to_string(key.frame) + ", after a key on frame " +
                      std::to_string(p.keys.back().frame) + "; keys must be in frame order");
    Placing& pl = key.placing;
    optNumber(f, kKeyX, prefix, pl.x);
    optNumber(f, kKeyY, prefix, pl.y);
    optNumber(f, kKeyScaleX, prefix, pl.scaleX);
    optNumber(f, kKeyScaleY, prefix, pl.scaleY);
    optNumber(f, kKeyRotation, prefix, pl.rotation);
    optNumber(f, kKeyAlpha, prefix, pl.alpha);
    optFlag(f, kKeyTween, prefix, pl.tween);
    p.keys.push_back(key);
    ++i;
  }
}

void Reader::readShape(Value v, ShapeDef& s) const {
  object(v, "shape");
  const Name at("shape.");
  Fields f = onlyKnown(v, kShapeFields, at);
  std::string_view type = text(required(f, kShapeType, at), "shape.type");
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
  optNumber(f, kShapeX, at, s.x);
  optNumber(f, kShapeY, at, s.y);
  optNumber(f, kShapeW, at, s.w);
  optNumber(f, kShapeH, at, s.h);
  optNumber(f, kShapeRadius, at, s.radius);
  if (std::optional<Value> pts = f[kShapePoints]) {
    array(*pts, "shape.points");
    s.points.reserve(pts->size());
    std::int64_t i = 0;
    for (Value pt : *pts) {
      if (!pt.is(Type::Array) || pt.size() != 2)
        fail(Name("shape.points", i), "must be [x, y], not " + shortly(pt));
      Value::Iterator c = pt.begin();
      double x = number(*c, Name("shape.points", i, "[0]"));
      double y = number(*++c, Name("shape.points", i, "[1]"));
      s.points.push_back({x, y});
      ++i;
    }
  }
  if (s.kind == ShapeDef::Kind::Polygon && s.points.size() < 3)
    fail("shape.points", "has " + std::to_string(s.points.size()) + " points; a polygon needs 3 or more");
  if (s.kind == ShapeDef::Kind::Polyline && s.points.size() < 2)
    fail("shape.points", "has " + std::to_string(s.points.size()) + " points; a polyline needs 2 or more");
  optColor(f, kShapeFill, at, s.fill);
  optColor(f, kShapeStroke, at, s.stroke);
  optNumber(f, kShapeStrokeWidth, at, s.strokeWidth);
}

void Reader::readText(Value v, TextDef& t) const {
  object(v, "text");
  const Name at("text.");
  Fields f = onlyKnown(v, kTextFields, at);
  if (std::optional<Value> s = f[kTextText]) t.text = text(*s, "text.text");
  optNumber(f, kTextW, at, t.w);
  optNumber(f, kTextH, at, t.h);
  if (std::optional<Value> s = f[kTextFont]) t.font = text(*s, "text.font");
  optNumber(f, kTextSize, at, t.size);
  optFlag(f, kTextBold, at, t.bold);
  if (std::optional<Value> c = f[kTextColor]) t.color = color(*c, "text.color");
  if (std::optional<Value> a = f[kTextAlign]) {
    std::string_view align = text(*a, "text.align");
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
  optFlag(f, kTextMultiline, at, t.multiline);
  optFlag(f, kTextInput, at, t.input);
  optFlag(f, kTextSelectable, at, t.selectable);
  if (std::optional<Value> m = f[kTextMaxChars]) t.maxChars = whole(*m, "text.maxChars");
  optColor(f, kTextBackground, at, t.background);
  optColor(f, kTextBorder, at, t.border);
}

void Reader::readPicture(Value v, PictureDef& pic) const {
  namespace fs = std::filesystem;
  object(v, "picture");
  const Name at("picture.");
  Fields f = onlyKnown(v, kPictureFields, at);
  pic.file = text(required(f, kPictureFile, at), "picture.file");
  optNumber(f, kPictureW, at, pic.w);
  optNumber(f, kPictureH, at, pic.h);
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
  const std::string& base = lib_.baseDir;
  fs::path full = base.empty() ? path : fs::path(base) / path;
  if (!fs::is_regular_file(full, ec))
    fail("picture.file", inQuotes(pic.file) + " does not exist in " + inQuotes(base));
}

void Reader::endSymbol() {
  if (def_->frameCount == kFramesNotYetRead) def_->frameCount = 1;
  if (framesLate_) checkLateFrames();
  def_->placements.reserve(items_.size());
  std::move(items_.begin(), items_.end(), std::back_inserter(def_->placements));
  items_.clear();
  checkNames(*def_);
  def_->frameIndex = FrameIndex(def_->placements);
  inSymbol_ = false;
}

// The checks against the symbol's frames for what came before its "frames" field, with the same
// messages as when it comes first.
void Reader::checkLateFrames() {
  const int frames = def_->frameCount;
  std::string range = "1.." + std::to_string(frames);
  for (const auto& [frame, label] : def_->labels) {
    if (frame > frames)
      fail("labels." + label, "is on frame " + std::to_string(frame) + ", outside the frames " + range);
  }
  for (std::size_t i = 0; i < stopsInOrder_.size(); ++i) {
    if (stopsInOrder_[i] > frames)
      fail("stops[" + std::to_string(i) + "]",
           "is frame " + std::to_string(stopsInOrder_[i]) + ", outside the frames " + range);
  }
  for (std::size_t n = 0; n < items_.size(); ++n) {
    Placement& p = items_[n];
    item_ = static_cast<int>(n);
    itemName_ = p.name;
    if (n < wholeTimeline_.size() && wholeTimeline_[n]) {
      p.lastFrame = frames;
      for (std::size_t i = 0; i < p.keys.size(); ++i) {
        if (p.keys[i].frame > frames)
          fail("keys[" + std::to_string(i) + "].frame", "is " + std::to_string(p.keys[i].frame) +
                                                            ", outside the item's frames 1.." +
                                                            std::to_string(frames));
      }
    } else if (p.lastFrame > frames) {
      fail("frames", "[" + std::to_string(p.firstFrame) + ", " + std::to_string(p.lastFrame) +
                         "] lies outside the frames " + range);
    }
  }
  item_ = -1;
  itemName_.clear();
}

void Reader::checkNames(const SymbolDef& symbol) {
  // The code finds children by name; two of one name on one frame would make the lookup ambiguous.
  // Each name's items in the order of their first frames: one overlaps an earlier one exactly when it
  // begins before the latest end so far.
  // The named items sorted by name, then by first frame, then by place (a reused list, not a map of
  // lists: most names are unique).
  std::vector<std::pair<std::string_view, int>>& named = named_;
  named.clear();
  const auto& all = symbol.placements;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].name.empty()) named.emplace_back(all[i].name, static_cast<int>(i));
  }
  std::sort(named.begin(), named.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if (all[a.second].firstFrame != all[b.second].firstFrame)
      return all[a.second].firstFrame < all[b.second].firstFrame;
    return a.second < b.second;
  });
  int latest = -1;  // the item of this name seen so far that ends last
  for (std::size_t n = 0; n < named.size(); ++n) {
    int i = named[n].second;
    if (n == 0 || named[n].first != named[n - 1].first) latest = -1;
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

Reader::SymbolGraph Reader::checkSymbolsNamed() {
  SymbolGraph graph;
  std::unordered_map<std::string_view, std::int32_t> byName;
  byName.reserve(lib_.symbols.size());
  graph.defs.reserve(lib_.symbols.size());
  std::size_t placements = 0;
  for (const auto& [name, def] : lib_.symbols) {
    byName.emplace(name, static_cast<std::int32_t>(graph.defs.size()));
    graph.defs.push_back(&def);
    placements += def.placements.size();
  }
  graph.first.reserve(graph.defs.size() + 1);
  graph.shows.reserve(placements);
  for (const SymbolDef* def : graph.defs) {
    graph.first.push_back(static_cast<std::uint32_t>(graph.shows.size()));
    for (std::size_t i = 0; i < def->placements.size(); ++i) {
      const Placement& p = def->placements[i];
      if (p.kind != Placement::Kind::Clip) {
        graph.shows.push_back(-1);
        continue;
      }
      auto it = byName.find(p.symbol);
      if (it == byName.end()) {
        inSymbol_ = true;
        symbol_ = def->name;
        item_ = static_cast<int>(i);
        itemName_ = p.name;
        fail("symbol", "names no symbol " + inQuotes(p.symbol));
      }
      graph.shows.push_back(it->second);
    }
  }
  graph.first.push_back(static_cast<std::uint32_t>(graph.shows.size()));
  return graph;
}

void Reader::checkCycles(const SymbolGraph& graph) {
  // A symbol that holds itself on any frame, directly or through others, would be made again inside
  // each copy of itself. Depth first over the clip items, without recursion: long chains are fine. Each
  // symbol is measured once, when everything it holds has been.
  enum class Mark : std::uint8_t { Fresh, Open, Done };
  const std::size_t count = graph.defs.size();
  std::vector<Mark> marks(count, Mark::Fresh);
  std::vector<ClipSize> sizes(count);
  struct Step {
    std::int32_t symbol;
    std::size_t next;
  };
  std::vector<Step> stack;
  for (std::size_t start = 0; start < count; ++start) {
    if (marks[start] != Mark::Fresh) continue;
    stack.assign(1, Step{static_cast<std::int32_t>(start), 0});
    marks[start] = Mark::Open;
    while (!stack.empty()) {
      Step& top = stack.back();
      const SymbolDef& def = *graph.defs[top.symbol];
      if (top.next == def.placements.size()) {
        marks[top.symbol] = Mark::Done;
        measure(top.symbol, graph, sizes);
        stack.pop_back();
        continue;
      }
      std::size_t index = top.next++;
      std::int32_t child = graph.shows[graph.first[top.symbol] + index];
      if (child < 0) continue;
      Mark& mark = marks[child];
      if (mark == Mark::Open) {
        const Placement& p = def.placements[index];
        std::string chain;
        bool on = false;
        for (const Step& s : stack) {
          on = on || s.symbol == child;
          if (on) {
            chain += graph.defs[s.symbol]->name;
            chain += " > ";
          }
        }
        chain += graph.defs[child]->name;
        inSymbol_ = true;
        symbol_ = def.name;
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

void Reader::measure(std::int32_t symbol, const SymbolGraph& graph, std::vector<ClipSize>& sizes) {
  const SymbolDef& def = *graph.defs[symbol];
  const std::int32_t* shows = graph.shows.data() + graph.first[symbol];
  ClipSize size;
  // The items on one frame: each placement adds itself and what a clip of its symbol makes, from its
  // first frame to its last. A sweep over those ends finds the fullest frame without visiting frames.
  // (frame, change in items); on one frame the ends sort before the starts, as they happen.
  std::vector<std::pair<std::int64_t, std::int64_t>>& changes = changes_;
  changes.clear();
  changes.reserve(def.placements.size() * 2);
  for (std::size_t i = 0; i < def.placements.size(); ++i) {
    const Placement& p = def.placements[i];
    std::uint64_t items = 1;
    if (shows[i] >= 0) {
      // Measured already: everything a symbol holds is measured before it.
      const ClipSize& held = sizes[shows[i]];
      items += held.items;
      size.depth = std::max(size.depth, held.depth + 1);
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
  sizes[symbol] = size;
}

Library Reader::finish() {
  // The document's own fields come first, as a reader of the file looks at them: what it is, its
  // version, its stage, then its symbols.
  // A text that is no object has none of them.
  if (level_ == Level::Start && fault_) throw Fault{*fault_};
  inSymbol_ = false;
  if (formatFault_) throw Fault{*formatFault_};
  if (!format_) fail("format", "is missing");
  if (*format_ != kArtworkFormat)
    fail("format", "must be " + inQuotes(kArtworkFormat) + ", not " + inQuotes(*format_));
  if (versionFault_) throw Fault{*versionFault_};
  if (!version_) fail("version", "is missing");
  if (*version_ != kArtworkVersion)
    fail("version", "is " + std::to_string(*version_) + "; this book reads version 1");
  if (stageFault_) throw Fault{*stageFault_};
  if (!(docSeen_ & (1u << 2))) fail("stage", "is missing");
  if (fault_) throw Fault{*fault_};
  if (!(docSeen_ & (1u << 4))) fail("symbols", "is missing");
  if (!(docSeen_ & (1u << 3))) fail("root", "is missing");
  if (!lib_.find(lib_.root)) fail("root", "names no symbol " + inQuotes(lib_.root));
  checkCycles(checkSymbolsNamed());
  return std::move(lib_);
}

// The file read through a small buffer, as the JSON reader's input stream: the text is never held
// whole. A byte 0 inside the text ends it for the JSON reader, which is checked after the read.
class FileStream {
 public:
  using Ch = char;
  explicit FileStream(int fd) : fd_(fd) { fill(); }

  Ch Peek() const { return next_ < end_ ? *next_ : '\0'; }
  Ch Take() {
    if (next_ == end_) return '\0';
    Ch c = *next_++;
    if (next_ == end_) [[unlikely]]
      fill();
    return c;
  }
  std::size_t Tell() const { return before_ + static_cast<std::size_t>(next_ - buffer_); }
  bool atEnd() const { return next_ == end_; }
  const std::string& error() const { return error_; }
  // Output, which the JSON reader asks of in-place parsing only.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  [[gnu::noinline]] void fill() {
    before_ += static_cast<std::size_t>(end_ - buffer_);
    next_ = end_ = buffer_;
    for (;;) {
      ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = std::strerror(errno);
      if (got > 0) end_ = buffer_ + got;
      return;
    }
  }

  int fd_;
  char buffer_[1 << 16];
  char* next_ = buffer_;
  char* end_ = buffer_;
  std::size_t before_ = 0;
  std::string error_;
};

// The message of a text that is not JSON, at a byte counted from 1.
std::string notJson(std::size_t byte, rapidjson::ParseErrorCode code) {
  std::string what = rapidjson::GetParseError_En(code);
  if (!what.empty() && what.back() == '.') what.pop_back();
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  return "artwork: not JSON (at byte " + std::to_string(byte) + "): " + what;
}

// Numbers as written, so that each is converted once and exactly, and a message can show it as the file
// has it; iterative, so that deeply nested text cannot exhaust the stack; UTF-8 checked.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                                 rapidjson::kParseValidateEncodingFlag;

template <typename Stream>
LoadResult read(Stream& stream, const std::string& baseDir, const std::function<bool()>& trailing) {
  LoadResult result;
  try {
    Reader reader(baseDir);
    rapidjson::Reader json;
    rapidjson::ParseResult ok = json.Parse<kParseFlags>(stream, reader);
    if (!ok) {
      result.error = notJson(ok.Offset() + 1, ok.Code());
      return result;
    }
    if (trailing()) {
      result.error = notJson(stream.Tell() + 1, rapidjson::kParseErrorDocumentRootNotSingular);
      return result;
    }
    result.library = std::make_shared<const Library>(reader.finish());
  } catch (const Fault& f) {
    result.error = f.message;
  } catch (const std::exception& e) {
    result.error = std::string("artwork: cannot be read: ") + e.what();
  } catch (...) {
    result.error = "artwork: cannot be read";
  }
  return result;
}

}  // namespace

LoadResult parseLibrary(std::string_view json, const std::string& baseDir) {
  rapidjson::MemoryStream stream(json.data(), json.size());
  return read(stream, baseDir, [&] { return stream.Tell() < json.size(); });
}

LoadResult loadLibraryFile(const std::string& path) {
  namespace fs = std::filesystem;
  LoadResult result;
  try {
    OpenedFile opened = openRegularFile(path);
    if (!opened.isFile()) {
      result.error = "artwork: cannot read " + inQuotes(path) + ": " + opened.error;
      return result;
    }
    fs::path dir = fs::path(path).parent_path();
    auto stream = std::make_unique<FileStream>(opened.file.fd());
    result = read(*stream, dir.empty() ? std::string(".") : dir.string(), [&] { return !stream->atEnd(); });
    if (!stream->error().empty()) {
      result = {};
      result.error = "artwork: cannot read " + inQuotes(path) + ": " + stream->error();
      return result;
    }
    if (!result) result.error += " (in " + inQuotes(path) + ")";
  } catch (const std::exception& e) {
    result = {};
    result.error = "artwork: cannot read " + inQuotes(path) + ": " + e.what();
  }
  return result;
}

}  // namespace platform
