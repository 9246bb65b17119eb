// Timers and the lifetime of their owners: a timer owned by an item that has been discarded never
// fires, also when the discarding and the timer's due time fall within one display tick.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless.h"

using namespace platform;

namespace {

Placement clipOn(std::string name, std::string symbol, int first, int last) {
  Placement p;
  p.kind = Placement::Kind::Clip;
  p.name = std::move(name);
  p.symbol = std::move(symbol);
  p.firstFrame = first;
  p.lastFrame = last;
  p.keys = {Keyframe{first, {}}};
  return p;
}

TEST(TimerOwnerTest, ATimerDueInTheTickThatDiscardsItsOwnerDoesNotFire) {
  Library library;
  library.frameRate = 10;  // 100 ms per tick
  library.root = "Root";
  SymbolDef leaf;
  leaf.name = "Leaf";
  library.symbols["Leaf"] = leaf;
  // A playing holder whose frame 2 no longer carries the leaf: its step to frame 2 discards the leaf.
  SymbolDef root;
  root.name = "Root";
  root.frameCount = 2;
  root.stopFrames = {2};
  root.placements = {clipOn("leaf", "Leaf", 1, 1)};
  library.symbols["Root"] = root;
  ComponentRegistry registry;
  Headless h(std::make_shared<Library>(library), registry);
  h.start();
  ASSERT_NE(h.clip("leaf"), nullptr);

  int fired = 0;
  bool firedOffStage = false;
  Weak<Item> leafItem = h.find("leaf")->weak<Item>();
  // Due at the first tick, the tick in which the root steps on to frame 2.
  h.runtime().startTimer(*h.find("leaf"), 100, [&] {
    ++fired;
    if (Item* i = leafItem.get(); i && !i->onStage()) firedOffStage = true;
  });
  h.step();
  EXPECT_EQ(h.runtime().root()->currentFrame(), 2);
  EXPECT_FALSE(leafItem) << "the discarded leaf is destroyed at the end of the tick";
  EXPECT_FALSE(firedOffStage) << "a discarded owner's timer must not run";
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(h.runtime().timerCount(), 0u);
}

}  // namespace
