/*
 * Turns a Library into JSON text in two stages. writeLibrary first builds an ordered JSON tree,
 * taking each placement through writeItem and, for shapes and texts, on to writeShape or
 * writeText. Then emit walks the finished tree and lays it out as text, so line breaks are decided
 * in one place and the builders deal only with content. The helpers share no changing state; their
 * tables are constant.
 */
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/artwork.h"

namespace platform {

namespace {

// Insertion order is the order of the written fields: a diff between two versions reads well.
using Out = nlohmann::ordered_json;

Out number(double v) {
  // Whole values are written without ".0", as a person would write them.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 9e15) return static_cast<std::int64_t>(v);
  return v;
}

std::string colorText(const Color& c) {
  // Clamping first keeps each channel in 0 to 255, so it always fits two hex digits. 0.5 gives
  // 127.5, which lround takes to 128, written "80".
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  static const char* hex = "0123456789abcdef";
  std::string s = "#";
  int ch[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  // Full alpha is left off: (1, 0.5, 0, 1) gives "#ff8000", while alpha 0.5 gives "#ff800080".
  for (int i = 0; i < (ch[3] == 255 ? 3 : 4); ++i) {
    s += hex[ch[i] >> 4];
    s += hex[ch[i] & 15];
  }
  return s;
}

// Fields equal to their default are left out; the reader puts the same defaults back.
void put(Out& o, const char* key, double v, double dflt) {
  if (v != dflt) o[key] = number(v);
}
void put(Out& o, const char* key, bool v, bool dflt) {
  if (v != dflt) o[key] = v;
}
void put(Out& o, const char* key, const std::optional<Color>& c) {
  // Only an absent colour is left out; a fully transparent one is still written, as "#00000000".
  if (c) o[key] = colorText(*c);
}

Out writeShape(const ShapeDef& s) {
  static const char* types[] = {"rect", "roundRect", "ellipse", "polygon", "polyline"};
  // A default-built ShapeDef supplies the values to compare with, so changing a default in that
  // struct also changes which fields are written here.
  const ShapeDef d;
  Out o = Out::object();
  // The enum value is the index, so the table must follow the order of the enumerators and grow
  // with them.
  o["type"] = types[static_cast<int>(s.kind)];
  put(o, "x", s.x, d.x);
  put(o, "y", s.y, d.y);
  put(o, "w", s.w, d.w);
  put(o, "h", s.h, d.h);
  put(o, "radius", s.radius, d.radius);
  if (!s.points.empty()) {
    Out pts = Out::array();
    for (const Point& p : s.points)
      pts.push_back(Out::array({number(p.x), number(p.y)}));
    o["points"] = std::move(pts);
  }
  put(o, "fill", s.fill);
  put(o, "stroke", s.stroke);
  put(o, "strokeWidth", s.strokeWidth, d.strokeWidth);
  return o;
}

Out writeText(const TextDef& t) {
  static const char* aligns[] = {"left", "center", "right"};
  const TextDef d;
  Out o = Out::object();
  if (t.text != d.text) o["text"] = t.text;
  put(o, "w", t.w, d.w);
  put(o, "h", t.h, d.h);
  if (t.font != d.font) o["font"] = t.font;
  put(o, "size", t.size, d.size);
  put(o, "bold", t.bold, d.bold);
  if (t.color != d.color) o["color"] = colorText(t.color);
  if (t.align != d.align) o["align"] = aligns[static_cast<int>(t.align)];
  put(o, "multiline", t.multiline, d.multiline);
  put(o, "input", t.input, d.input);
  put(o, "selectable", t.selectable, d.selectable);
  if (t.maxChars != d.maxChars) o["maxChars"] = t.maxChars;
  put(o, "background", t.background);
  put(o, "border", t.border);
  return o;
}

Out writeItem(const Placement& p) {
  static const char* kinds[] = {"clip", "shape", "text", "picture"};
  Out o = Out::object();
  // Indexed by enum value, like the type names in writeShape.
  o["kind"] = kinds[static_cast<int>(p.kind)];
  if (!p.name.empty()) o["name"] = p.name;
  if (p.kind == Placement::Kind::Clip) o["symbol"] = p.symbol;
  o["frames"] = Out::array({p.firstFrame, p.lastFrame});
  const Placing d;
  // One key on the span's first frame with nothing moved is what the reader assumes without keys.
  bool plain = p.keys.size() == 1 && p.keys[0].frame == p.firstFrame && p.keys[0].placing == d;
  Out keys = Out::array();
  for (const Keyframe& k : p.keys) {
    Out key = Out::object();
    // The frame is written for every key, even when all its other fields are at their defaults.
    key["frame"] = k.frame;
    put(key, "x", k.placing.x, d.x);
    put(key, "y", k.placing.y, d.y);
    put(key, "scaleX", k.placing.scaleX, d.scaleX);
    put(key, "scaleY", k.placing.scaleY, d.scaleY);
    put(key, "rotation", k.placing.rotation, d.rotation);
    put(key, "alpha", k.placing.alpha, d.alpha);
    put(key, "tween", k.placing.tween, d.tween);
    keys.push_back(std::move(key));
  }
  if (!plain) o["keys"] = std::move(keys);
  put(o, "visible", p.visible, true);
  // The pointed-to definition that matches the kind must be set, since it is dereferenced without
  // a test.
  switch (p.kind) {
    case Placement::Kind::Clip:
      break;
    case Placement::Kind::Shape:
      o["shape"] = writeShape(*p.shape);
      break;
    case Placement::Kind::Text:
      o["text"] = writeText(*p.text);
      break;
    case Placement::Kind::Picture: {
      Out pic = Out::object();
      pic["file"] = p.picture->file;
      put(pic, "w", p.picture->w, 0);
      put(pic, "h", p.picture->h, 0);
      o["picture"] = std::move(pic);
      break;
    }
  }
  return o;
}

std::string scalar(const Out& v) {
  // Text that isn't valid UTF-8 gets replacement characters instead of making dump throw; valid
  // non-ASCII text stays unescaped.
  return v.dump(-1, ' ', false, Out::error_handler_t::replace);
}

// Containers of containers are laid out one member a line down to the items; an item, a key, the
// stage and a list of labels or stops stay on one line each.
void emit(std::string& out, const Out& v, int depth) {
  if (!v.is_structured()) {
    out += scalar(v);
    return;
  }
  // Depth counts from the document: 0 document, 1 symbols, 2 one symbol, 3 its items, 4 a single
  // item, which therefore stays on one line. Empty containers don't count as nested, so a symbol
  // with no labels, stops or items also fits on one line.
  bool nested = depth < 4 &&
                std::any_of(v.begin(), v.end(), [](const Out& c) { return c.is_structured() && !c.empty(); });
  const char* open = v.is_object() ? "{" : "[";
  const char* close = v.is_object() ? "}" : "]";
  if (v.empty()) {
    out += open;
    out += close;
    return;
  }
  // A new line and the indent, appended in place: GCC 12 takes "\n" + std::string(...) for an
  // overlapping copy in a Release build.
  std::string pad;
  // At depth 0 this is a newline and two spaces; for a one-line container it stays empty and the
  // ", " separator does the spacing.
  if (nested) pad.append(1, '\n').append(2 * (depth + 1), ' ');
  out += open;
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += nested ? "," : ", ";
    first = false;
    out += pad;
    // Wrapping the key as a JSON string gives it the same quoting and escaping as any value. Only
    // objects have keys to ask for.
    if (v.is_object()) out.append(scalar(Out(it.key()))).append(": ");
    emit(out, it.value(), depth + 1);
  }
  if (nested) out.append(1, '\n').append(2 * depth, ' ');
  out += close;
}

}  // namespace

std::string writeLibrary(const Library& library) {
  Out doc = Out::object();
  doc["format"] = kArtworkFormat;
  doc["version"] = kArtworkVersion;
  Out stage = Out::object();
  stage["width"] = number(library.stageWidth);
  stage["height"] = number(library.stageHeight);
  stage["frameRate"] = number(library.frameRate);
  stage["background"] = colorText(library.background);
  doc["stage"] = std::move(stage);
  doc["root"] = library.root;
  Out symbols = Out::object();
  for (const auto& [name, def] : library.symbols) {
    Out s = Out::object();
    s["frames"] = def.frameCount;
    if (!def.labels.empty()) {
      // The map is turned round here, from frame to label into label to frame; if two frames share
      // a label, the one visited last is kept.
      Out labels = Out::object();
      for (const auto& [frame, label] : def.labels)
        labels[label] = frame;
      s["labels"] = std::move(labels);
    }
    if (!def.stopFrames.empty())
      s["stops"] = Out(std::vector<int>(def.stopFrames.begin(), def.stopFrames.end()));
    Out items = Out::array();
    for (const Placement& p : def.placements)
      items.push_back(writeItem(p));
    s["items"] = std::move(items);
    symbols[name] = std::move(s);
  }
  doc["symbols"] = std::move(symbols);
  std::string out;
  emit(out, doc, 0);
  out += "\n";
  return out;
}

}  // namespace platform
