// What the window draws anew: only the damaged part of the screen, and that part drawn over the last
// picture gives the same picture as a whole drawing.

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "book_fixture.h"
#include "platform/backends/damage.h"
#include "platform/backends/renderer.h"

namespace {

using platform::Clip;
using platform::Item;
using platform::PixelRect;
using platform::Region;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// The first clip named `name` below `item`, depth first.
Clip* findClip(const Item& item, const std::string& name) {
  if (item.kind() != Item::Kind::Clip) return nullptr;
  const auto& clip = static_cast<const Clip&>(item);
  for (std::size_t i = 0; i < clip.childCount(); ++i) {
    Item* child = clip.childAt(i);
    if (child->kind() == Item::Kind::Clip && child->name() == name) return static_cast<Clip*>(child);
    if (Clip* found = findClip(*child, name)) return found;
  }
  return nullptr;
}

long area(const Region& region) {
  long sum = 0;
  for (const PixelRect& r : region)
    sum += r.area();
  return sum;
}

// The screen as the window keeps it: drawn whole once, then only where the damage says.
class DamageTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    screen_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
    whole_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  }

  // Draws what the damage says into the kept screen and checks it against a whole drawing.
  Region present() {
    platform::Runtime& rt = book().runtime();
    Region region = damage_.update(rt, kWidth, kHeight, renderer_.pictureSizes(rt));
    {
      platform::ContextPtr cr(cairo_create(screen_.get()));
      renderer_.draw(rt, cr.get(), kWidth, kHeight, region);
    }
    cairo_surface_flush(screen_.get());
    fresh_.draw(rt, whole_.get());
    EXPECT_EQ(differingPixels(), 0) << "the damage missed a change";
    return region;
  }

  // Lets timelines and tweens run out, presenting each tick.
  void settle(int ticks = 48) {
    for (int i = 0; i < ticks; ++i) {
      book().step();
      present();
    }
  }

  // A rectangle of the surface around an item as drawn, with the margin the damage adds.
  PixelRect onSurface(const Item& item) const {
    const platform::Library& lib = book_->runtime().library();
    platform::StageFit fit = platform::StageFit::of(lib.stageWidth, lib.stageHeight, kWidth, kHeight);
    platform::Rect r = fit.matrix().mapRect(item.boundsIn(nullptr));
    return PixelRect::covering({r.x - 8, r.y - 8, r.w + 16, r.h + 16});
  }

  long differingPixels() const {
    long n = 0;
    const int stride = cairo_image_surface_get_stride(screen_.get());
    const unsigned char* a = cairo_image_surface_get_data(screen_.get());
    const unsigned char* b = cairo_image_surface_get_data(whole_.get());
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint32_t p, q;
        std::memcpy(&p, a + y * stride + x * 4, 4);
        std::memcpy(&q, b + y * stride + x * 4, 4);
        n += p != q;
      }
    }
    return n;
  }

  platform::CairoRenderer renderer_{[](const std::string&) {}};
  platform::CairoRenderer fresh_{[](const std::string&) {}};
  platform::DamageTracker damage_;
  platform::SurfacePtr screen_, whole_;
};

TEST_F(DamageTest, FirstLookIsTheWholeScreenAndAnIdleTickNothing) {
  Region first = present();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], (PixelRect{0, 0, kWidth, kHeight}));
  openBook();
  openUnit(1);
  openPart(0);
  settle();
  for (int i = 0; i < 24; ++i) {
    book().step();
    EXPECT_TRUE(present().empty()) << "tick " << i;
  }
}

TEST_F(DamageTest, APageTurnDamagesTheStageAndALitButtonItsBoxOnly) {
  present();
  openBook();
  openUnit(1);
  openPart(0);
  settle();
  const platform::Library& lib = book().runtime().library();
  const platform::StageFit fit = platform::StageFit::of(lib.stageWidth, lib.stageHeight, kWidth, kHeight);
  const PixelRect stage = PixelRect::covering({fit.offsetX, fit.offsetY, fit.width, fit.height});

  // Pages forward until one has a read button; every turn draws most of the stage anew, as one
  // rectangle (the title bar and the arrows stay as they are).
  Clip* pager = book().clip("book/exer/loader/loader");
  ASSERT_NE(pager, nullptr);
  Clip* button = nullptr;
  for (int page = 0; page < 12 && !button; ++page) {
    button = findClip(*pager, "read0");
    if (button) break;
    ASSERT_TRUE(book().click("book/exer/loader/loader/next_mc"));
    book().step();
    Region turn = present();
    ASSERT_EQ(turn.size(), 1u) << "page " << page;
    EXPECT_GE(turn[0].area(), stage.area() * 6 / 10) << "page " << page;
    settle();
  }
  ASSERT_NE(button, nullptr) << "no page with a read button";

  // The click lights the button (its frame 2): only its box is drawn anew.
  const PixelRect box = onSurface(*button);
  ASSERT_TRUE(book().click(button->path().substr(button->path().find('/') + 1)));
  ASSERT_EQ(button->currentFrame(), 2);
  Region lit = present();
  ASSERT_FALSE(lit.empty());
  for (const PixelRect& r : lit) {
    EXPECT_TRUE(r.united(box) == box)
        << "damage " << r.x << "," << r.y << " " << r.w << "x" << r.h << " outside the button's box";
  }
  EXPECT_LT(area(lit), stage.area() / 20);
  settle(4);
}

TEST_F(DamageTest, PartialDrawingsFollowAWalkThroughTheBook) {
  present();
  // The intro animates: each of its ticks draws only what moved, and the picture stays exact.
  platform::Clip* intro = book().clip("intro");
  ASSERT_NE(intro, nullptr);
  for (int i = 0; i < 120 && intro->currentFrame() < 95; ++i) {
    book().step();
    present();
  }
  ASSERT_TRUE(book().moveTo("intro/play_btn"));
  settle(12);
  ASSERT_TRUE(book().click("intro/play_btn"));
  settle(12);
  openUnit(2);
  settle(12);
  openPart(0);
  settle(12);
  // What is lowest raised above the rest, and back: only the order changed.
  Clip* pager = book().clip("book/exer/loader/loader");
  ASSERT_NE(pager, nullptr);
  Item* lowest = pager->childAt(0);
  pager->bringToTop(*lowest);
  EXPECT_FALSE(present().empty());
  pager->setDepth(*lowest, 0);
  EXPECT_FALSE(present().empty());
  ASSERT_TRUE(book().click("book/exer/loader/loader/next_mc"));
  settle(12);
  ASSERT_TRUE(book().click("book/exer/home_btn"));
  settle(12);
}

TEST_F(DamageTest, LinesDrawnByCodeAndATintDamageWhatTheyTouch) {
  present();
  openBook();
  settle(12);
  Clip* root = book().runtime().root();
  auto& layer = root->add(book().runtime().makeDrawing());
  layer.lineStyle(4, 0xff0000, 1);
  layer.moveTo(100, 100);
  layer.lineTo(200, 150);
  Region drawn = present();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0].area(), kWidth * kHeight / 20);
  layer.lineTo(300, 100);
  EXPECT_FALSE(present().empty());
  layer.clear();
  EXPECT_FALSE(present().empty());
  EXPECT_TRUE(present().empty());
  Item* button = book().find("exit_btn");
  ASSERT_NE(button, nullptr);
  button->tint(0x00ff00, platform::TintAlpha::Keep);
  Region tinted = present();
  ASSERT_FALSE(tinted.empty());
  EXPECT_LT(area(tinted), kWidth * kHeight / 20);
}

// What shows nothing sends nothing when it changes: the unit menu beneath the open unit's viewer (which
// covers the whole stage), a hidden button, a transparent one. Each shows up right when uncovered.
TEST_F(DamageTest, ChangesOfWhatShowsNothingDamageNothing) {
  present();
  openBook();
  openUnit(1);
  openPart(0);
  settle();
  Clip* covered = book().clip("book/index/btn0");
  ASSERT_NE(covered, nullptr);
  ASSERT_TRUE(covered->visible());
  covered->showAndStop(2);
  EXPECT_TRUE(present().empty()) << "a unit button lit beneath the viewer";
  covered->showAndStop(1);
  EXPECT_TRUE(present().empty());

  Item* exit = book().find("exit_btn");
  ASSERT_NE(exit, nullptr);
  struct Case {
    const char* name;
    std::function<void(Item&, bool)> hide;
  };
  const Case cases[] = {
      {"hidden", [](Item& i, bool on) { i.setVisible(!on); }},
      {"transparent", [](Item& i, bool on) { i.setAlpha(on ? 0 : 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.hide(*exit, true);
    EXPECT_FALSE(present().empty()) << "it goes";
    exit->setScaleX(1.5);
    exit->tint(0x00ff00, platform::TintAlpha::Keep);
    EXPECT_TRUE(present().empty()) << "changed while it shows nothing";
    exit->setScaleX(1);
    exit->setColorAdjust({});
    c.hide(*exit, false);
    EXPECT_FALSE(present().empty()) << "it comes back";
  }

  // Home uncovers the unit menu: drawn as it is now, which present() checks against a whole drawing.
  covered->showAndStop(2);
  ASSERT_TRUE(book().click("book/exer/home_btn"));
  settle(12);
}

TEST(DamageRegion, NearbyRectanglesJoinAndManyBecomeOne) {
  struct Case {
    const char* name;
    Region in;
    std::size_t rects;
  };
  Region many;
  for (int i = 0; i < 40; ++i)
    many.push_back({i * 40, (i % 5) * 200, 4, 4});
  const Case cases[] = {
      {"nothing", {}, 0},
      {"empty ones go", {{10, 10, 0, 5}, {3, 3, -1, 2}}, 0},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 1},
      {"far apart", {{0, 0, 10, 10}, {500, 500, 10, 10}}, 2},
      {"many spread out", many, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region out = platform::simplify(c.in);
    EXPECT_EQ(out.size(), c.rects);
    // Nothing damaged is lost.
    for (const PixelRect& r : c.in) {
      if (r.empty()) continue;
      bool held = false;
      for (const PixelRect& o : out)
        held = held || o.united(r) == o;
      EXPECT_TRUE(held);
    }
  }
}

}  // namespace
