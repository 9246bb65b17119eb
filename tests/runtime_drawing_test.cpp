// Drawing layers made by code, the flat tint and the caret, drawn headless and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/backends/renderer.h"
#include "tests/runtime_fixture.h"

using namespace platform;
using namespace platform::testing;

namespace {

struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& p) {
  return out << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 2) {
  // Each channel is judged by itself and the bound is included: with the default tolerance of 2,
  // 253 matches 255 and 252 does not.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << ", expected " << want;
}

// A white stage drawn at its own size; "ex" is an empty clip at (20, 10).
class DrawingTest : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Empty", 1));
    add(symbol("Square", 1, {box(0, 0, 40, 40)}));
    add(symbol("Root", 1, {clipItem("ex", "Empty", 1, 1, 20, 10), clipItem("sq", "Square", 1, 1, 150, 50)}));
    // Must be set before boot(), which copies library_ for the runtime; a background changed
    // afterwards would not reach it.
    library_.background = Color{1, 1, 1, 1};
    boot("Root");
  }
  void draw() {
    // A new surface for each drawing, so no pixel of the one before remains. It has the stage's
    // 400 by 300, so stage coordinates serve as pixel coordinates in at().
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300));
    renderer_.draw(headless_->runtime(), surface_.get());
    cairo_surface_flush(surface_.get());
  }
  Rgba at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    // An ARGB32 pixel is one 32-bit word in the machine's byte order with alpha on top, so
    // 0xff7f7fff reads as (127,127,255,255). The colours are premultiplied, which changes nothing
    // where the stage is opaque.
    std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(
        data + y * cairo_image_surface_get_stride(surface_.get()) + x * 4);
    return {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff), int(p >> 24)};
  }
  // Counts the looks at the screen that found something to draw anew, as the window's damage does.
  std::uint64_t signature() {
    // Asking can itself move the count on, so take one value before a change and compare it with
    // one taken after.
    platform::Runtime& rt = headless_->runtime();
    if (!damage_.update(rt, 400, 300, renderer_.pictureSizes(rt)).empty()) ++changes_;
    return changes_;
  }
  Clip& ex() { return *headless_->clip("ex"); }

  CairoRenderer renderer_{[](const std::string&) {}};
  SurfacePtr surface_;
  platform::DamageTracker damage_;
  std::uint64_t changes_ = 0;
};

const Rgba kWhite{255, 255, 255, 255};

TEST_F(DrawingTest, LinesOfADrawingLayerAreDrawnAntialiasedInTheirStyle) {
  Owned<DrawingItem> made = headless_->runtime().makeDrawing();
  DrawingItem& layer = *made;
  ex().insertChild(std::move(made), 99);
  EXPECT_EQ(ex().depthOf(layer), 0u) << "a depth past the children is clamped to their count";
  std::uint64_t before = signature();
  layer.lineStyle(4, 0xff0000, 1);
  layer.moveTo(10, 20);
  // "ex" adds (20,10), so on the stage this runs from (30,30) to (130,30) and, four wide, fills
  // the pixel rows 28 to 31.
  layer.lineTo(110, 20);
  layer.lineStyle(4, 0x0000ff, 0.5);
  // Goes on from the pen at (110,20). A style holds for the segments made after it, so the first
  // one stays red.
  layer.lineTo(110, 80);
  EXPECT_NE(signature(), before);
  draw();
  EXPECT_TRUE(near(at(80, 30), {255, 0, 0, 255})) << "opaque red";
  EXPECT_TRUE(near(at(130, 60), {127, 127, 255, 255}, 3)) << "blue at one half over white";
  Rgba edge = at(80, 32);  // the line covers y 28..32: the pixel row 32 is partly covered
  EXPECT_EQ(edge, kWhite);
  Rgba soft = at(80, 27);
  EXPECT_EQ(soft, kWhite);
  layer.lineStyle(3, 0x00ff00, 1);
  layer.moveTo(10, 60);
  layer.lineTo(60.5, 60.5);  // off the pixel grid: antialiased rows above and below
  draw();
  // At x 60 the line's centre lies near y 70.3 and its ink spans about 68.8 to 71.8: row 70 is
  // full, row 68 about one fifth.
  Rgba above = at(60, 68), middle = at(60, 70);
  EXPECT_TRUE(near(middle, {0, 255, 0, 255}, 40));
  EXPECT_TRUE(above.r > 0 && above.r < 255) << "a partly covered pixel is blended: " << above;
  // In the clip's own space: the leftmost point, 10, less half the widest stroke, 4 / 2, gives 8.
  EXPECT_EQ(layer.boundsIn(&ex()).x, 10 - 2);
}

TEST_F(DrawingTest, ZeroLengthLineAndClearDrawNothing) {
  Owned<DrawingItem> made = headless_->runtime().makeDrawing();
  DrawingItem& layer = static_cast<DrawingItem&>(ex().addChild(Owned<Item>(made.release())));
  layer.lineStyle(10, 0x000000, 1);
  layer.moveTo(50, 50);
  layer.lineTo(50, 50);
  EXPECT_TRUE(layer.lines().segments().empty());
  draw();
  EXPECT_EQ(at(70, 60), kWhite) << "no dot";
  // The zero-length call added no segment but left the pen at (50,50), so this line crosses
  // (70,60) to (110,60) on the stage.
  layer.lineTo(90, 50);
  draw();
  EXPECT_TRUE(near(at(90, 60), {0, 0, 0, 255}));
  layer.clear();
  draw();
  EXPECT_EQ(at(90, 60), kWhite);
  layer.lineTo(20, 20);  // clear also lifted the pen: nothing to draw from
  EXPECT_TRUE(layer.lines().segments().empty());
}

TEST_F(DrawingTest, TintIsAFlatColourThatKeepsOrResetsTheTransparency) {
  Clip& sq = *headless_->clip("sq");
  ColorAdjust half;
  half.alphaScale = 0.5;
  sq.setColorAdjust(half);
  // Over white, green at half strength leaves red and blue at about 127; none of the box's own
  // grey may show through.
  sq.tint(0x00ff00, TintAlpha::Keep);
  draw();
  EXPECT_TRUE(near(at(170, 70), {127, 255, 127, 255}, 3)) << "green at the half transparency it had";
  sq.tint(0xffffff, TintAlpha::Reset);
  EXPECT_EQ(sq.colorAdjust().alphaScale, 1);
  sq.tint(0x3366cc, TintAlpha::Reset);
  draw();
  EXPECT_TRUE(near(at(170, 70), {0x33, 0x66, 0xcc, 255}));
}

TEST_F(DrawingTest, CaretShowsInTheFocusedFieldOnly) {
  Placement f = placed(Placement::Kind::Text, "", 1, 1, 0, 0);
  f.text->w = 100, f.text->h = 24, f.text->size = 16, f.text->input = f.text->selectable = true;
  f.text->color = Color{0, 0, 0, 1};
  Runtime& rt = headless_->runtime();
  rt.setTextMetrics(&renderer_);
  auto& field = static_cast<TextItem&>(ex().addChild(rt.makeItem(f)));
  field.setPosition(10, 10);
  draw();
  // Below the baseline, where "i" and "W" leave no ink: only the caret reaches down there.
  auto caretColumn = [&] {
    // The field's box covers x 30 to 130 on the stage. The scan runs on to 139, so a caret drawn
    // past the right edge is found too.
    for (int x = 30; x < 140; ++x) {
      if (at(x, 39).r < 128) return x;
    }
    return -1;
  };
  EXPECT_EQ(caretColumn(), -1);
  std::uint64_t unfocused = signature();
  rt.setFocus(&field);
  ASSERT_EQ(rt.focus(), &field);
  EXPECT_NE(signature(), unfocused);
  draw();
  // The clip's x, the field's x and an inset of 2 make 32.
  EXPECT_EQ(caretColumn(), 20 + 10 + 2) << "at the start of an empty field";
  headless_->type("iii");
  draw();
  int afterThree = caretColumn();
  headless_->key("Left");
  draw();
  int afterTwo = caretColumn();
  EXPECT_GT(afterThree, afterTwo);
  EXPECT_GT(afterTwo, 32);
  // A long text scrolls: the caret stays inside the box.
  headless_->key("End");
  headless_->type("WWWWWWWWWWWWWWW");
  EXPECT_GT(field.scrollX(), 0);
  draw();
  int scrolled = caretColumn();
  EXPECT_GE(scrolled, 20 + 10 + 100 - 4);
  EXPECT_LT(scrolled, 20 + 10 + 100);
  rt.setFocus(nullptr);
  draw();
  // The field keeps its text and loses only the focus, so the column that was dark must be light
  // again.
  EXPECT_GT(at(scrolled, 39).r, 128);
}

}  // namespace
