#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/artwork.h"
#include "platform/geometry.h"
#include "platform/handles.h"

// The display tree: items made from the artwork's definitions, owned by their parent clip.
namespace platform {

class Runtime;
class Item;
class Clip;
class TextItem;
class Component;

enum class PointerEvent {
  Press,     // the button went down on the item
  Release,   // the button went up over the item
  Click,     // released on the item that took the press
  RollOver,  // the pointer came onto the item or into one of its descendants (does not bubble)
  RollOut,   // the pointer left the item and all its descendants (does not bubble)
  Leave,     // the pointer left the item that was its target (bubbles)
};

struct PointerInfo {
  PointerEvent type = PointerEvent::Press;
  Item* target = nullptr;       // the deepest item that takes the pointer
  Item* handlerItem = nullptr;  // the item whose handler runs
  Point stage;                  // pointer position in stage coordinates
};

using PointerHandler = std::function<void(const PointerInfo&)>;

// The keyboard focus came to a text field or left it.
enum class FocusEvent { In, Out };

struct FocusInfo {
  FocusEvent type = FocusEvent::In;
  TextItem* field = nullptr;
};

using FocusHandler = std::function<void(const FocusInfo&)>;

// The keys a text field answers to; every other key is Other and does nothing.
enum class Key { Backspace, Delete, Left, Right, Home, End, Tab, Enter, Other };

// How a flat tint treats the transparency adjustment the item already has.
enum class TintAlpha { Keep, Reset };

class Item {
 public:
  enum class Kind { Clip, Shape, Text, Picture, Drawing };

  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  virtual ~Item();

  Kind kind() const { return kind_; }
  Runtime& runtime() const { return runtime_; }
  Clip* parent() const { return parent_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Instance names from the root down, "/" separated; unnamed items show as "#index".
  std::string path() const;
  // True while the item hangs below the runtime's root.
  bool onStage() const;
  std::uint64_t id() const { return id_; }

  double x() const { return placing_.x; }
  double y() const { return placing_.y; }
  double scaleX() const { return placing_.scaleX; }
  double scaleY() const { return placing_.scaleY; }
  double rotation() const { return placing_.rotation; }
  double alpha() const { return placing_.alpha; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);
  void setRotation(double degrees);
  void setAlpha(double v);
  bool visible() const { return visible_; }
  // A hidden field loses the keyboard focus.
  void setVisible(bool v);
  // Width and height of the item's drawn content in its parent's space; setting them scales it.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  const ColorAdjust& colorAdjust() const { return color_; }
  void setColorAdjust(const ColorAdjust& t) { color_ = t; }
  // Every colour channel becomes `rgb` (0xRRGGBB); the alpha adjustment is kept or set back to none.
  void tint(unsigned rgb, TintAlpha mode);

  // Whether the item itself can be the target of the pointer.
  bool takesPointer() const { return takesPointer_; }
  void setTakesPointer(bool on) { takesPointer_ = on; }
  // The hand cursor shows while the pointer is over the item (or over what it holds).
  bool handCursor() const { return handCursor_; }
  void setHandCursor(bool on) { handCursor_ = on; }

  // Local coordinates to the parent's, and to the stage.
  Matrix matrix() const;
  Matrix stageMatrix() const;
  Point localToStage(Point p) const { return stageMatrix().apply(p); }
  Point stageToLocal(Point p) const { return stageMatrix().inverted().apply(p); }
  // The drawn content in the item's own coordinates (children included, hidden ones left out).
  virtual Rect localBounds() const = 0;
  // The drawn content's box in the coordinates of `space` (the stage when null).
  Rect boundsIn(const Item* space) const;
  // Whether the bounding boxes of the two items, on the frames they show, share some area (boxes that
  // only touch do not), measured in the nearest clip that holds both.
  bool overlaps(const Item& other) const;

  // Attaches a handler; a handler with the same key is attached once only. The handler dies with this
  // item and with `owner` (when given), whichever goes first, and does not run once either of them has
  // been discarded. Attached during a dispatch, it runs from the next event on.
  void on(PointerEvent type, HandlerKey key, PointerHandler handler, Item* owner = nullptr);
  void off(PointerEvent type, HandlerKey key);
  void on(FocusEvent type, HandlerKey key, FocusHandler handler, Item* owner = nullptr);
  void off(FocusEvent type, HandlerKey key);
  // A component's handler: its owner is the component's clip.
  template <class C>
  void on(PointerEvent type, C* owner, void (C::*fn)(const PointerInfo&));
  // The handler of an object that a component holds (a part of it): it dies with `owner`, the
  // component's clip, also where this item outlives it.
  template <class C>
  void on(PointerEvent type, C* object, void (C::*fn)(const PointerInfo&), Item& owner);
  template <class C>
  void off(PointerEvent type, C* owner, void (C::*fn)(const PointerInfo&)) {
    off(type, handlerKey(owner, fn));
  }
  template <class C>
  void on(FocusEvent type, C* owner, void (C::*fn)(const FocusInfo&));
  template <class C>
  void off(FocusEvent type, C* owner, void (C::*fn)(const FocusInfo&)) {
    off(type, handlerKey(owner, fn));
  }
  bool hasHandlers(PointerEvent type) const;
  std::size_t handlerCount(PointerEvent type) const;
  std::size_t handlerCount(FocusEvent type) const;

  template <class T>
  Weak<T> weak() const {
    return Weak<T>(alive_);
  }

  // The timeline placement that made this item, -1 for items added by code.
  int placementIndex() const { return placementIndex_; }

 protected:
  Item(Runtime& runtime, Kind kind);
  // Hit test in local coordinates against the drawn content alone.
  virtual bool hitsContent(Point local) const = 0;

 private:
  friend class Clip;
  friend class Runtime;

  Runtime& runtime_;
  Kind kind_;
  std::uint64_t id_;
  Clip* parent_ = nullptr;
  std::string name_;
  Placing placing_;
  bool visible_ = true;
  ColorAdjust color_;
  bool takesPointer_ = true;
  bool handCursor_ = false;
  // What code has set of the item's placing (position, scale, rotation, alpha, one bit each): the
  // timeline no longer places those, but goes on placing the rest by its keys.
  enum CodePlaced : unsigned {
    kCodeX = 1,
    kCodeY = 2,
    kCodeScaleX = 4,
    kCodeScaleY = 8,
    kCodeRotation = 16,
    kCodeAlpha = 32,
  };
  unsigned codePlaced_ = 0;
  int placementIndex_ = -1;
  int keyIndex_ = -1;
  // Discarded: waits in the runtime to be destroyed at the end of the dispatch.
  bool discarded_ = false;
  std::shared_ptr<Item*> alive_;
};

class ShapeItem : public Item {
 public:
  ShapeItem(Runtime& runtime, ShapeDef shape);
  const ShapeDef& shape() const { return shape_; }
  Rect localBounds() const override;

 protected:
  bool hitsContent(Point local) const override;

 private:
  ShapeDef shape_;
};

class PictureItem : public Item {
 public:
  PictureItem(Runtime& runtime, PictureDef picture);
  const PictureDef& picture() const { return picture_; }
  Rect localBounds() const override;

 protected:
  bool hitsContent(Point local) const override;

 private:
  PictureDef picture_;
};

// A static text or a text field. An editable field takes typed text at its caret while it has the
// keyboard focus (Runtime::setFocus).
class TextItem : public Item {
 public:
  TextItem(Runtime& runtime, TextDef def);
  const TextDef& def() const { return def_; }
  const std::string& text() const { return text_; }
  // Text set by code is kept whole, whatever the maximum length; the caret goes to its end.
  void setText(std::string text);
  // Changes with every change of the text, so that drawing can keep its layouts.
  std::uint64_t version() const { return version_; }
  // The most characters typing can bring the text to; 0 for no limit.
  int maxChars() const { return def_.maxChars; }
  void setMaxChars(int n);
  // Whether the pupil can type into the field. Made non-editable, it loses the focus.
  bool editable() const { return def_.input; }
  void setEditable(bool on);
  // Whether the pupil can reach the field with the pointer. An unselectable field is locked: a press
  // does not focus it, and locking the focused field takes the focus away.
  bool selectable() const { return def_.selectable; }
  void setSelectable(bool on);
  // The caret, as a byte offset into the text at a character boundary.
  std::size_t caret() const { return caret_; }
  // How far the text is scrolled to the left, so that the caret stays in the box.
  double scrollX() const { return scrollX_; }
  void setCaret(std::size_t byteOffset);
  // Typed or pasted text at the caret, cut to what the maximum length leaves room for (never inside a
  // character). Returns the bytes inserted.
  std::size_t insertAtCaret(std::string_view utf8);

  // The pupil's editing, while the field has the keyboard focus (the runtime sees to that). Typed text
  // keeps only printable characters of well-formed UTF-8: a field is one line, and malformed bytes from
  // a device or a paste must not reach the text.
  void type(std::string_view utf8);
  // Backspace, Delete and the caret keys; Tab, Enter and the other keys change nothing here.
  void pressKey(Key key);
  // The caret to the character boundary nearest to a stage point, where the field is pressed.
  void placeCaretAt(Point stage);
  // Scrolls a single-line field so that the caret stands inside its box.
  void scrollToCaret();

  Rect localBounds() const override;

 protected:
  bool hitsContent(Point local) const override;

 private:
  void changed();
  void moveCaret(std::size_t byteOffset);

  TextDef def_;
  std::string text_;
  std::size_t caret_ = 0;
  double scrollX_ = 0;
  std::uint64_t version_ = 0;
};

// The lines of a drawing layer, in the order they were drawn.
class LineLayer {
 public:
  struct Style {
    double thickness = 1;
    Color color;
  };
  struct Segment {
    Point from, to;
    Style style;
  };
  void clear() { segments_.clear(), hasPen_ = false; }
  void lineStyle(double thickness, Color color) { style_ = {thickness, color}; }
  void moveTo(Point p) { pen_ = p, hasPen_ = true; }
  void lineTo(Point p);
  const std::vector<Segment>& segments() const { return segments_; }
  Rect bounds() const;
  bool hits(Point p) const;

 private:
  std::vector<Segment> segments_;
  Style style_;
  Point pen_;
  bool hasPen_ = false;
};

// A layer of lines drawn by code, made with Runtime::makeDrawing and added to a clip like any child.
class DrawingItem : public Item {
 public:
  explicit DrawingItem(Runtime& runtime);
  void clear();
  // Thickness in pixels, colour as 0xRRGGBB, opacity 0..1; for the lines drawn from now on.
  void lineStyle(double thickness, unsigned rgb, double alpha);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  const LineLayer& lines() const { return lines_; }
  // Changes with every change of the lines, so that drawing can tell when to draw again.
  std::uint64_t version() const { return version_; }
  Rect localBounds() const override;

 protected:
  bool hitsContent(Point local) const override;

 private:
  LineLayer lines_;
  std::uint64_t version_ = 0;
};

// A clip of the artwork: numbered frames from 1, labels, and named children standing on spans of
// frames. Children added by code stay across frame changes; timeline children come and go with their
// spans.
class Clip : public Item {
 public:
  Clip(Runtime& runtime, const SymbolDef& symbol);
  ~Clip() override;

  const SymbolDef& symbol() const { return *symbol_; }
  const std::string& symbolName() const { return symbol_->name; }

  // Timeline.
  int currentFrame() const { return frame_; }
  int frameCount() const { return symbol_->frameCount; }
  // The label of the current frame, or of the nearest earlier frame that has one; empty if none.
  std::string currentLabel() const;
  bool playing() const { return playing_; }
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  // Showing another frame discards what stood only on the old one, creates what the new one brings and
  // runs the frame actions of the new items and of this clip before returning. Showing the frame the
  // clip is on changes nothing but the playing state. Frames past the end show the last frame.
  void showAndStop(int frame);
  void showAndPlay(int frame);
  // Unknown labels are traced and change nothing.
  void showAndStop(std::string_view label);
  // What runs on the frame: at creation on it and at every later arrival there. One action per frame.
  void setFrameAction(int frame, std::function<void()> action);
  // One step of a playing clip: the next frame, after the last the first.
  void advance();

  // Children, bottom to top.
  std::size_t childCount() const { return children_.size(); }
  Item* childAt(std::size_t index) const;
  Item* childByName(std::string_view name) const;
  Clip* clipByName(std::string_view name) const;
  TextItem* textByName(std::string_view name) const;
  // A child clip the component depends on; a missing one is traced with this clip's symbol and the
  // child's name, and null is returned.
  Clip* requireClip(std::string_view name) const;
  TextItem* requireText(std::string_view name) const;
  std::size_t depthOf(const Item& child) const;
  // Adds a child made by code, or one taken out with removeChild. An item that has a parent already is
  // refused with a trace, and the tree stays as it was.
  Item& addChild(Owned<Item> child);
  Item& insertChild(Owned<Item> child, std::size_t index);
  template <class T>
  T& add(Owned<T> child) {
    T* raw = child.get();
    addChild(Owned<Item>(child.release()));
    return *raw;
  }
  // Detaches a child and hands it to the caller; null if it is not a child of this clip.
  Owned<Item> removeChild(Item& child);
  void setDepth(Item& child, std::size_t index);
  void bringToTop(Item& child);
  bool contains(const Item& item) const;

  // Whether the children can be targets of the pointer; when off the clip takes the pointer as a whole.
  bool childrenTakePointer() const { return childrenTakePointer_; }
  void setChildrenTakePointer(bool on) { childrenTakePointer_ = on; }

  Component* component() const { return component_.get(); }
  template <class C>
  C* componentAs() const {
    return dynamic_cast<C*>(component_.get());
  }

  Rect localBounds() const override;
  // The item that takes the pointer at a point in local coordinates, or null. `hit` tells whether
  // anything drawn was hit at all (an item that takes no pointer still covers what lies beneath).
  Item* targetAt(Point local, bool& hit) const;

 protected:
  bool hitsContent(Point local) const override;

 private:
  friend class Runtime;

  void go(int frame, bool play);
  void syncChildren();
  Owned<Item> makeChild(const Placement& placement, int index);
  void place(Item& item, const Placement& placement);
  void runEntry();
  void runPendingChildren();
  void runFrameAction();

  const SymbolDef* symbol_;
  int frame_ = 1;
  bool playing_ = true;
  bool childrenTakePointer_ = true;
  // An item made by the last frame change whose frame actions have not run yet.
  bool pendingEntry_ = true;
  std::uint64_t serial_ = 0;
  std::vector<Owned<Item>> children_;
  std::map<int, std::function<void()>> frameActions_;
  std::unique_ptr<Component> component_;
};

namespace detail {
// The item a component's handler lives no longer than: the component's clip. Other objects give none,
// and their handlers live as long as the item they are attached to.
template <class C>
Item* ownerItemOf(C* owner) {
  if constexpr (std::is_base_of_v<Component, C>) {
    return &owner->clip();
  } else {
    return nullptr;
  }
}

template <class C, class Event>
std::function<void(const Event&)> bound(C* object, void (C::*fn)(const Event&)) {
  return [object, fn](const Event& e) { (object->*fn)(e); };
}
}  // namespace detail

template <class C>
void Item::on(PointerEvent type, C* owner, void (C::*fn)(const PointerInfo&)) {
  on(type, handlerKey(owner, fn), detail::bound(owner, fn), detail::ownerItemOf(owner));
}

template <class C>
void Item::on(PointerEvent type, C* object, void (C::*fn)(const PointerInfo&), Item& owner) {
  on(type, handlerKey(object, fn), detail::bound(object, fn), &owner);
}

template <class C>
void Item::on(FocusEvent type, C* owner, void (C::*fn)(const FocusInfo&)) {
  on(type, handlerKey(owner, fn), detail::bound(owner, fn), detail::ownerItemOf(owner));
}

}  // namespace platform
