#include "shell/lesson_pager.h"

#include <algorithm>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::ColorAdjust;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

constexpr LessonPagerRow kLessonPagers[] = {
    {.symbol = "Unit1_A",
     .part = {1, 'a'},
     .firstNarrated = 2,
     .lastNarrated = 17,
     .exceptedFrame = 0,
     .prefix = "AllUn/un1/sounds/menu"},
    {.symbol = "Unit1_B",
     .part = {1, 'b'},
     .firstNarrated = 2,
     .lastNarrated = 9,
     .exceptedFrame = 0,
     .prefix = "AllUn/un1/soundsb/menu_b"},
    {.symbol = "Unit2_A",
     .part = {2, 'a'},
     .firstNarrated = 2,
     .lastNarrated = 13,
     .exceptedFrame = 0,
     .prefix = "AllUn/un2/sounds/menu"},
    {.symbol = "Unit3_A",
     .part = {3, 'a'},
     .firstNarrated = 2,
     .lastNarrated = 9,
     .exceptedFrame = 5,
     .prefix = "AllUn/un3/sounds/menu_a"},
    {.symbol = "Unit3_B",
     .part = {3, 'b'},
     .firstNarrated = 2,
     .lastNarrated = 13,
     .exceptedFrame = 0,
     .prefix = "AllUn/un3/soundsb/menu_b"},
    {.symbol = "Unit4_A",
     .part = {4, 'a'},
     .firstNarrated = 2,
     .lastNarrated = 12,
     .exceptedFrame = 3,
     .prefix = "AllUn/un4/sounds/menu_a"},
};

}  // namespace

std::span<const LessonPagerRow> lessonPagerTable() {
  return kLessonPagers;
}

// ---------------------------------------------------------------------------------------- PageTurner

ColorAdjust PageTurner::set_brightness(double value) {
  color = ColorAdjust::brightness(value);
  return color;
}

void PageTurner::startArrows() {
  color = ColorAdjust{};
  Clip* next = clip().requireClip("next_mc");
  Clip* back = clip().requireClip("back_mc");
  next_mc = next ? next->weak<Clip>() : platform::Weak<Clip>();
  back_mc = back ? back->weak<Clip>() : platform::Weak<Clip>();
}

void PageTurner::arrowHandCursors() {
  if (Clip* next = next_mc.get()) next->setHandCursor(true);
  if (Clip* back = back_mc.get()) back->setHandCursor(true);
}

void PageTurner::enableArrow(const platform::Weak<Clip>& arrow) {
  Clip* a = arrow.get();
  if (!a) return;
  a->setHandCursor(true);
  a->setTakesPointer(true);
  a->setChildrenTakePointer(true);
  a->setColorAdjust(set_brightness(0));
}

void PageTurner::disableArrow(const platform::Weak<Clip>& arrow) {
  Clip* a = arrow.get();
  if (!a) return;
  a->setHandCursor(false);
  a->setTakesPointer(false);
  a->setChildrenTakePointer(false);
  a->setColorAdjust(set_brightness(-0.3));
}

void PageTurner::turnTo(int frame) {
  frame = std::clamp(frame, 1, clip().frameCount());
  if (frame == clip().currentFrame()) {
    clip().stop();
    return;
  }
  runtime().trace("page: " + clip().symbolName() + " frame " + std::to_string(frame));
  clip().showAndStop(frame);
}

// --------------------------------------------------------------------------------------- LessonPager

LessonPager::LessonPager(Clip& clip, const LessonPagerRow& row)
    : PageTurner(clip), row_(row), titleChannel(clip.runtime().audio()) {
  clip.setFrameAction(1, [this] { start(); });
}

void LessonPager::start() {
  clip().stop();
  startArrows();
  // The click is made (and its reading begun) here, so that the arrows only replay it.
  myExternalSound.prepare(runtime().audio(), kButtonSound);
  for (int i = 0; i < 3; ++i) {
    Clip* button = clip().requireClip("btn" + std::to_string(i));
    sections_[i] = button ? button->weak<Clip>() : platform::Weak<Clip>();
  }
  initi();
}

void LessonPager::initi() {
  arrowHandCursors();
  disableArrow(back_mc);
  // The frame-1 action runs at every return to frame 1; attaching the same handler again attaches it
  // once, so each click still turns one page.
  if (Clip* next = next_mc.get()) next->on(PointerEvent::Click, this, &LessonPager::nextFun);
  if (Clip* back = back_mc.get()) back->on(PointerEvent::Click, this, &LessonPager::backFun);
  for (const auto& section : sections_) {
    Clip* button = section.get();
    if (!button) continue;
    button->on(PointerEvent::Press, this, &LessonPager::threeButton);
    button->setHandCursor(true);
    button->showAndStop(1);
  }
  if (Clip* first = sections_[0].get()) first->showAndStop(2);
}

void LessonPager::nextFun(const PointerInfo&) {
  runtime().audio().stopAll();
  arrowHandCursors();
  // What the new page brings starts here, before the click: a sub-pager's stop of every sound comes
  // before the click and the title, so the page title is what the pupil hears.
  turnTo(clip().currentFrame() + 1);
  myExternalSound.play();
  int frame = clip().currentFrame();
  // The title's stop of every sound cuts the click just started: a narrated page is heard as its title.
  if (row_.narrated(frame)) loadSound();
  if (frame == clip().frameCount()) disableArrow(next_mc);
  if (frame != 1) enableArrow(back_mc);
  showSectionInForce();
}

void LessonPager::backFun(const PointerInfo&) {
  runtime().audio().stopAll();
  // Arriving at frame 1 reruns its action: the back arrow dims, `btn0` lights, a new click is made.
  turnTo(clip().currentFrame() - 1);
  myExternalSound.play();
  int frame = clip().currentFrame();
  if (row_.narrated(frame)) loadSound();
  if (frame != clip().frameCount()) enableArrow(next_mc);
  showSectionInForce();
}

void LessonPager::threeButton(const PointerInfo& e) {
  std::optional<int> k = controlNumber(e, "btn");
  if (!k || *k > 2) return;
  currentButton_ = e.handlerItem->weak<Clip>();
  currentButtonNum = *k;
  resetSectionButtons();
  if (Clip* pressed = currentButton_.get()) pressed->showAndStop(2);
  // A section jump stops and plays nothing; only what the new frame brings may stop every sound.
  std::string label = "fr" + std::to_string(*k);
  if (std::optional<int> frame = clip().symbol().frameOfLabel(label)) {
    turnTo(*frame);
  } else {
    clip().showAndStop(label);  // traces the missing label
  }
  enableArrow(next_mc);
  enableArrow(back_mc);
  if (clip().currentFrame() == clip().frameCount()) disableArrow(next_mc);
  if (clip().currentFrame() == 1) disableArrow(back_mc);
}

void LessonPager::loadSound() {
  titleChannel.play(row_.titleFile(clip().currentFrame()));
}

void LessonPager::resetSectionButtons() {
  for (const auto& section : sections_) {
    if (Clip* button = section.get()) button->showAndStop(1);
  }
}

void LessonPager::showSectionInForce() {
  resetSectionButtons();
  // The label of this frame or of the nearest earlier one; frames before the first label light none.
  std::string label = clip().currentLabel();
  std::optional<int> section = controlNumber(label, "fr");
  if (!section || *section < 0 || *section > 2) return;
  if (Clip* button = sections_[*section].get()) button->showAndStop(2);
}

}  // namespace book
