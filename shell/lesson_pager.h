#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "shell/narration.h"
#include "shell/unit_part.h"

namespace book {

// What the lesson pager and the sub-pager share: the arrows `next_mc` and `back_mc` with their two
// looks, the brightness adjuster `color`, and the traced page turn.
class PageTurner : public platform::Component {
 public:
  // Sets the adjuster's brightness and hands back its value, which the caller copies onto an arrow: a
  // later change of the adjuster leaves an arrow set before alone.
  platform::ColorAdjust set_brightness(double value);

 protected:
  explicit PageTurner(platform::Clip& clip) : Component(clip) {}

  // Looks the arrows up (a missing one is traced) and makes a fresh adjuster.
  void startArrows();
  void arrowHandCursors();
  // Enabled: hand cursor, takes the pointer, brightness 0.
  void enableArrow(const platform::Weak<platform::Clip>& arrow);
  // Disabled: no hand cursor, no pointer at all (nothing drawn inside it either), brightness -0.3.
  void disableArrow(const platform::Weak<platform::Clip>& arrow);
  // Shows `frame` and stops there, tracing the turn when the frame changes.
  void turnTo(int frame);

  platform::ColorAdjust color;
  platform::Weak<platform::Clip> next_mc;
  platform::Weak<platform::Clip> back_mc;
};

// One lesson pager per unit part. A narrated frame speaks its page title, prefix + (frame - 1) + ".mp3",
// when an arrow arrives there.
struct LessonPagerRow {
  std::string_view symbol;  // Unit1_A
  UnitPart part;
  int firstNarrated, lastNarrated;
  int exceptedFrame;  // a frame in the range without a page title; 0 for none
  std::string_view prefix;

  bool narrated(int frame) const {
    return frame >= firstNarrated && frame <= lastNarrated && frame != exceptedFrame;
  }
  std::string titleFile(int frame) const { return std::string(prefix) + std::to_string(frame - 1) + ".mp3"; }
};

// The six lesson pagers, in book order.
std::span<const LessonPagerRow> lessonPagerTable();

// The page turner of a unit part: its frames are the pages; the arrows step one page with a click and
// speak the page title on narrated frames; the section buttons `btn0`..`btn2` jump to the frames
// labelled fr0..fr2 without a sound. The pager never plays on by itself.
class LessonPager : public PageTurner {
 public:
  LessonPager(platform::Clip& clip, const LessonPagerRow& row);

  void initi();
  // Click on `next_mc` / `back_mc`.
  void nextFun(const platform::PointerInfo& e);
  void backFun(const platform::PointerInfo& e);
  // Press on a section button.
  void threeButton(const platform::PointerInfo& e);
  // Speaks the title of the current frame; the callers decide whether the frame is narrated.
  void loadSound();

  const LessonPagerRow& row() const { return row_; }
  int currentButtonNum = 0;

 private:
  void start();
  void showSectionInForce();
  void resetSectionButtons();

  const LessonPagerRow& row_;
  PreparedSound myExternalSound;
  NarrationChannel titleChannel;
  std::array<platform::Weak<platform::Clip>, 3> sections_;
  platform::Weak<platform::Clip> currentButton_;
};

}  // namespace book
