/*
 * Holds the table of answer panels and the steps an exercise takes with one: make it, place it,
 * arm its close button, change its frame and remove it. The sound is left to the component on the
 * panel's own clip, which plays it from the frame 2 action, so the helpers reach it just by moving
 * the panel there.
 */
#include "shell/feedback_panel.h"

#include <array>

#include "shell/narration.h"

namespace book {

namespace {

// Each FeedbackPanel keeps a reference to its row, so the rows must live as long as the program,
// as they do here. Six unit parts give twelve rows, units 2 and 4 having a part `a` alone. The
// size must follow the rows: too large a number would leave rows with an empty symbol.
constexpr std::array<PanelRow, 12> kPanels{{
    {.symbol = "Good1a", .unitPart = {1, 'a'}, .kind = PanelKind::Right},
    {.symbol = "Wrong1a", .unitPart = {1, 'a'}, .kind = PanelKind::Wrong},
    {.symbol = "Good1b", .unitPart = {1, 'b'}, .kind = PanelKind::Right},
    {.symbol = "Wrong1b", .unitPart = {1, 'b'}, .kind = PanelKind::Wrong},
    {.symbol = "Good2a", .unitPart = {2, 'a'}, .kind = PanelKind::Right},
    {.symbol = "Wrong2a", .unitPart = {2, 'a'}, .kind = PanelKind::Wrong},
    {.symbol = "Good3a", .unitPart = {3, 'a'}, .kind = PanelKind::Right},
    {.symbol = "Wrong3a", .unitPart = {3, 'a'}, .kind = PanelKind::Wrong},
    {.symbol = "Good3b", .unitPart = {3, 'b'}, .kind = PanelKind::Right},
    {.symbol = "Wrong3b", .unitPart = {3, 'b'}, .kind = PanelKind::Wrong},
    {.symbol = "Good4a", .unitPart = {4, 'a'}, .kind = PanelKind::Right},
    {.symbol = "Wrong4a", .unitPart = {4, 'a'}, .kind = PanelKind::Wrong},
}};

}  // namespace

std::span<const PanelRow> panelTable() {
  return kPanels;
}

FeedbackPanel::FeedbackPanel(platform::Clip& clip, const PanelRow& row) : Component(clip), row_(row) {
  // A right panel has no action on frame 1: it plays on to frame 2 at the next display tick.
  if (row_.kind == PanelKind::Wrong) clip.setFrameAction(1, [this] { this->clip().stop(); });
  clip.setFrameAction(2, [this] { arriveAtFrame2(); });
}

void FeedbackPanel::arriveAtFrame2() {
  // A right panel arrives here still playing; without the stop it would run on into any later
  // frames.
  clip().stop();
  playOneShot(runtime().audio(), row_.kind == PanelKind::Right ? kTrueSound : kFalseSound);
}

platform::Owned<platform::Clip> makePanel(platform::Runtime& runtime, std::string_view symbol) {
  return runtime.create(symbol);
}

platform::Weak<platform::Clip> placePanel(platform::Clip& exercise, platform::Owned<platform::Clip> panel,
                                          double x, double y) {
  // A null from makePanel becomes an empty handle, so the two calls can be chained without a test
  // between them.
  if (!panel) return {};
  panel->setPosition(x, y);
  panel->setVisible(true);
  // The handle is taken from what `add` returns, since `panel` has been moved from and no longer
  // holds the clip.
  return exercise.add(std::move(panel)).weak<platform::Clip>();
}

void showPanelFrame(platform::Clip& panel, int frame, bool play) {
  if (play) {
    panel.showAndPlay(frame);
  } else {
    panel.showAndStop(frame);
  }
}

platform::Clip* armExitTry(platform::Clip& panel, platform::HandlerKey key, platform::PointerHandler close,
                           platform::Item* owner) {
  platform::Clip* exitTry = panel.requireClip("exitTry");
  if (!exitTry) return nullptr;
  exitTry->setHandCursor(true);
  exitTry->setChildrenTakePointer(false);
  exitTry->on(platform::PointerEvent::Click, key, std::move(close), owner);
  return exitTry;
}

void removePanel(platform::Weak<platform::Clip>& panel) {
  if (platform::Clip* p = panel.get()) {
    if (platform::Clip* parent = p->parent()) parent->removeChild(*p);
  }
  // The handle is emptied even when the panel was already gone or had no parent, so a second call
  // finds nothing to do.
  panel.reset();
}

}  // namespace book
