// The text item: a static text or a field, and the pupil's editing of a field.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display_tree.h"
#include "platform/runtime.h"
#include "platform/text_metrics.h"
#include "platform/utf8.h"

namespace platform {

namespace {

using utf8::byteOfCharacter;
using utf8::characterCount;
using utf8::continuationByte;

// The first `chars` characters of `s`, never cut inside a character.
std::string_view firstCharacters(std::string_view s, std::size_t chars) {
  return s.substr(0, byteOfCharacter(s, chars));
}

// The caret is a byte offset while caret stops are indexed by character; this converts between
// them. With "éa" and byte 2, the result is 1.
std::size_t charactersBefore(const std::string& text, std::size_t byte) {
  return utf8::characterCount(std::string_view(text).substr(0, byte));
}

// Where the text of a single-line field starts in its box, as it is drawn.
double textStart(const TextItem& field, double textWidth) {
  const TextDef& def = field.def();
  // Once scrolled, the text is placed from the left gutter whatever its alignment, because the
  // scroll is measured from the text's start.
  if (field.scrollX() > 0) return kTextGutter - field.scrollX();
  switch (def.align) {
    case TextDef::Align::Center:
      return (def.w - textWidth) / 2;
    case TextDef::Align::Right:
      return def.w - kTextGutter - textWidth;
    case TextDef::Align::Left:
      break;
  }
  return kTextGutter;
}

// Well-formed UTF-8 of printable characters only.
std::string printable(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    auto c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the sequence length. 0 marks a byte that cannot start a character, such
    // as a stray continuation byte.
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    bool ok = n > 0 && i + n <= in.size();
    // The lead byte's payload bits come first, then six bits from each continuation byte: C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; ok && k < n; ++k) {
      auto cc = static_cast<unsigned char>(in[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = cp << 6 | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // `kLeast` is indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes must reach,
    // so it is refused.
    ok = ok && cp >= kLeast[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      // Only one byte is skipped, so a good character after a broken lead survives: C3 41 still
      // yields "A".
      ++i;
      continue;
    }
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) out.append(in.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

TextItem::TextItem(Runtime& runtime, TextDef def) : Item(runtime, Kind::Text), def_(std::move(def)) {
  text_ = def_.text;
  // A plain static text lets the pointer through to what lies behind it.
  if (!def_.input && !def_.selectable) setTakesPointer(false);
}

void TextItem::setText(std::string text) {
  if (text != text_) {
    text_ = std::move(text);
    changed();
  }
  // The caret goes to the end even when the text is the same; only the version depends on a real
  // difference.
  caret_ = text_.size();
  scrollToCaret();
}

void TextItem::changed() {
  ++version_;
}

void TextItem::setMaxChars(int n) {
  // 0 means no limit, and negative values become 0. Text already longer than the new limit is
  // kept; only later insertions are held back.
  def_.maxChars = std::max(0, n);
}

void TextItem::setEditable(bool on) {
  def_.input = on;
  if (on) setTakesPointer(true);
  // A focused field that has just been locked must give up the focus at once.
  runtime().checkFocus();
}

void TextItem::setSelectable(bool on) {
  def_.selectable = on;
  if (on) setTakesPointer(true);
  runtime().checkFocus();
}

void TextItem::setCaret(std::size_t byteOffset) {
  byteOffset = std::min(byteOffset, text_.size());
  // An offset inside a character moves back to its lead byte, so insertions and deletions at the
  // caret never split one.
  while (byteOffset > 0 && byteOffset < text_.size() && continuationByte(text_[byteOffset]))
    --byteOffset;
  caret_ = byteOffset;
}

// Inserts as much as the character limit allows and returns the bytes added, 0 if none. With a
// limit of 5 and 4 characters present, "éa" adds only "é" and returns 2.
std::size_t TextItem::insertAtCaret(std::string_view utf8) {
  if (def_.maxChars > 0) {
    std::size_t have = characterCount(text_);
    // The comparison comes first because the unsigned subtraction would wrap when the text is
    // already over the limit.
    std::size_t room = have >= static_cast<std::size_t>(def_.maxChars) ? 0 : def_.maxChars - have;
    utf8 = firstCharacters(utf8, room);
  }
  if (utf8.empty()) return 0;
  text_.insert(caret_, utf8);
  caret_ += utf8.size();
  changed();
  return utf8.size();
}

Rect TextItem::localBounds() const {
  return {0, 0, def_.w, def_.h};
}

bool TextItem::hitsContent(Point p) const {
  return localBounds().contains(p);
}

// ------------------------------------------------------------------------------------------- Editing

void TextItem::scrollToCaret() {
  if (def_.multiline) {
    scrollX_ = 0;
    return;
  }
  // Scrolls no further than needed to show the caret. With 100 units inside the gutters and the
  // caret at 130, the scroll becomes 30; if the text then shrinks to 110 units, the clamp brings
  // it down to 10, leaving no gap at the right.
  std::vector<double> stops = runtime().textMetrics().caretStops(def_, text_);
  double inner = std::max(def_.w - 2 * kTextGutter, 1.0);
  double caret = stops[std::min(charactersBefore(text_, caret_), stops.size() - 1)];
  double scroll = scrollX_;
  if (caret - scroll > inner) scroll = caret - inner;
  if (caret < scroll) scroll = caret;
  scrollX_ = std::clamp(scroll, 0.0, std::max(0.0, stops.back() - inner));
}

void TextItem::moveCaret(std::size_t byteOffset) {
  setCaret(byteOffset);
  scrollToCaret();
  // Moving the caret changes what is drawn, though not the text.
  changed();
}

void TextItem::placeCaretAt(Point stage) {
  std::vector<double> stops = runtime().textMetrics().caretStops(def_, text_);
  // Stops are measured from the text's start, so the click is made relative to it, alignment and
  // scroll included.
  double x = stageToLocal(stage).x - textStart(*this, stops.back());
  std::size_t best = 0;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    // The strict comparison keeps the earlier stop on a tie: with stops 0, 6 and 12, a click at 9
    // picks 6.
    if (std::abs(stops[i] - x) < std::abs(stops[best] - x)) best = i;
  }
  moveCaret(byteOfCharacter(text_, best));
}

void TextItem::type(std::string_view utf8) {
  // The insertion has already raised the version, so only the scroll is left to update.
  if (insertAtCaret(printable(utf8)) > 0) scrollToCaret();
}

void TextItem::pressKey(Key key) {
  // Both helpers return the byte offset of the neighbouring character boundary and stay put at the
  // ends of the text.
  auto before = [&] {
    std::size_t i = caret_;
    while (i > 0 && continuationByte(text_[--i])) {
    }
    return i;
  };
  auto after = [&] {
    std::size_t i = std::min(caret_ + 1, text_.size());
    while (i < text_.size() && continuationByte(text_[i]))
      ++i;
    return i;
  };
  switch (key) {
    case Key::Backspace:
      if (caret_ > 0) {
        std::size_t from = before();
        text_.erase(from, caret_ - from);
        // `moveCaret` also raises the version, which the direct erase does not do. It must follow
        // the erase, since it clamps and scrolls by the shortened text.
        moveCaret(from);
      }
      break;
    case Key::Delete:
      if (caret_ < text_.size()) {
        text_.erase(caret_, after() - caret_);
        moveCaret(caret_);
      }
      break;
    case Key::Left:
      moveCaret(before());
      break;
    case Key::Right:
      moveCaret(after());
      break;
    case Key::Home:
      moveCaret(0);
      break;
    case Key::End:
      moveCaret(text_.size());
      break;
    case Key::Tab:
    case Key::Enter:
    case Key::Other:
      // A field is one line: Enter adds nothing. Tab moves the focus, which is the runtime's.
      break;
  }
}

}  // namespace platform
