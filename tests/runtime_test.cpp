// The runtime's own semantics, on small libraries made in code: what the book's components lean on.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime.h"
#include "platform/tween.h"
#include "tests/runtime_fixture.h"

using namespace platform;
using namespace platform::testing;

namespace {

TEST_F(RuntimeTest, ChildOnASpanIsOneItemAndGoesWhenItsSpanEnds) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  add(symbol("Root", 3, {clipItem("kept", "Leaf", 1, 2), clipItem("late", "Leaf", 2, 3)}));
  boot("Root");
  root().stop();
  // A weak handle, because a plain pointer could not tell later whether the item had been
  // destroyed.
  Weak<Item> kept = root().childByName("kept")->weak<Item>();
  ASSERT_EQ(root().childByName("late"), nullptr);

  root().showAndStop(2);
  EXPECT_EQ(root().childByName("kept"), kept.get()) << "an item standing on frames 1-2 is one item";
  ASSERT_NE(root().childByName("late"), nullptr);
  // "kept" holds depth 0 and the item placed after it comes in above.
  EXPECT_EQ(root().depthOf(*root().childByName("late")), 1u);

  Weak<Item> late = root().childByName("late")->weak<Item>();
  root().showAndStop(3);
  EXPECT_FALSE(kept) << "leaving its span discards the item";
  EXPECT_EQ(root().childByName("late"), late.get());

  root().showAndStop(1);
  EXPECT_FALSE(late);
  ASSERT_NE(root().childByName("kept"), nullptr);
  // Handles are compared, not addresses: the new item may well be allocated where the old one
  // stood.
  EXPECT_FALSE(root().childByName("kept")->weak<Item>() == kept) << "shown again, it is a new item";
}

// Root's frame 2 brings "middle", which brings "inner". The whole chain has to act before
// showAndStop returns, so that code following the call finds the new clips set up.
TEST_F(RuntimeTest, FrameActionsOfNewItemsRunBeforeTheHandlerGoesOn) {
  add(symbol("Inner", 2));
  add(symbol("Middle", 1, {clipItem("inner", "Inner", 1, 1)}));
  add(symbol("Root", 2, {clipItem("middle", "Middle", 2, 2)}));
  script("Root", {{1, [](Clip& c) { c.stop(); }}, {2, nullptr}});
  script("Middle", {{1, nullptr}});
  // Two frames long, so without this stop it would play on with the ticks.
  script("Inner", {{1, [](Clip& c) { c.stop(); }}});
  boot("Root");
  EXPECT_EQ(log_, (std::vector<std::string>{"Root@1"}));
  log_.clear();

  root().showAndStop(2);
  // Children before their parents, all within the call.
  EXPECT_EQ(log_, (std::vector<std::string>{"Inner@1", "Middle@1", "Root@2"}));
}

TEST_F(RuntimeTest, FrameActionRunsOnArrivalNotOnTheSameFrame) {
  add(symbol("Root", 3));
  // The action shows the very frame it runs on. If that counted as an arrival, it would start
  // itself again without end.
  script("Root", {{1, [](Clip& c) { c.showAndStop(1); }}, {3, nullptr}});
  boot("Root");
  EXPECT_EQ(log_.size(), 1u) << "showing the frame a clip is on runs nothing (no endless recursion)";
  root().showAndStop(1);
  EXPECT_EQ(log_.size(), 1u);
  root().showAndStop(3);
  // Coming back from frame 3 is a true arrival, so frame 1's action runs a second time; its own
  // showAndStop(1) again adds nothing to the log.
  root().showAndStop(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"Root@1", "Root@3", "Root@1"}));
  root().showAndStop(99);
  EXPECT_EQ(root().currentFrame(), 3) << "a frame past the end shows the last frame";
}

TEST_F(RuntimeTest, PlayingClipAdvancesOnePerTickWrapsAndStopsOnStopFrames) {
  SymbolDef anim = symbol("Anim", 4);
  add(anim);
  SymbolDef stopper = symbol("Stopper", 5);
  // Reached with the second of the six ticks below; the other four must leave the clip there, no
  // longer playing.
  stopper.stopFrames = {3};
  add(stopper);
  add(symbol("Root", 1, {clipItem("anim", "Anim", 1, 1), clipItem("stopper", "Stopper", 1, 1)}));
  script("Anim", {{1, nullptr}});
  Headless& h = boot("Root");
  Clip* anim_ = h.clip("anim");
  Clip* stop_ = h.clip("stopper");
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    h.step();
    frames.push_back(anim_->currentFrame());
  }
  // Booting shows frame 1 and each tick moves one on, so the fourth tick wraps from 4 to 1.
  // "Anim@1" is therefore logged twice: once at the start and once at the wrap.
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 1, 2, 3}));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Anim@1"), 2) << "the wrap is an arrival at frame 1";
  EXPECT_EQ(stop_->currentFrame(), 3);
  EXPECT_FALSE(stop_->playing());
}

// A parent's frame action that restarts a playing child: the child shows the frame it was sent to for
// this tick, as every frame of a playing clip is shown for one tick.
TEST_F(RuntimeTest, ClipSentToAFrameDuringATickStepsOnTheNextOne) {
  add(symbol("Anim", 4));
  // The child stands on all three frames, so it stays one item, and the pointer taken below stays
  // good, even when the root wraps from 3 to 1 in the third tick.
  add(symbol("Root", 3, {clipItem("anim", "Anim", 1, 3)}));
  script("Root", {{3, [](Clip& c) { c.clipByName("anim")->showAndPlay(1); }}});
  script("Anim", {{1, nullptr}, {2, nullptr}});
  Headless& h = boot("Root");
  Clip* anim = h.clip("anim");
  h.step();
  ASSERT_EQ(anim->currentFrame(), 2);
  log_.clear();
  // The root steps to 3 first and its action sends the child to 1. Had the child still taken its
  // own step in this tick, it would show 2 and the log would end with "Anim@2".
  h.step();
  EXPECT_EQ(root().currentFrame(), 3);
  EXPECT_EQ(anim->currentFrame(), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"Root@3", "Anim@1"})) << "one step per tick";
  h.step();
  EXPECT_EQ(anim->currentFrame(), 2);
}

TEST_F(RuntimeTest, ClipMadeDuringATickStepsOnTheNextOne) {
  add(symbol("Panel", 2));
  add(symbol("Root", 1));
  Headless& h = boot("Root");
  Owned<Clip> panel = h.runtime().create("Panel");
  ASSERT_TRUE(panel);
  // add() takes over the handle and gives back a reference, good for as long as the root holds the
  // clip. Adding shows frame 1; the next tick makes the first step.
  Clip& p = root().add(std::move(panel));
  EXPECT_EQ(p.currentFrame(), 1);
  h.step();
  EXPECT_EQ(p.currentFrame(), 2);
}

TEST_F(RuntimeTest, ChildMovingItsParentDuringEntryEndsTheOlderEntry) {
  add(symbol("Kicker", 1));
  add(symbol("Root", 3, {clipItem("kicker", "Kicker", 2, 2)}));
  // Runs while the root is still arriving at frame 2. The kicker stands on frame 2 alone, so this
  // call also discards the clip whose action is running.
  script("Kicker", {{1, [](Clip& c) { c.parent()->showAndStop(3); }}});
  script("Root", {{1, [](Clip& c) { c.stop(); }}, {2, nullptr}, {3, nullptr}});
  boot("Root");
  log_.clear();
  root().showAndStop(2);
  EXPECT_EQ(root().currentFrame(), 3);
  // The inner move to 3 finishes first, with its own action. When control returns to the outer
  // move, it must see that the root has gone on and leave out "Root@2".
  EXPECT_EQ(log_, (std::vector<std::string>{"Kicker@1", "Root@3"}))
      << "frame 2's action is stale and does not run";
}

TEST_F(RuntimeTest, ChildrenAddedByCodeStayAcrossFrames) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  add(symbol("Root", 2, {clipItem("a", "Leaf", 1, 2), clipItem("b", "Leaf", 2, 2)}));
  Headless& h = boot("Root");
  root().stop();
  Clip& extra = root().add(h.runtime().create("Leaf"));
  extra.setName("extra");
  // Before this "a" is at 0 and "extra" at 1. "b" comes in at 1 and pushes "extra" up to 2.
  root().showAndStop(2);
  ASSERT_NE(root().childByName("extra"), nullptr);
  EXPECT_EQ(root().depthOf(extra), 2u) << "timeline items come in beneath items added by code";
  root().showAndStop(1);
  EXPECT_NE(root().childByName("extra"), nullptr);
}

// A handle to an item that a clip holds already is a second owner: adding it anywhere is refused, and
// the tree stays as it was (the item is neither moved nor destroyed).
TEST_F(RuntimeTest, AddingAnItemThatHasAParentIsRefused) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  add(symbol("Root", 1, {clipItem("a", "Leaf", 1, 1), clipItem("holder", "Leaf", 1, 1)}));
  Headless& h = boot("Root");
  Item* a = root().childByName("a");
  Clip* holder = root().clipByName("holder");
  ASSERT_TRUE(a && holder);
  // Taken from the clip and not written as a number, since "holder" has a child of its own, the
  // box of its symbol.
  std::size_t held = holder->childCount();
  // The temporary handle goes away at the end of the call without destroying the item. Even a
  // refused call returns the item it was given.
  EXPECT_EQ(&holder->addChild(Owned<Item>(a)), a);
  EXPECT_EQ(&holder->insertChild(Owned<Item>(a), 0), a);
  // Not a way to reorder either: "a" must still be at depth 0 afterwards, not at 1.
  EXPECT_EQ(&root().insertChild(Owned<Item>(a), 1), a) << "not even within its own clip";
  EXPECT_TRUE(h.traced("\"Root/a\" already has a parent; not added to \"Root/holder\""));
  EXPECT_EQ(a->parent(), &root());
  EXPECT_EQ(root().depthOf(*a), 0u);
  EXPECT_EQ(holder->childCount(), held);
  EXPECT_EQ(root().childCount(), 2u);
  // Destruction can be put off to the end of a tick, so one tick has to pass before the item
  // counts as still alive.
  h.step();
  EXPECT_EQ(root().childByName("a"), a) << "still alive and in its place";
}

TEST_F(RuntimeTest, KeysGoOnPlacingWhatCodeHasNotSet) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  Placement scaled = clipItem("scaled", "Leaf", 1, 2, 10, 10);
  Placement moved = clipItem("moved", "Leaf", 1, 2, 10, 10);
  // clipItem() gave both a key on frame 1 at (10,10). This adds a second on frame 2 that moves
  // them to (200,20) and halves their alpha.
  for (Placement* p : {&scaled, &moved}) {
    Keyframe k;
    k.frame = 2;
    k.placing.x = 200;
    k.placing.y = 20;
    k.placing.alpha = 0.5;
    p->keys.push_back(k);
  }
  add(symbol("Root", 2, {scaled, moved}));
  Headless& h = boot("Root");
  root().stop();
  Item* s = h.find("scaled");
  Item* m = h.find("moved");
  ASSERT_TRUE(s && m);
  // What code sets is remembered by property, not for the item as a whole. One item gets a scale
  // and the other a position, so each shows that the keys go on placing the rest.
  s->setScale(1.1);  // as a hover tween does
  m->setPosition(50, 60);
  root().showAndStop(2);
  EXPECT_EQ(s->x(), 200) << "the next key still moves an item whose scale code set";
  EXPECT_EQ(s->y(), 20);
  EXPECT_EQ(s->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(s->scaleX(), 1.1) << "and the scale stays as code set it";
  EXPECT_EQ(m->x(), 50) << "a position set by code holds across keys";
  EXPECT_EQ(m->y(), 60);
  EXPECT_EQ(m->alpha(), 0.5);
  // Going back applies the first key again: x returns from 200 to 10, while the scale that code
  // set stays at 1.1.
  root().showAndStop(1);
  EXPECT_EQ(s->x(), 10);
  EXPECT_DOUBLE_EQ(s->scaleX(), 1.1);
}

TEST_F(RuntimeTest, HandlerIsAttachedOnceAndDetachingAnAbsentOneDoesNothing) {
  add(symbol("Root", 1, {box(0, 0, 100, 100)}));
  Headless& h = boot("Root");
  struct Counter {
    int n = 0;
    void hit(const PointerInfo&) { ++n; }
  } counter;
  // Nothing is attached yet, so this has to pass without effect.
  root().off(PointerEvent::Click, &counter, &Counter::hit);
  for (int i = 0; i < 3; ++i)
    root().on(PointerEvent::Click, &counter, &Counter::hit);
  // Object and method together make the handler's key. Attaching the same pair three times leaves
  // one handler, and a single off() is enough to remove it.
  EXPECT_EQ(root().handlerCount(PointerEvent::Click), 1u);
  h.clickAt({50, 50});
  EXPECT_EQ(counter.n, 1);
  root().off(PointerEvent::Click, &counter, &Counter::hit);
  h.clickAt({50, 50});
  EXPECT_EQ(counter.n, 1);
}

class PointerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Button", 1, {box(0, 0, 50, 50)}));
    // "under" lies beneath "over", which covers its right half.
    add(symbol("Root", 1,
               {box(0, 0, 400, 300), clipItem("under", "Button", 1, 1, 100, 100),
                clipItem("over", "Button", 1, 1, 125, 100)}));
    Headless& h = boot("Root");
    under = h.clip("under");
    over = h.clip("over");
    // Every one of the three clips logs all six events with its own path and the target's, so the
    // order of the lines shows the way an event took through the tree.
    for (Clip* c : {under, over, &root()}) {
      for (PointerEvent e : {PointerEvent::Press, PointerEvent::Release, PointerEvent::Click,
                             PointerEvent::RollOver, PointerEvent::RollOut, PointerEvent::Leave}) {
        // The key joins the clip and the event's number, which keeps the six handlers of one clip
        // apart.
        c->on(e, HandlerKey{c, {static_cast<std::uintptr_t>(e)}}, [this, c, e](const PointerInfo& info) {
          std::string line = c->path() + ":" + name(e);
          if (info.target) line.append("<").append(info.target->path());
          events.push_back(std::move(line));
        });
      }
    }
  }
  static std::string name(PointerEvent e) {
    // Indexed by the enumerator's value, so the names must stay in the order in which PointerEvent
    // declares its members.
    const char* names[] = {"press", "release", "click", "over", "out", "leave"};
    return names[static_cast<int>(e)];
  }
  // Hands over the log and leaves it empty, so each check sees just what happened since the last
  // one.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  Clip* under = nullptr;
  Clip* over = nullptr;
  std::vector<std::string> events;
};

TEST_F(PointerTest, TopmostDrawnItemTakesThePointerAndEventsBubble) {
  Headless& h = *headless_;
  // (140,120) lies in both buttons, "under" from x 100 to 150 and "over" from 125 to 175; the one
  // placed later wins. A roll-over reaches the outer clip first, while press, release and click
  // start at the item and go up.
  h.moveToPoint({140, 120});
  EXPECT_EQ(take(), (std::vector<std::string>{"Root:over<Root/over", "Root/over:over<Root/over"}));
  h.pressAt({140, 120});
  EXPECT_EQ(take(), (std::vector<std::string>{"Root/over:press<Root/over", "Root:press<Root/over"}));
  h.releaseAt({140, 120});
  EXPECT_EQ(take(), (std::vector<std::string>{"Root/over:release<Root/over", "Root:release<Root/over",
                                              "Root/over:click<Root/over", "Root:click<Root/over"}));
  // Onto the uncovered half of "under": leave, roll-out, roll-over.
  h.moveToPoint({110, 120});
  // The root gets the leave that bubbles but no roll-out and no new roll-over, because the pointer
  // stays within it while it passes from one child to the other.
  EXPECT_EQ(take(), (std::vector<std::string>{"Root/over:leave<Root/over", "Root:leave<Root/over",
                                              "Root/over:out<Root/over", "Root/under:over<Root/under"}));
}

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameItem) {
  Headless& h = *headless_;
  // The press lands on "under" and the release on "over". The root holds both, yet it must not get
  // a click either.
  h.pressAt({110, 120});
  h.releaseAt({140, 120});
  for (const std::string& e : take())
    EXPECT_EQ(e.find(":click"), std::string::npos) << e;
}

TEST_F(PointerTest, SwitchesDecideWhatTakesThePointer) {
  Headless& h = *headless_;
  // An item that takes no pointer at all lets the pointer through to its parent, not to what lies beneath.
  over->setTakesPointer(false);
  // One switch is for the clip itself and this one for what it holds. Both must be off before the
  // pointer goes through to the parent.
  over->setChildrenTakePointer(false);
  EXPECT_EQ(h.runtime().targetAt({140, 120}), &root());
  over->setVisible(false);
  EXPECT_EQ(h.runtime().targetAt({140, 120}), under) << "a hidden item covers nothing";
  over->setVisible(true);
  // The children's switch is still off, so here the clip itself takes the pointer, by the shape
  // drawn in it.
  over->setTakesPointer(true);
  over->setHandCursor(true);
  h.moveToPoint({140, 120});
  EXPECT_TRUE(h.runtime().handCursorShown());
  h.moveToPoint({110, 120});
  EXPECT_FALSE(h.runtime().handCursorShown());
}

TEST_F(PointerTest, ReleaseAnywhereReachesListenersOffEveryItem) {
  Headless& h = *headless_;
  int releases = 0;
  h.runtime().onReleaseAnywhere(root(), {this, {1}}, [&](const PointerInfo&) { ++releases; });
  // The same key again adds no second listener, so the one release below counts once and not
  // twice.
  h.runtime().onReleaseAnywhere(root(), {this, {1}}, [&](const PointerInfo&) { ++releases; });
  h.pressAt({110, 120});
  h.releaseAt({390, 290});
  EXPECT_EQ(releases, 1);
}

TEST_F(PointerTest, HandlerMayDiscardTheItemItRunsOn) {
  Headless& h = *headless_;
  Weak<Clip> w = over->weak<Clip>();
  over->on(PointerEvent::Click, HandlerKey{this, {7}}, [this](const PointerInfo&) {
    // removeChild() hands the ownership to the handler, so the reset asks for the item's
    // destruction while a handler of that item is still running.
    Owned<Item> gone = root().removeChild(*over);
    gone.reset();  // destroyed once the dispatch is over, not under the running handler
  });
  h.clickAt({140, 120});
  EXPECT_FALSE(w);
  EXPECT_EQ(root().childByName("over"), nullptr);
  // The pointer is over "under" now; the runtime holds nothing of the discarded item.
  h.moveToPoint({141, 121});
  EXPECT_EQ(h.runtime().hovered(), under);
}

TEST(Easing, ElasticOvershootsAndSettles) {
  // The arguments are the time, the start value, the change and the duration: from 1 by 0.1 over
  // 1000 ms. Both ends must be exact, so that an item comes to rest on its target and not beside
  // it.
  EXPECT_DOUBLE_EQ(easeOutElastic(0, 1, 0.1, 1000), 1);
  EXPECT_DOUBLE_EQ(easeOutElastic(1000, 1, 0.1, 1000), 1.1);
  double peak = 0;
  for (int t = 0; t <= 1000; t += 10)
    peak = std::max(peak, easeOutElastic(t, 1, 0.1, 1000));
  EXPECT_GT(peak, 1.1) << "passes the target";
  // With a tenth of the time left, the swing must have died down to 0.002, that is 2% of the
  // change.
  EXPECT_NEAR(easeOutElastic(900, 1, 0.1, 1000), 1.1, 0.002) << "settles";
}

TEST_F(RuntimeTest, NewTweenTakesOverFromTheValueReached) {
  add(symbol("Root", 1, {box(0, 0, 10, 10)}));
  Headless& h = boot("Root");
  Runtime& rt = h.runtime();
  rt.tweens().startScale(root(), 1.1, 1.0, easeOutElastic, rt.nowMs());
  // Two ticks of 100 ms into a tween of one second, so the scale is somewhere between its start
  // and its end.
  h.stepMs(200);
  double reached = root().scaleX();
  EXPECT_GT(reached, 1.0);
  rt.tweens().startScale(root(), 1.0, 0.5, easeOutElastic, rt.nowMs());
  // No tick has passed since the start, yet the value is already that of 100 ms into the 500: it
  // runs from the scale reached, by the distance left to 1.0.
  EXPECT_DOUBLE_EQ(root().scaleX(), easeOutElastic(rt.frameMs(), reached, 1.0 - reached, 500))
      << "starts from where the item is, and takes its first step at once";
  h.step();
  EXPECT_DOUBLE_EQ(root().scaleX(), easeOutElastic(2 * rt.frameMs(), reached, 1.0 - reached, 500));
  // The new tween was 200 ms on, so this carries it past its 500. It must land exactly on 1.0 in
  // both directions and be dropped from the list.
  h.stepMs(600);
  EXPECT_DOUBLE_EQ(root().scaleX(), 1.0);
  EXPECT_DOUBLE_EQ(root().scaleY(), 1.0);
  EXPECT_EQ(rt.tweens().count(), 0u);
}

TEST_F(RuntimeTest, TimersTickPerPeriodAndDieWithTheirOwner) {
  add(symbol("Leaf", 1));
  add(symbol("Root", 2, {clipItem("leaf", "Leaf", 1, 1)}));
  Headless& h = boot("Root");
  root().stop();
  int ticks = 0;
  Runtime& rt = h.runtime();
  rt.startTimer(*h.clip("leaf"), 1000, [&] { ++ticks; });
  // At 10 frames a second a tick is 100 ms. Nine ticks fall short of the period, the tenth
  // completes it, and 2000 ms more bring two further calls.
  h.stepMs(900);
  EXPECT_EQ(ticks, 0);
  h.stepMs(100);
  EXPECT_EQ(ticks, 1);
  h.stepMs(2000);
  EXPECT_EQ(ticks, 3);
  // The leaf stands on frame 1 alone, so this discards the timer's owner.
  root().showAndStop(2);
  h.stepMs(5000);
  EXPECT_EQ(ticks, 3) << "a discarded clip's timer never fires";
  EXPECT_EQ(rt.timerCount(), 0u);
}

TEST_F(RuntimeTest, ATimerDueInTheTickThatDiscardsItsOwnerDoesNotFire) {
  add(symbol("Leaf", 1));
  // A playing holder whose frame 2 no longer carries the leaf: its step to frame 2 discards the leaf.
  SymbolDef holder = symbol("Root", 2, {clipItem("leaf", "Leaf", 1, 1)});
  holder.stopFrames = {2};
  add(holder);
  Headless& h = boot("Root");  // 100 ms per tick
  ASSERT_NE(h.clip("leaf"), nullptr);

  int fired = 0;
  bool firedOffStage = false;
  // Held weakly so that the callback can tell an item that is destroyed from one that is out of
  // the tree but still alive until the tick ends.
  Weak<Item> leafItem = h.find("leaf")->weak<Item>();
  // Due at the first tick, the tick in which the root steps on to frame 2.
  h.runtime().startTimer(*h.find("leaf"), 100, [&] {
    ++fired;
    // Recorded apart from the count, so that a failure shows whether the callback ran for an owner
    // already taken off the stage.
    if (Item* i = leafItem.get(); i && !i->onStage()) firedOffStage = true;
  });
  h.step();
  EXPECT_EQ(root().currentFrame(), 2);
  EXPECT_FALSE(leafItem) << "the discarded leaf is destroyed at the end of the tick";
  EXPECT_FALSE(firedOffStage) << "a discarded owner's timer must not run";
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(h.runtime().timerCount(), 0u);
}

TEST_F(RuntimeTest, FaultsInUseAreTracedNotFatal) {
  add(symbol("Root", 2));
  Headless& h = boot("Root");
  EXPECT_EQ(h.runtime().create("Nowhere"), nullptr);
  EXPECT_TRUE(h.traced("no symbol \"Nowhere\""));
  EXPECT_EQ(root().requireClip("next_mc"), nullptr);
  EXPECT_TRUE(h.traced("symbol \"Root\" has no child clip \"next_mc\""));
  // An unknown label leaves the clip where it is. No tick runs in this test, so the frame read
  // below can only come from this call.
  root().showAndStop("fr9");
  EXPECT_TRUE(h.traced("no frame label \"fr9\""));
  EXPECT_EQ(root().currentFrame(), 1);
  // A "#" with no number, with letters, with more digits than 64 bits can hold, or with a minus
  // sign. Each has to give null and neither throw nor read just the leading digits.
  for (const char* path : {"#", "#x", "#1x", "#99999999999999999999999", "#-1"})
    EXPECT_EQ(h.find(path), nullptr) << path;
}

// A new item's frame action that sends an ancestor to a frame without the item's parent ends the
// parent's own arrival: nothing more runs in the discarded part of the tree.
TEST_F(RuntimeTest, EntryThatDiscardsItsParentEndsTheParentsArrival) {
  add(symbol("Kicker", 1));
  add(symbol("Sibling", 1));
  // Made with the root's frame 2 (runs as a new item's entry) ...
  add(symbol("Fresh", 1, {clipItem("kicker", "Kicker", 1, 1), clipItem("sibling", "Sibling", 1, 1)}));
  // ... or moved to its own frame 2 (runs as an arrival).
  add(symbol("Moved", 2, {clipItem("kicker", "Kicker", 2, 2), clipItem("sibling", "Sibling", 2, 2)}));
  add(symbol("Root", 3, {clipItem("fresh", "Fresh", 2, 2), clipItem("moved", "Moved", 1, 2)}));
  // The kicker's grandparent is the root in both cases. Frame 3 has neither "fresh" nor "moved",
  // so the kicker's parent is discarded while its arrival is still under way.
  script("Kicker", {{1, [](Clip& c) { c.parent()->parent()->showAndStop(3); }}});
  script("Sibling", {{1, nullptr}});
  bool parentMissing = false;
  // A discarded clip has no parent, so this notes an action that runs after its clip has left the
  // tree.
  auto parentOnStage = [&parentMissing](Clip& c) {
    if (!c.parent()) parentMissing = true;
  };
  script("Fresh", {{1, parentOnStage}});
  script("Moved", {{1, [](Clip& c) { c.stop(); }}, {2, parentOnStage}});
  script("Root", {{1, [](Clip& c) { c.stop(); }}, {3, nullptr}});

  boot("Root");
  log_.clear();
  root().showAndStop(2);
  EXPECT_EQ(root().currentFrame(), 3);
  // "Sibling@1" and "Fresh@1" are absent: the sibling was still waiting its turn, and the parent
  // acts after its children.
  EXPECT_EQ(log_, (std::vector<std::string>{"Kicker@1", "Root@3"}));

  // Going back makes a new "moved", whose frame 1 acts and writes to the log; that is why the log
  // is cleared after this call and not before.
  root().showAndStop(1);
  log_.clear();
  headless_->clip("moved")->showAndStop(2);
  EXPECT_EQ(root().currentFrame(), 3);
  EXPECT_EQ(log_, (std::vector<std::string>{"Kicker@1", "Root@3"}));
  EXPECT_FALSE(parentMissing) << "no frame action runs on a clip its parent has discarded";
}

TEST_F(RuntimeTest, FrameActionMayMoveItsOwnClipOn) {
  add(symbol("Leaf", 1));
  add(symbol("Root", 3, {clipItem("only2", "Leaf", 2, 2), clipItem("on3", "Leaf", 3, 3)}));
  script("Root", {{1, [](Clip& c) { c.stop(); }}, {2, [](Clip& c) { c.showAndStop(3); }}, {3, nullptr}});
  script("Leaf", {{1, nullptr}});
  Headless& h = boot("Root");
  log_.clear();
  root().showAndStop(2);
  EXPECT_EQ(root().currentFrame(), 3);
  // The first "Leaf@1" is "only2", which frame 2 brought. The second is "on3", brought by the move
  // made inside the root's action, and it acts before "Root@3".
  EXPECT_EQ(log_, (std::vector<std::string>{"Leaf@1", "Root@2", "Leaf@1", "Root@3"}));
  EXPECT_EQ(h.find("only2"), nullptr);
  EXPECT_NE(h.find("on3"), nullptr);
  h.step(3);
  EXPECT_EQ(root().currentFrame(), 3) << "stopped by the inner move";
}

// Handlers that change the tree under the pointer; the item being dispatched is among what goes.
class PointerChangesTest : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Button", 1, {box(0, 0, 50, 50)}));
    // "btn" on frame 1 is replaced by "other" on frame 2, at the same place.
    add(symbol("Root", 2,
               {clipItem("btn", "Button", 1, 1, 100, 100), clipItem("other", "Button", 2, 2, 100, 100)}));
    Headless& h = boot("Root");
    root().stop();
    // Weak, because the tests have to see when the button is destroyed.
    btn = h.clip("btn")->weak<Clip>();
  }
  void record(Item& item, PointerEvent e, std::string what) {
    // The second number keeps this key apart from one made of the event alone. Recording the same
    // event twice on one item would share a key, and so count as one handler.
    item.on(e, HandlerKey{&item, {static_cast<std::uintptr_t>(e), 99}},
            [this, what](const PointerInfo&) { events.push_back(what); });
  }
  Weak<Clip> btn;
  std::vector<std::string> events;
};

TEST_F(PointerChangesTest, ClickThatDiscardsTheClickedItem) {
  Headless& h = *headless_;
  btn->on(PointerEvent::Click, HandlerKey{this, {1}}, [this](const PointerInfo& e) {
    events.push_back("click " + e.handlerItem->name());
    root().showAndStop(2);
  });
  record(root(), PointerEvent::Click, "root click");
  ASSERT_TRUE(h.click("btn"));
  // The handler discarded its own item, which had to live until the dispatch ended and no longer.
  EXPECT_FALSE(btn) << "destroyed once the click is over";
  EXPECT_EQ(events, (std::vector<std::string>{"click btn", "root click"})) << "the click still bubbles";
  // "other" came in at the same place without any move of the pointer, so what lies beneath it
  // must be looked up again after the click.
  EXPECT_EQ(h.runtime().hovered(), h.find("other"));
  ASSERT_TRUE(h.click("other"));
}

TEST_F(PointerChangesTest, RollOutThatRemovesTheItem) {
  Headless& h = *headless_;
  btn->on(PointerEvent::RollOut, HandlerKey{this, {2}}, [this](const PointerInfo& e) {
    events.push_back("out");
    // The dispatch of the roll-out is still under way on the item that is removed and released
    // here.
    root().removeChild(*e.handlerItem).reset();
  });
  ASSERT_TRUE(h.moveTo("btn"));
  h.moveToPoint({10, 10});
  EXPECT_EQ(events, (std::vector<std::string>{"out"}));
  EXPECT_FALSE(btn);
  h.step();
  // The button's old place. The root is still on frame 1, where the timeline put the button, but
  // an item that code removed is not brought back.
  h.moveToPoint({120, 120});
  EXPECT_EQ(h.runtime().hovered(), nullptr);
}

TEST_F(PointerChangesTest, HoveredItemRemovedAndAddedAgain) {
  Headless& h = *headless_;
  Clip* b = btn.get();
  record(*b, PointerEvent::RollOver, "over");
  record(*b, PointerEvent::RollOut, "out");
  ASSERT_TRUE(h.moveTo("btn"));
  // Taken out and put back at once: it never left the pointer.
  root().addChild(root().removeChild(*b));
  h.step();
  EXPECT_EQ(events, (std::vector<std::string>{"over"}));
  // Taken out across a tick: it rolls out, and over again when it is back.
  Owned<Item> held = root().removeChild(*b);
  h.step();
  EXPECT_EQ(h.runtime().hovered(), nullptr);
  EXPECT_FALSE(h.runtime().handCursorShown());
  root().addChild(std::move(held));
  // The pointer has not moved since moveTo(); the tick alone must find the button beneath it
  // again.
  h.step();
  EXPECT_EQ(events, (std::vector<std::string>{"over", "out", "over"}));
  EXPECT_EQ(h.runtime().hovered(), b);
  ASSERT_TRUE(h.click("btn"));
}

// When the hovered item is destroyed and nothing else lies under the pointer, the clips it hung in
// roll out all the same; otherwise they would stay rolled over (grown, lit) with the pointer off them.
TEST_F(RuntimeTest, DestroyedHoveredItemRollsOutItsHolders) {
  add(symbol("Button", 1, {box(0, 0, 50, 50)}));
  // The panel's own box lies apart, at x 100 to 150, so that nothing is left under the pointer
  // once the button has gone.
  add(symbol("Panel", 1, {clipItem("btn", "Button", 1, 1), box(100, 0, 50, 50)}));
  add(symbol("Root", 1, {clipItem("panel", "Panel", 1, 1)}));
  Headless& h = boot("Root");
  Clip* panel = h.clip("panel");
  std::vector<std::string> events;
  panel->on(PointerEvent::RollOver, HandlerKey{this, {1}},
            [&](const PointerInfo&) { events.push_back("over"); });
  panel->on(PointerEvent::RollOut, HandlerKey{this, {2}},
            [&](const PointerInfo&) { events.push_back("out"); });
  h.moveToPoint({25, 25});
  EXPECT_EQ(h.runtime().hovered(), h.find("panel/btn"));
  panel->removeChild(*h.find("panel/btn")).reset();
  h.step();
  EXPECT_EQ(events, (std::vector<std::string>{"over", "out"}));
  // Onto the panel's own box. A second roll-over arrives only if the panel was really taken as
  // rolled out before.
  h.moveToPoint({125, 25});
  EXPECT_EQ(h.runtime().hovered(), panel);
  EXPECT_EQ(events, (std::vector<std::string>{"over", "out", "over"}));
}

TEST_F(RuntimeTest, TimerTickMayStopItselfAndOthers) {
  add(symbol("Root", 1));
  Headless& h = boot("Root");
  Runtime& rt = h.runtime();
  int a = 0, b = 0, c = 0;
  Runtime::TimerId idA = 0, idB = 0;
  // The ids are captured by reference, as they get their values after the callbacks are made. This
  // timer was started first, so it runs first and stops the other, which is due in the same tick.
  idA = rt.startTimer(root(), 100, [&] {
    ++a;
    rt.stopTimer(idA);
    // The callback still reads what it captured after stopping its own timer, so stopping must not
    // destroy it while it runs.
    rt.stopTimer(idB);
  });
  idB = rt.startTimer(root(), 100, [&] { ++b; });
  Runtime::TimerId idC = rt.startTimer(root(), 50, [&] {
    // 50 ms against a tick of 100: two calls in the first tick, then the third in the second tick,
    // where the fourth was due as well and must not come.
    if (++c == 3) rt.stopTimer(idC);
  });
  h.stepMs(1000);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0) << "stopped before it came due";
  EXPECT_EQ(c, 3) << "two ticks in one display tick, the third stops it";
  EXPECT_EQ(rt.timerCount(), 0u);
}

TEST_F(RuntimeTest, EachFrameTickMayDetachItselfAndOthers) {
  add(symbol("Root", 1));
  Headless& h = boot("Root");
  Runtime& rt = h.runtime();
  int self = 0, other = 0;
  rt.onEachFrame(root(), {this, {1}}, [&] {
    ++self;
    rt.offEachFrame({this, {1}});
    // Reads `rt` and `this` after its own entry was detached, so the running callback has to
    // outlive its removal.
    rt.offEachFrame({this, {2}});
  });
  rt.onEachFrame(root(), {this, {2}}, [&] { ++other; });
  h.step(3);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 0) << "detached earlier in the same tick";
  EXPECT_FALSE(rt.hasEachFrame({this, {1}}));
}

// As with timers: an owner that the tick's own timeline steps discard is gone for the pupil.
TEST_F(RuntimeTest, EachFrameTickOfAnOwnerDiscardedInTheTickDoesNotRun) {
  add(symbol("Leaf", 1));
  SymbolDef holder = symbol("Root", 2, {clipItem("leaf", "Leaf", 1, 1)});
  holder.stopFrames = {2};
  add(holder);
  Headless& h = boot("Root");
  Weak<Item> leaf = h.find("leaf")->weak<Item>();
  int runs = 0;
  bool offStage = false;
  h.runtime().onEachFrame(*leaf.get(), {this, {1}}, [&] {
    ++runs;
    if (Item* i = leaf.get(); i && !i->onStage()) offStage = true;
  });
  h.step();
  EXPECT_EQ(root().currentFrame(), 2);
  EXPECT_FALSE(leaf);
  EXPECT_FALSE(offStage) << "a discarded owner's tick must not run";
  EXPECT_EQ(runs, 0);
  // The owner is destroyed, so its key must no longer count as taken.
  EXPECT_FALSE(h.runtime().hasEachFrame({this, {1}}));
  // The key is free again at once, before any later tick has swept the old one away.
  h.runtime().onEachFrame(root(), {this, {1}}, [&] { ++runs; });
  h.step();
  EXPECT_EQ(runs, 1);
}

TEST_F(RuntimeTest, TweenOfAnItemDestroyedMidwayEnds) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  add(symbol("Root", 2, {clipItem("leaf", "Leaf", 1, 1)}));
  Headless& h = boot("Root");
  root().stop();
  Runtime& rt = h.runtime();
  rt.tweens().start(*h.find("leaf"), TweenProperty::X, 100, 1.0, linear, rt.nowMs());
  // A second tween on the same item, of another property: both have to end with it.
  rt.tweens().startScale(*h.find("leaf"), 2, 1.0, easeOutElastic, rt.nowMs());
  h.step(3);
  // The first tenth as it started, three more with the ticks.
  EXPECT_NEAR(h.find("leaf")->x(), 40, 1e-9);
  root().showAndStop(2);
  // Two seconds of ticks, past the end of either tween; none of them may touch the destroyed leaf.
  h.step(20);
  EXPECT_EQ(rt.tweens().count(), 0u);
}

// A component that holds items outside the tree, a timer, a tick and a listener until the runtime goes.
class Holder : public Component {
 public:
  Holder(Clip& clip, bool& destroyedCleanly) : Component(clip), destroyedCleanly_(destroyedCleanly) {
    clip.setFrameAction(1, [this] {
      // Made but not added to any clip, so this handle alone owns it. The timer and the tick below
      // belong to an item outside the tree.
      kept_ = runtime().create("Leaf");
      kept_->setName("kept");
      timer_ = runtime().startTimer(*kept_, 100, [this] { ++ticks_; });
      runtime().onEachFrame(*kept_, {this, {1}}, [this] { ++ticks_; });
      runtime().onReleaseAnywhere(this->clip(), {this, {2}}, [this](const PointerInfo&) { ++ticks_; });
    });
  }
  ~Holder() override {
    runtime().stopTimer(timer_);
    runtime().offEachFrame({this, {1}});
    runtime().offReleaseAnywhere({this, {2}});
    // The members are destroyed after this body, so kept_ must still be whole here. The clip must
    // also still hold its one child, "leaf", which fails if the tree is taken down before its
    // components.
    destroyedCleanly_ = kept_ && kept_->name() == "kept" && clip().childCount() == 1;
  }

 private:
  bool& destroyedCleanly_;
  Owned<Clip> kept_;
  Runtime::TimerId timer_ = 0;
  int ticks_ = 0;
};

TEST_F(RuntimeTest, RuntimeGoesWithItemsHeldByComponents) {
  add(symbol("Leaf", 1, {box(0, 0, 10, 10)}));
  add(symbol("Root", 1, {clipItem("leaf", "Leaf", 1, 1)}));
  bool clean = false;
  // The component writes to `clean` from its destructor, so the flag has to outlive the runtime.
  registry_.bind("Root", [&clean](Clip& c) { return std::make_unique<Holder>(c, clean); });
  Headless& h = boot("Root");
  h.moveToPoint({5, 5});
  // The press is not released, so the runtime goes while an item is both hovered and held down.
  h.pressAt({5, 5});
  h.step(2);
  // Destroyed here and not by the fixture, so that the flag can be read afterwards.
  headless_.reset();
  EXPECT_TRUE(clean) << "the component goes first, while what it holds and its clip are whole";
}

}  // namespace
