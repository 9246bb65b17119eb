#include "shell/sub_pager.h"

#include <string>

#include "platform/runtime.h"
#include "shell/narration.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

constexpr SubPagerRow kSubPagers[] = {
    {.symbol = "Symbol3copy4_39", .part = {3, 'b'}, .clickFile = kOldButtonSound, .nextStopsFirst = true},
    {.symbol = "Symbol3copy4_41", .part = {1, 'b'}, .clickFile = kButtonSound, .nextStopsFirst = true},
    {.symbol = "Symbol4copy6copy4_207", .part = {1, 'a'}, .clickFile = kButtonSound, .nextStopsFirst = false},
    {.symbol = "Symbol4copy6copy17_446", .part = {1, 'a'}, .clickFile = kButtonSound, .nextStopsFirst = true},
    {.symbol = "Symbol4copy6copy10_128",
     .part = {4, 'a'},
     .clickFile = kOldButtonSound,
     .nextStopsFirst = false},
};

}  // namespace

std::span<const SubPagerRow> subPagerTable() {
  return kSubPagers;
}

SubPager::SubPager(Clip& clip, const SubPagerRow& row) : PageTurner(clip), row_(row) {
  clip.setFrameAction(1, [this] { start(); });
}

void SubPager::start() {
  clip().stop();
  startArrows();
  runtime().audio().stopAll();
  initi();
}

void SubPager::initi() {
  arrowHandCursors();
  // The next arrow keeps the look it has: live when the sub-pager is made.
  disableArrow(back_mc);
  if (Clip* next = next_mc.get()) next->on(PointerEvent::Click, this, &SubPager::nextFun);
  if (Clip* back = back_mc.get()) back->on(PointerEvent::Click, this, &SubPager::backFun);
}

void SubPager::nextFun(const PointerInfo&) {
  if (row_.nextStopsFirst) runtime().audio().stopAll();
  playOneShot(runtime().audio(), std::string(row_.clickFile));
  arrowHandCursors();
  // What the new sub-page brings starts after the click; a stop of every sound there cuts it.
  turnTo(clip().currentFrame() + 1);
  int frame = clip().currentFrame();
  if (frame == clip().frameCount()) disableArrow(next_mc);
  if (frame != 1) enableArrow(back_mc);
}

void SubPager::backFun(const PointerInfo&) {
  // The turn comes first: whatever the new sub-page started (and, on frame 1, the sub-pager's own
  // stop) is cut by the stop that follows, so the click is heard alone.
  turnTo(clip().currentFrame() - 1);
  runtime().audio().stopAll();
  playOneShot(runtime().audio(), std::string(row_.clickFile));
  if (clip().currentFrame() != clip().frameCount()) enableArrow(next_mc);
}

}  // namespace book
