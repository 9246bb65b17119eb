/*
 * Runs exercises in which the pupil marks any number of items and Check accepts just the right
 * set. An item's frame is its visible state, 2 for marked and 1 for unmarked, and the list of
 * picks must agree with it. Clicks toggle both together; Check drops the wrong picks from both and
 * keeps the right ones for the next try. Again resets the frames and the lists before arming the
 * inputs anew.
 */
#include "exercises/choice/multi_select_exercise.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerInfo;

namespace {

// `numOfQuestion` is an exclusive upper bound: 7 stands for the items ch1 to ch6. The names in
// `rightAns` must be distinct, because Check compares list sizes.
constexpr std::array<MultiSelectRow, 10> kMultiSelect{{
    {.symbol = "InputExecopy5_171",
     .basics =
         {.unitPart = {3, 'b'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 7,
     .rightAns = "ch2 ch3 ch4"},
    {.symbol = "InputExecopy2_470",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 13,
     .rightAns = "ch1 ch7 ch9 ch12"},
    {.symbol = "InputExecopy7_474",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 10,
     .rightAns = "ch2 ch4 ch8"},
    {.symbol = "InputExecopy8_477",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 7,
     .rightAns = "ch1 ch5 ch6"},
    {.symbol = "InputExecopy11_489",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 7,
     .rightAns = "ch1 ch4 ch5"},
    {.symbol = "InputExecopy18_525",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 10,
     .rightAns = "ch3 ch5 ch8"},
    // Its artwork also holds a ch0, which is no item.
    {.symbol = "InputExecopy22_606",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 7,
     .rightAns = "ch2 ch5 ch6"},
    {.symbol = "InputExecopy3_654",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 13,
     .rightAns = "ch2 ch4 ch6 ch7 ch9 ch11"},
    {.symbol = "InputExecopy5_681",
     .basics =
         {.unitPart = {3, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 7,
     .rightAns = "ch1 ch2 ch5 ch6"},
    {.symbol = "InputExecopy4_279",
     .basics =
         {.unitPart = {2, 'a'}, .startFrame = 2, .rightOffset = kPanelOffset, .wrongOffset = kPanelOffset},
     .numOfQuestion = 9,
     .rightAns = "ch3 ch4 ch7"},
}};

bool holds(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::span<const MultiSelectRow> multiSelectTable() {
  return kMultiSelect;
}

const MultiSelectRow* findMultiSelectRow(std::string_view symbol) {
  return findRow(multiSelectTable(), symbol);
}

MultiSelectExercise::MultiSelectExercise(Clip& clip, const MultiSelectRow& row)
    : PickExercise(clip, "MultiSelectExercise", row.basics), row_(row) {}

// Splits the answer names at white space and looks up the items. Counting starts at 1, so an item
// named ch0 is not looked up and stays without a handler.
void MultiSelectExercise::startUp() {
  numOfQuestion_ = row_.numOfQuestion;
  rightAns_.clear();
  std::istringstream names(row_.rightAns);
  for (std::string name; names >> name;)
    rightAns_.push_back(name);
  flag_ = false;
  yourAns_.clear();
  yourAns_ch_.clear();
  std::vector<std::string> items;
  for (unsigned i = 1; i < numOfQuestion_; ++i)
    items.push_back("ch" + std::to_string(i));
  findInputs(items);
  init();
}

void MultiSelectExercise::init() {
  armInputs(this, &MultiSelectExercise::select);
  createRefreshBtn();
}

// The current frame decides whether a click marks or unmarks, so a name is added only when its
// item was unmarked and does not enter the list twice.
void MultiSelectExercise::select(const PointerInfo& e) {
  auto* ch = dynamic_cast<Clip*>(e.handlerItem);
  if (ch) {
    if (ch->currentFrame() == 1) {
      ch->showAndStop(2);
      yourAns_.push_back(ch->name());
    } else {
      ch->showAndStop(1);
      auto at = std::find(yourAns_.begin(), yourAns_.end(), ch->name());
      if (at != yourAns_.end()) yourAns_.erase(at);
    }
  }
  // Also armed after an unmark, so Check can be pressed with nothing marked; the size comparison
  // then makes it wrong.
  armCheck();
}

// Sorts the picks into right ones, gathered in `yourAns_ch_`, and wrong ones, set back to frame 1.
// For the answers ch2 ch3 ch4 and the picks ch2 ch5 ch3, ch5 is unmarked and ch2 ch3 remain as
// picks.
void MultiSelectExercise::finalResult(const PointerInfo&) {
  flag_ = true;
  for (const std::string& name : yourAns_) {
    if (holds(rightAns_, name)) {
      yourAns_ch_.push_back(name);
      continue;
    }
    if (Clip* ch = input(name)) ch->showAndStop(1);
    flag_ = false;
  }
  // Catches missing items: ch2 ch3 alone are both right but number 2, not 3. It has to come before
  // the next step, which replaces the picks by the right ones.
  if (yourAns_.size() != rightAns_.size()) flag_ = false;
  yourAns_ = std::move(yourAns_ch_);
  yourAns_ch_.clear();
  if (flag_) {
    showRight();
  } else {
    numberOfTry();
  }
}

// Hides the base method of the same name, which is not virtual, so this version runs only when
// called through this class. It relies on finalResult having already cut the picks down to the
// right ones, which it shows as marked.
void MultiSelectExercise::numberOfTry() {
  PickExercise::numberOfTry();
  for (const std::string& name : yourAns_) {
    if (Clip* ch = input(name)) ch->showAndStop(2);
  }
}

// Frames and picks are reset together, since a frame left at 2 would make the next click on that
// item count as an unmark.
void MultiSelectExercise::PlayAgain(const PointerInfo&) {
  runtime().audio().stopAll();
  for (const auto& w : inputs()) {
    if (Clip* ch = w.get()) ch->showAndStop(1);
  }
  closePanels();
  resetCounter();
  removeRefreshBtn();
  yourAns_.clear();
  yourAns_ch_.clear();
  init();
}

}  // namespace book
