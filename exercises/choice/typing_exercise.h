#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/common/exercise_base.h"

namespace book {

// When Check starts to react after the set-up.
enum class CheckAtStart {
  // Once a field gains the keyboard focus anew (inPut0 is given it by the set-up, which does not count).
  AfterFocus,
  // At once; these also let Again's children take the pointer and show Check and Again when they act.
  FromTheStart,
};

struct TypingRow {
  std::string_view symbol;
  ExerciseBasics basics;
  // The expected word of each field, inPut0 first, separated by blanks ("e a r s ears").
  const char* words;
  int maxChars;  // the same for every field
  CheckAtStart checkAtStart;
};

std::span<const TypingRow> typingTable();
const TypingRow* findTypingRow(std::string_view symbol);

// The rule by which a field is judged: its text in lower case and trimmed of white space at both ends,
// cut into words at every run of non-word characters (anything but a-z, A-Z, 0-9 and _) that holds a
// blank, the break reaching to the last blank of the run. The field is right when its words begin with
// the expected words; later words are ignored.
std::string trim(std::string_view text);
std::vector<std::string> wordsOf(std::string_view text);
bool fieldRight(std::string_view text, const std::vector<std::string>& expected);

// Text fields inPut0, inPut1, ... that each expect a short word. Check judges every field: all right
// shows the right panel and locks the fields with the text judged; otherwise the wrong fields are
// emptied and the wrong panel shows the try counter's frame. Again starts the exercise afresh.
class TypingExercise : public ExerciseBase {
 public:
  TypingExercise(platform::Clip& clip, const TypingRow& row);

  const TypingRow& row() const { return row_; }
  const std::vector<std::vector<std::string>>& answerArr() const { return answerArr_; }
  platform::TextItem* field(std::size_t i) const { return i < wordArr_.size() ? wordArr_[i].get() : nullptr; }

  void onFocusIn(const platform::FocusInfo& e);
  void checkWords(const platform::PointerInfo& e);
  void removeFeedback(const platform::PointerInfo& e);
  void playAgain(const platform::PointerInfo& e);

 private:
  void startUp() override;
  void init();
  void fillTextfeild();
  bool fromTheStart() const { return row_.checkAtStart == CheckAtStart::FromTheStart; }

  const TypingRow& row_;
  bool flag_ = true;
  std::vector<platform::Weak<platform::TextItem>> wordArr_;
  std::vector<std::vector<std::string>> answerArr_;
};

}  // namespace book
