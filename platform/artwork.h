#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/artwork_index.h"
#include "platform/geometry.h"

// The artwork: an immutable library of symbol definitions loaded once at start and shared by every
// instance made from it. Showing a frame instantiates fresh display items from these definitions.
namespace platform {

struct ShapeDef {
  enum class Kind { Rect, RoundRect, Ellipse, Polygon, Polyline };
  Kind kind = Kind::Rect;
  // Rect, RoundRect and Ellipse use the box; Polygon and Polyline the points.
  double x = 0, y = 0, w = 0, h = 0;
  double radius = 0;  // RoundRect
  std::vector<Point> points;
  std::optional<Color> fill;
  std::optional<Color> stroke;
  double strokeWidth = 1;
  friend bool operator==(const ShapeDef&, const ShapeDef&) = default;
};

struct TextDef {
  enum class Align { Left, Center, Right };
  std::string text;
  double w = 100, h = 20;  // the field's box, from the item's origin
  std::string font = "DejaVu Sans";
  double size = 16;
  bool bold = false;
  Color color{0, 0, 0, 1};
  Align align = Align::Left;
  bool multiline = false;
  // A field that the pupil can type into; otherwise the text is static.
  bool input = false;
  bool selectable = false;
  int maxChars = 0;  // 0: no limit
  std::optional<Color> background;
  std::optional<Color> border;
  friend bool operator==(const TextDef&, const TextDef&) = default;
};

struct PictureDef {
  std::string file;     // relative to the artwork file's folder; .svg or .png
  double w = 0, h = 0;  // drawn size; 0 takes the picture's own size
  friend bool operator==(const PictureDef&, const PictureDef&) = default;
};

// The data of one kind of item, held apart from the item so that each item pays only for its own
// kind. A value: copied and compared by what it holds. Empty, it reads as the kind's defaults; the
// first write through it fills it.
template <typename T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(T value) : held_(std::make_unique<T>(std::move(value))) {}  // NOLINT: a value converts
  Boxed(const Boxed& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) held_ = other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  const T& operator*() const { return held_ ? *held_ : defaults(); }
  const T* operator->() const { return &**this; }
  T& operator*() {
    if (!held_) held_ = std::make_unique<T>();
    return *held_;
  }
  T* operator->() { return &**this; }
  friend bool operator==(const Boxed& a, const Boxed& b) { return *a == *b; }

 private:
  static const T& defaults() {
    static const T d;
    return d;
  }
  std::unique_ptr<T> held_;
};

// Where a placed item stands on one frame, in its parent's coordinates.
struct Placing {
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  // When set, the item moves evenly from this key to the next one.
  bool tween = false;
  friend bool operator==(const Placing&, const Placing&) = default;
};

struct Keyframe {
  int frame = 1;
  Placing placing;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// One entry of a symbol's display list: an item that stands on the frames first..last. Across that span
// it is one and the same item.
struct Placement {
  enum class Kind : std::uint8_t { Clip, Shape, Text, Picture };
  Kind kind = Kind::Clip;
  bool visible = true;
  int firstFrame = 1;
  int lastFrame = 1;
  std::string name;            // instance name; may be empty
  std::string symbol;          // Kind::Clip: the symbol it instantiates
  std::vector<Keyframe> keys;  // at least one, sorted by frame, the first at firstFrame
  // Only the box of the item's kind is filled.
  Boxed<ShapeDef> shape;
  Boxed<TextDef> text;
  Boxed<PictureDef> picture;

  bool standsOn(int frame) const { return frame >= firstFrame && frame <= lastFrame; }
  // The placing on `frame` (which must be within the span).
  Placing placingAt(int frame) const;
  // The index of the key in force on `frame`: the last one at or before it (0 before the first).
  std::size_t keyAt(int frame) const;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct SymbolDef {
  std::string name;
  int frameCount = 1;
  std::map<int, std::string> labels;  // frame -> label
  // Frames on which a playing clip stops by itself when it arrives there.
  std::set<int> stopFrames;
  // The display list, bottom to top.
  std::vector<Placement> placements;
  // Built by the reader; a symbol made in code without it is searched item by item.
  FrameIndex frameIndex;

  std::optional<int> frameOfLabel(std::string_view label) const;
  // The indices of the placements standing on `frame`, in display-list order.
  std::vector<int> placementsOn(int frame) const;
  friend bool operator==(const SymbolDef&, const SymbolDef&) = default;
};

struct Library {
  double stageWidth = 1280;
  double stageHeight = 800;
  double frameRate = 24;
  Color background{1, 1, 1, 1};
  std::string root;     // the symbol of the main screen
  std::string baseDir;  // folder that picture files are relative to
  std::map<std::string, SymbolDef, std::less<>> symbols;

  const SymbolDef* find(std::string_view name) const;
  friend bool operator==(const Library&, const Library&) = default;
};

// Bounds on what one clip of a symbol can make, far above anything a real book holds; artwork beyond
// them is refused when it is loaded, since building it would exhaust the stack or the memory.
constexpr int kDeepestNesting = 100;                    // clips inside clips, the clip itself counted
constexpr std::uint64_t kMostItemsInOneClip = 100'000;  // items below one clip on one frame

// What the artwork file says of itself in its first fields; the reader takes only this format and version.
constexpr const char* kArtworkFormat = "narrated-book-artwork";
constexpr int kArtworkVersion = 1;

// The result of loading: a library, or a message that names the symbol and field at fault.
struct LoadResult {
  std::shared_ptr<const Library> library;
  std::string error;
  explicit operator bool() const { return library != nullptr; }
};

LoadResult loadLibraryFile(const std::string& path);
// `baseDir` is where picture files are looked up.
LoadResult parseLibrary(std::string_view json, const std::string& baseDir);
// The JSON text of a library; parseLibrary(writeLibrary(l)) gives l again (with the baseDir given to
// the parse, and colours at 8 bits a channel, as the file holds them).
std::string writeLibrary(const Library& library);

}  // namespace platform
