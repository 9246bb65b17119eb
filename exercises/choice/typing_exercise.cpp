/*
 * Runs exercises in which the pupil types a word into each of several text fields. Start-up pairs
 * the field inPut0, inPut1 and so on with the words of the table row, and init empties and unlocks
 * the fields and attaches the button handlers. Depending on the row, Check reacts at once or only
 * after a field gains the focus. Check empties the wrong fields and leaves the right ones; when
 * all are right it locks the fields until Again, which detaches the handlers and runs init once
 * more. The text functions decide how loosely an entry may match.
 */
#include "exercises/choice/typing_exercise.h"

#include <array>
#include <sstream>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::FocusEvent;
using platform::PointerEvent;
using platform::PointerInfo;
using platform::TextItem;

namespace {

using R = WrongPanelRule;
constexpr platform::Point kSpoken{-530.35, -259};
constexpr auto kAfterFocus = CheckAtStart::AfterFocus;
constexpr auto kFromStart = CheckAtStart::FromTheStart;

// The k-th word, counted from 0, belongs to the field inPut<k>, so "e a r s ears" needs the five
// fields inPut0 to inPut4. Words must be in lower case, as only the pupil's text is lowered before
// comparing.
constexpr std::array<TypingRow, 6> kTyping{{
    {.symbol = "InputExecopy15_242",
     .basics =
         {.unitPart = {3, 'b'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .words = "o m m m m o",
     .maxChars = 10,
     .checkAtStart = kAfterFocus},
    {.symbol = "InputExecopy17_268",
     .basics =
         {.unitPart = {2, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .words = "e a r s ears",
     .maxChars = 10,
     .checkAtStart = kAfterFocus},
    {.symbol = "InputExecopy29_231",
     .basics =
         {.unitPart = {4, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .words = "w s w s",
     .maxChars = 15,
     .checkAtStart = kFromStart},
    {.symbol = "InputExecopy27_299",
     .basics =
         {.unitPart = {4, 'a'}, .startFrame = 1, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .words = "nter ring mmer tumn",
     .maxChars = 10,
     .checkAtStart = kAfterFocus},
    {.symbol = "Symbol54copy10_296",
     .basics = {.unitPart = {1, 'a'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 3},
     .words = "l n n n l l",
     .maxChars = 10,
     .checkAtStart = kFromStart},
    {.symbol = "Symbol54copy20_195",
     .basics = {.unitPart = {2, 'a'},
                .startFrame = 1,
                .rightOffset = kSpoken,
                .wrongOffset = kSpoken,
                .wrongRule = R::TryCounter,
                .question = 2},
     .words = "l l h h h h",
     .maxChars = 10,
     .checkAtStart = kFromStart},
}};

// Check and Again react: hand cursor, taking the pointer. Their handlers are attached apart, once, by
// the set-up.
void letReact(Clip* button) {
  if (!button) return;
  button->setHandCursor(true);
  button->setTakesPointer(true);
}

// Counts ASCII letters, digits and the underscore only. The bytes of an accented letter in UTF-8
// are therefore not word characters.
bool wordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the white-space character that starts (or, with `back`, ends) `s`; 0 for none. Besides
// ASCII white space, the Unicode spaces in UTF-8.
std::size_t whiteSpace(std::string_view s, bool back) {
  if (s.empty()) return 0;
  char last = back ? s.back() : s.front();
  if (last == ' ' || (last >= '\t' && last <= '\r')) return 1;
  static constexpr std::string_view kSpaces[] = {
      "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
      "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
      "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
      "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80", "\xef\xbb\xbf",
  };
  // Returns the full byte length of the match, so that trim removes a multi-byte space whole and
  // leaves no stray bytes behind.
  for (std::string_view space : kSpaces) {
    if (back ? s.ends_with(space) : s.starts_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

// Strips one white-space character at a time from each end. Text made up of white space alone is
// used up by the first loop, and the second then stops at once on the empty view.
std::string trim(std::string_view text) {
  while (std::size_t n = whiteSpace(text, false))
    text.remove_prefix(n);
  while (std::size_t n = whiteSpace(text, true))
    text.remove_suffix(n);
  return std::string(text);
}

// Ends a word only at a run of non-word characters that contains a blank. "ring, mmer" has the run
// ", " at 4 with its blank at offset 1, giving "ring" and a next start at 4 + 1 + 1 = 6. "o.k" has
// no blank in its run and stays one word. The result has at least one entry: empty text gives one
// empty word.
std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    if (wordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !wordChar(text[end]))
      ++end;
    std::size_t blank = text.substr(i, end - i).rfind(' ');
    if (blank == std::string_view::npos) {
      i = end;
      continue;
    }
    // What follows the run's last blank belongs to the next word.
    words.emplace_back(text.substr(start, i - start));
    start = i = i + blank + 1;
  }
  words.emplace_back(text.substr(start));
  return words;
}

// Compares the leading words only, so extra words after them do no harm: "Ring two" matches
// "ring". Punctuation attached to a word does count, so "ring!" does not match, and neither does
// an empty field.
bool fieldRight(std::string_view text, const std::vector<std::string>& expected) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::vector<std::string> words = wordsOf(trim(lower));
  if (words.size() < expected.size()) return false;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (words[k] != expected[k]) return false;
  }
  return true;
}

std::span<const TypingRow> typingTable() {
  return kTyping;
}

const TypingRow* findTypingRow(std::string_view symbol) {
  return findRow(typingTable(), symbol);
}

TypingExercise::TypingExercise(Clip& clip, const TypingRow& row)
    : ExerciseBase(clip, "TypingExercise", row.basics), row_(row) {}

// A field that is not found still gets an empty entry, because `wordArr_` and `answerArr_` are
// read with the same index.
void TypingExercise::startUp() {
  flag_ = true;
  wordArr_.clear();
  answerArr_.clear();
  std::istringstream words(row_.words);
  int k = 0;
  for (std::string word; words >> word; ++k) {
    TextItem* f = clip().requireText("inPut" + std::to_string(k));
    wordArr_.push_back(f ? f->weak<TextItem>() : platform::Weak<TextItem>());
    answerArr_.push_back({word});
  }
  init();
}

// Called at start-up and by Again. It attaches the click handlers each time, which is why
// playAgain detaches them beforehand.
void TypingExercise::init() {
  for (const auto& w : wordArr_) {
    TextItem* f = w.get();
    if (!f) continue;
    f->setEditable(true);
    f->on(FocusEvent::In, this, &TypingExercise::onFocusIn);
    f->setMaxChars(row_.maxChars);
    f->setSelectable(true);
    f->setText("");
  }
  // Synchronous: in the after-focus instances the focus-in this brings is undone by the next step.
  if (TextItem* first = field(0)) runtime().setFocus(first);

  if (Clip* check = checkBtn()) {
    check->on(PointerEvent::Click, this, &TypingExercise::checkWords);
    check->setChildrenTakePointer(false);
    // Without the early start, Check ignores the pointer until onFocusIn makes it react. This must
    // follow the setFocus above, whose focus-in would otherwise leave Check reacting already.
    if (fromTheStart()) {
      letReact(check);
    } else {
      check->setTakesPointer(false);
    }
  }
  if (Clip* again = againBtn()) {
    again->on(PointerEvent::Click, this, &TypingExercise::playAgain);
    again->setHandCursor(true);
    if (fromTheStart()) letReact(again);
    again->setChildrenTakePointer(fromTheStart());
  }
}

// Gives Check its hand cursor and pointer as soon as a field gains the focus. Where Check reacts
// from the start, this changes nothing.
void TypingExercise::onFocusIn(const platform::FocusInfo&) {
  letReact(checkBtn());
}

// Judges each field against its own word. Wrong fields are emptied for another attempt while right
// ones keep their text, so the pupil retypes just what failed.
void TypingExercise::checkWords(const PointerInfo&) {
  flag_ = true;
  for (std::size_t i = 0; i < wordArr_.size(); ++i) {
    // A field the artwork lacks was traced at start-up; the pupil is judged on the fields there are.
    TextItem* f = wordArr_[i].get();
    if (!f || fieldRight(f->text(), answerArr_[i])) continue;
    flag_ = false;
    f->setText("");
  }
  // A wrong check leaves here, before any locking, so the fields stay editable and keep their
  // focus handler.
  if (!flag_) {
    fillTextfeild();
    return;
  }
  if (fromTheStart() && againBtn()) againBtn()->setVisible(true);
  showRightPanel();
  // Check keeps its handler but cannot be reached until Again.
  if (Clip* check = checkBtn()) check->setTakesPointer(false);
  letReact(againBtn());
  // Locked: the judged text can no longer change, and the focus no longer arms Check. A locked field
  // loses the focus by itself.
  for (const auto& w : wordArr_) {
    // The handler taken off here is attached again by init, together with the editable and
    // selectable states.
    TextItem* f = w.get();
    if (!f) continue;
    f->setSelectable(false);
    f->setEditable(false);
    f->off(FocusEvent::In, this, &TypingExercise::onFocusIn);
  }
}

// Shows the wrong panel with removeFeedback as the handler that closes it; the typed text and the
// fields are not touched.
void TypingExercise::fillTextfeild() {
  showWrongPanel(this, &TypingExercise::removeFeedback);
}

void TypingExercise::removeFeedback(const PointerInfo&) {
  closeWrongPanel();
}

// Makes Check reachable again after a right check had shut it off. In the after-focus rows init
// then turns it off once more until a field gains the focus, so the pointer has to be switched on
// before init runs, not after.
void TypingExercise::playAgain(const PointerInfo&) {
  if (fromTheStart() && checkBtn()) checkBtn()->setVisible(true);
  if (Clip* check = checkBtn()) {
    check->off(PointerEvent::Click, this, &TypingExercise::checkWords);
    check->setTakesPointer(true);
  }
  if (Clip* again = againBtn()) again->off(PointerEvent::Click, this, &TypingExercise::playAgain);
  closePanels();
  init();
  resetCounter();
  for (const auto& w : wordArr_) {
    if (TextItem* f = w.get()) {
      f->setText("");
      f->setSelectable(true);
    }
  }
}

}  // namespace book
