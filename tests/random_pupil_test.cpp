// A pupil who does anything at all, anywhere in the book: presses, moves, releases, clicks, leaves the
// window, presses keys and types, while time goes by. After every action the runtime's invariants must
// hold. BOOK_RANDOM_PUPIL_ACTIONS and BOOK_RANDOM_PUPIL_SEED choose how long and which pupil.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/lesson_pager.h"
#include "tests/book_fixture.h"

using platform::Clip;
using platform::Item;
using platform::Point;
using platform::TextItem;

namespace {

// A variable that is unset, empty, negative or followed by stray characters gives the fallback, so
// "12x" falls back while "12" and "0" are taken as they are.
long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // strtol leaves end at the first character it did not read; anything but the terminator there
  // means the value was not wholly a number.
  return end && *end == '\0' && n >= 0 ? n : fallback;
}

// Everything on the stage, depth first.
void collect(Item& item, std::vector<Item*>& out) {
  // A parent goes in before its children. The list holds plain pointers, so it serves until the
  // next action changes the stage; callers collect afresh.
  out.push_back(&item);
  if (item.kind() != Item::Kind::Clip) return;
  auto& clip = static_cast<Clip&>(item);
  for (std::size_t i = 0; i < clip.childCount(); ++i)
    collect(*clip.childAt(i), out);
}

// Decides which items onSomething may aim at: one with a handler for a listed event, or an
// editable text field, which reacts without handlers.
bool wired(const Item& item) {
  using platform::PointerEvent;
  for (PointerEvent e :
       {PointerEvent::Press, PointerEvent::Click, PointerEvent::RollOver, PointerEvent::RollOut})
    if (item.hasHandlers(e)) return true;
  return item.kind() == Item::Kind::Text && static_cast<const TextItem&>(item).editable();
}

class RandomPupil : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    platform::Runtime& rt = book().runtime();
    // The watcher tests both the item and its owner, because a listener may belong to an item
    // still in use while its owner has been discarded. The report names whichever one is gone.
    rt.watchListeners([this, &rt](const Item& item, const Item* owner) {
      // Items taken off the stage and kept (the exit dialog) may still hear; discarded ones never.
      const Item* gone = rt.discarded(item) ? &item : owner && rt.discarded(*owner) ? owner : nullptr;
      if (gone)
        ADD_FAILURE() << "a listener ran for " << gone->path() << ", which is discarded, at " << action_;
      ++runs_;
    });
  }

  // Runs after each action and reads action_ for its messages, so action_ must be set before the
  // action is carried out; listeners that fail during the action use it too.
  void checkInvariants() {
    platform::Runtime& rt = book().runtime();
    if (Item* dragged = rt.dragged()) {
      EXPECT_TRUE(dragged->onStage()) << "the one drag is of an item on the stage, at " << action_;
    }
    if (TextItem* f = rt.focus()) {
      bool shown = true;
      // The walk starts at the field itself and goes up through its parents, since one hidden
      // ancestor is enough to hide the field.
      for (const Item* i = f; i; i = i->parent())
        shown = shown && i->visible();
      EXPECT_TRUE(f->onStage() && shown && f->editable() && f->selectable())
          << "focus on " << f->path() << ", which cannot take typing, at " << action_;
    }
    std::vector<Item*> all;
    if (Clip* root = rt.root()) collect(*root, all);
    for (Item* i : all) {
      if (i->kind() != Item::Kind::Clip) continue;
      auto* clip = static_cast<Clip*>(i);
      if (!clip->componentAs<book::PageTurner>()) continue;
      Clip* back = clip->clipByName("back_mc");
      Clip* next = clip->clipByName("next_mc");
      int frame = clip->currentFrame();
      if (back) {
        // Comparing two truths checks both directions: dimmed on frame 1, and not dimmed on any
        // other. In a clip of one frame both arrows must be dimmed, as frame 1 is also the last.
        EXPECT_EQ(!back->colorAdjust().isIdentity(), frame == 1)
            << clip->path() << " on frame " << frame << ": back dimmed exactly on frame 1, at " << action_;
      }
      if (next) {
        EXPECT_EQ(!next->colorAdjust().isIdentity(), frame == clip->frameCount())
            << clip->path() << " on frame " << frame << ": next dimmed exactly on the last, at " << action_;
      }
    }
  }

  std::string action_;
  long runs_ = 0;
};

TEST_F(RandomPupil, InvariantsHoldAfterEveryAction) {
  const long actions = envNumber("BOOK_RANDOM_PUPIL_ACTIONS", 5000);
  const auto seed = static_cast<unsigned>(envNumber("BOOK_RANDOM_PUPIL_SEED", 20261227));
  // All choices come from this one generator, so the seed printed in a failure replays the same
  // run with the same standard library; the distributions may differ between libraries.
  std::mt19937 rng(seed);
  // Gives 0 to n - 1. The argument must be at least 1, which is why onSomething tests for an empty
  // list before picking from it.
  auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const platform::Library& lib = book().runtime().library();
  auto anywhere = [&] {
    // Mostly on the stage, sometimes beyond it or outside the window.
    double margin = pick(10) == 0 ? 400 : 0;
    return Point{std::uniform_real_distribution<double>(-margin, lib.stageWidth + margin)(rng),
                 std::uniform_real_distribution<double>(-margin, lib.stageHeight + margin)(rng)};
  };
  // Somewhere on an item that reacts, which is where a pupil's pointer mostly goes.
  auto onSomething = [&]() -> Point {
    std::vector<Item*> all, live;
    collect(*book().runtime().root(), all);
    for (Item* i : all) {
      if (wired(*i)) live.push_back(i);
    }
    if (live.empty()) return anywhere();
    // pointOn may find no point for the item, and then the pointer goes anywhere instead.
    std::optional<Point> p = book().pointOn(*live[pick(static_cast<int>(live.size()))]);
    return p ? *p : anywhere();
  };
  static const char* kKeys[] = {"Backspace", "Delete", "Left",  "Right", "Home",
                                "End",       "Tab",    "Enter", "Escape"};
  // Besides plain letters there are characters of several bytes, a line break, and two bytes that
  // cannot occur in UTF-8.
  static const char* kTexts[] = {"a", "ears", " W ", "é", "😀", "0123456789abcdef", "\n", "\xff\xfe"};

  for (long n = 0; n < actions; ++n) {
    std::ostringstream what;
    what << "action " << n << " (seed " << seed << "): ";
    int kind = pick(100);
    // The limits are running totals out of 100: 22 clicks, 12 presses, 12 releases, 16 moves, 3
    // leaves, 2 losses of focus, 7 keys, 6 texts and 20 waits.
    if (kind < 22) {
      Point p = pick(4) ? onSomething() : anywhere();
      what << "click " << p.x << "," << p.y;
      action_ = what.str();
      book().clickAt(p);
    } else if (kind < 34) {
      Point p = pick(3) ? onSomething() : anywhere();
      what << "press " << p.x << "," << p.y;
      action_ = what.str();
      book().pressAt(p);
    } else if (kind < 46) {
      // A release does not aim at an item, so it often falls away from where the press was.
      Point p = anywhere();
      what << "release " << p.x << "," << p.y;
      action_ = what.str();
      book().releaseAt(p);
    } else if (kind < 62) {
      Point p = pick(2) ? onSomething() : anywhere();
      what << "move " << p.x << "," << p.y;
      action_ = what.str();
      book().moveToPoint(p);
    } else if (kind < 65) {
      action_ = what.str() + "leave the window";
      book().leave();
    } else if (kind < 67) {
      action_ = what.str() + "the window loses the focus";
      book().loseFocus();
    } else if (kind < 74) {
      const char* key = kKeys[pick(std::size(kKeys))];
      action_ = what.str() + "key " + key;
      book().key(key);
    } else if (kind < 80) {
      const char* text = kTexts[pick(std::size(kTexts))];
      action_ = what.str() + "type \"" + text + "\"";
      book().type(text);
    } else {
      // One wait in eight lasts 1 to 120 ticks, the others 1 to 6, so that both quick actions and
      // long stretches of time occur.
      int ticks = 1 + pick(pick(8) == 0 ? 120 : 6);
      action_ = what.str() + std::to_string(ticks) + " ticks";
      book().step(ticks);
    }
    checkInvariants();
    // Stops at the first broken invariant, so the report ends with the action that broke it.
    if (HasFailure()) break;
  }
  // Guards against a run that passes because nothing was touched: 5000 actions need more than 500
  // listener runs.
  EXPECT_GT(runs_, actions / 10) << "the pupil reached what reacts";
}

}  // namespace
