// Frame actions once per arrival, and the one rule of every listener: what runs during a dispatch that
// changes the tree.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/runtime_fixture.h"

using namespace platform;
using namespace platform::testing;

namespace {

// ------------------------------------------------------------------------------ Frame actions, once

// The frame that brings two new clips runs the first one's action, which sends its sibling (not
// started yet) to frame 2: the sibling's frame 1 acts once, then its frame 2 once.
struct SiblingCase {
  const char* name;
  int bringingFrame;  // the root's frame that brings both clips
};

void PrintTo(const SiblingCase& c, std::ostream* os) {
  *os << c.name;
}

class SiblingSentOn : public RuntimeTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingSentOn, EachFrameActionRunsOncePerArrival) {
  int at = GetParam().bringingFrame;
  add(symbol("Mover", 1));
  add(symbol("Panel", 3));
  add(symbol("Root", 2, {clipItem("a", "Mover", at, at), clipItem("b", "Panel", at, at)}));
  script("Mover", {{1, [](Clip& c) { c.parent()->clipByName("b")->showAndStop(2); }}});
  script("Panel", {{1, nullptr}, {2, nullptr}, {3, nullptr}});
  script("Root", {{1, [](Clip& c) { c.stop(); }}});
  Headless& h = boot("Root");
  if (at == 2) {
    log_.clear();
    root().showAndStop(2);
  }
  std::vector<std::string> expected{"Mover@1", "Panel@1", "Panel@2"};
  if (at == 1) expected.push_back("Root@1");
  EXPECT_EQ(log_, expected);
  ASSERT_NE(h.clip("b"), nullptr);
  EXPECT_EQ(h.clip("b")->currentFrame(), 2);
  EXPECT_FALSE(h.clip("b")->playing());
  h.step(3);
  EXPECT_EQ(h.clip("b")->currentFrame(), 2) << "the sibling was stopped on frame 2";
}

INSTANTIATE_TEST_SUITE_P(Runtime, SiblingSentOn,
                         ::testing::Values(SiblingCase{"AtStart", 1}, SiblingCase{"OnAFrameChange", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- Release awaited by the discarded

// An exercise that awaits the release of its press anywhere on the screen, as a drag does.
class AwaitsRelease : public Component {
 public:
  AwaitsRelease(Clip& clip, int& calls) : Component(clip), calls_(calls) {
    clip.setFrameAction(1, [this] { this->clip().on(PointerEvent::Press, this, &AwaitsRelease::pressed); });
  }
  void pressed(const PointerInfo&) {
    runtime().startDrag(clip());
    runtime().onReleaseAnywhere(clip(), handlerKey(this, &AwaitsRelease::released),
                                [this](const PointerInfo& e) { released(e); });
  }
  void released(const PointerInfo&) {
    ++calls_;
    ++mine_;  // touches the component: after its destruction a use after free
    runtime().stopDrag();
  }

 private:
  int& calls_;
  int mine_ = 0;
};

class DiscardedWhileAwaiting : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Exercise", 1, {box(0, 0, 50, 50)}));
    // The exercise stands on frame 1 only; the background on both.
    add(symbol("Root", 2, {box(0, 0, 400, 300, 1, 2), clipItem("ex", "Exercise", 1, 1, 100, 100)}));
    registry_.bind("Exercise", [this](Clip& c) { return std::make_unique<AwaitsRelease>(c, calls_); });
    boot("Root");
    root().stop();
  }
  int calls_ = 0;
};

TEST_F(DiscardedWhileAwaiting, ReleaseAfterTheExerciseWentReachesNothing) {
  Headless& h = *headless_;
  ASSERT_TRUE(h.press("ex"));
  ASSERT_EQ(h.runtime().dragged(), h.find("ex"));
  root().showAndStop(2);  // the page changes while the item is held
  EXPECT_EQ(h.runtime().dragged(), nullptr) << "the drag ends with its item";
  h.releaseAt({300, 200});
  EXPECT_EQ(calls_, 0);
}

TEST_F(DiscardedWhileAwaiting, ReleaseThatDiscardsTheExerciseFirstReachesNothingOfIt) {
  Headless& h = *headless_;
  // Attached before the exercise's listener, so it runs first in the same release.
  h.runtime().onReleaseAnywhere(root(), {this, {1}}, [this](const PointerInfo&) { root().showAndStop(2); });
  ASSERT_TRUE(h.press("ex"));
  h.releaseAt({300, 200});
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(h.find("ex"), nullptr);
}

TEST_F(DiscardedWhileAwaiting, ReleaseOfALiveExerciseArrivesOnceAndEndsTheDrag) {
  Headless& h = *headless_;
  ASSERT_TRUE(h.press("ex"));
  h.releaseAt({300, 200});
  h.releaseAt({300, 200});
  EXPECT_EQ(calls_, 2) << "the listener stays until detached";
  EXPECT_EQ(h.runtime().dragged(), nullptr);
}

// ----------------------------------------------------------------------------------- The one rule

// "btn" and "other" are buttons on the root's frame 1; frame 2 has only the background.
class ListenerRule : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Button", 1, {box(0, 0, 50, 50)}));
    add(symbol("Root", 2,
               {box(0, 0, 400, 300, 1, 2), clipItem("btn", "Button", 1, 1, 100, 100),
                clipItem("other", "Button", 1, 1, 200, 100)}));
    boot("Root");
    root().stop();
  }
  Clip& btn() { return *headless_->clip("btn"); }
  // A handler that logs `what` and then does `then`.
  void record(Item& item, PointerEvent e, std::uintptr_t id, std::string what,
              std::function<void()> then = {}) {
    item.on(e, HandlerKey{this, {id}}, [this, what, then](const PointerInfo&) {
      events.push_back(what);
      if (then) then();
    });
  }
  std::vector<std::string> events;
};

TEST_F(ListenerRule, HandlersOfAnItemDiscardedEarlierInTheDispatchDoNotRun) {
  Headless& h = *headless_;
  record(btn(), PointerEvent::Click, 1, "btn click", [this] { root().showAndStop(2); });
  record(btn(), PointerEvent::Click, 2, "btn second click");
  record(btn(), PointerEvent::RollOut, 3, "btn out");
  record(btn(), PointerEvent::Leave, 4, "btn leave");
  record(root(), PointerEvent::Click, 5, "root click");
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events, (std::vector<std::string>{"btn click", "root click"}))
      << "the clip that holds the discarded button is alive; the button's own later handlers are not";
}

TEST_F(ListenerRule, DetachedEarlierInTheDispatchDoesNotRun) {
  Headless& h = *headless_;
  record(btn(), PointerEvent::Click, 1, "first", [this] {
    btn().off(PointerEvent::Click, HandlerKey{this, {2}});
    root().off(PointerEvent::Click, HandlerKey{this, {3}});
  });
  record(btn(), PointerEvent::Click, 2, "second");
  record(root(), PointerEvent::Click, 3, "bubbled");
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events, (std::vector<std::string>{"first"}));
}

TEST_F(ListenerRule, AttachedDuringADispatchRunsFromTheNextEventOn) {
  Headless& h = *headless_;
  record(btn(), PointerEvent::Click, 1, "click", [this] {
    record(btn(), PointerEvent::Click, 2, "attached by the click");
    record(root(), PointerEvent::Click, 3, "attached on the way up");
  });
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events, (std::vector<std::string>{"click"}));
  events.clear();
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events, (std::vector<std::string>{"click", "attached by the click", "attached on the way up"}));
}

TEST_F(ListenerRule, ClickHandlerAttachedDuringItsOwnPressRunsOnThatRelease) {
  Headless& h = *headless_;
  record(btn(), PointerEvent::Press, 1, "press", [this] { record(btn(), PointerEvent::Click, 2, "click"); });
  ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events, (std::vector<std::string>{"press", "click"}));
}

TEST_F(ListenerRule, HandlerDetachedAndAttachedAgainInOneClickRunsOnceFromTheNext) {
  // Again detaches its own handler and its set-up attaches it again.
  Headless& h = *headless_;
  std::function<void()> again = [&] {
    btn().off(PointerEvent::Click, HandlerKey{this, {1}});
    record(btn(), PointerEvent::Click, 1, "again", again);
  };
  record(btn(), PointerEvent::Click, 1, "again", again);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(h.click("btn"));
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(btn().handlerCount(PointerEvent::Click), 1u);
}

// A component whose handlers sit on items it does not own: the root and a sibling.
class Outsider : public Component {
 public:
  Outsider(Clip& clip, int& calls) : Component(clip), calls_(calls) {
    clip.setFrameAction(1, [this] {
      Clip& root = *this->clip().parent();
      root.on(PointerEvent::Click, this, &Outsider::hit);
      if (Clip* other = root.clipByName("other")) other->on(PointerEvent::Click, this, &Outsider::hit);
      runtime().onEachFrame(this->clip(), handlerKey(this, &Outsider::hit), [this] { ++calls_; });
      runtime().startTimer(this->clip(), 10, [this] { ++calls_; });
    });
  }
  void hit(const PointerInfo&) { ++calls_; }

 private:
  int& calls_;
};

TEST_F(ListenerRule, AComponentsHandlersOnItemsItDoesNotOwnDieWithItsClip) {
  int calls = 0;
  registry_.bind("Button", [&calls](Clip& c) -> std::unique_ptr<Component> {
    if (c.name() != "btn") return nullptr;
    return std::make_unique<Outsider>(c, calls);
  });
  Headless& h = boot("Root");
  root().stop();
  ASSERT_TRUE(h.click("other"));
  EXPECT_EQ(calls, 2) << "on the sibling, then bubbled to the root";
  EXPECT_EQ(root().handlerCount(PointerEvent::Click), 1u);
  h.step();
  calls = 0;
  // The click on the sibling discards the component's clip before the root's handler would run.
  record(*h.clip("other"), PointerEvent::Click, 7, "discards", [this] { root().showAndStop(2); });
  ASSERT_TRUE(h.click("other"));
  EXPECT_EQ(calls, 1) << "the sibling's handler ran before; the root's did not, its owner was gone";
  EXPECT_EQ(root().handlerCount(PointerEvent::Click), 0u);
  h.step(3);
  h.clickAt({10, 10});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.runtime().timerCount(), 0u);
}

TEST_F(ListenerRule, TickAttachedDuringATickRunsFromTheNextTick) {
  Headless& h = *headless_;
  Runtime& rt = h.runtime();
  int outer = 0, inner = 0, timer = 0;
  rt.onEachFrame(root(), {this, {1}}, [&] {
    if (outer++ == 0) {
      rt.onEachFrame(root(), {this, {2}}, [&] { ++inner; });
      rt.startTimer(root(), 1, [&] { ++timer; });
    }
  });
  h.step();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(timer, 0);
  h.step();
  EXPECT_EQ(inner, 1);
  EXPECT_GE(timer, 1);
}

}  // namespace
