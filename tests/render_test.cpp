// Drawing: small libraries made in code, drawn headless into image surfaces and compared with checked-in
// pictures (with a tolerance), plus exact checks of the pixels that colour transforms, alpha and the
// stage's fit must give. BOOK_UPDATE_REFERENCES=1 rewrites the pictures in tests/data/render/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backends/renderer.h"
#include "platform/backends/sdl_app.h"
#include "platform/headless.h"
#include "tests/book_fixture.h"

namespace {

using platform::Clip;
using platform::Color;
using platform::ColorAdjust;
using platform::Library;
using platform::Placement;
using platform::Point;
using platform::ShapeDef;
using platform::SurfacePtr;
using platform::TextDef;

// This directory serves twice: scenes load their picture files from it, and the reference pictures
// are read from and written to it.
const std::string kRenderData = std::string(BOOK_TEST_DATA) + "/render";

Color rgb(unsigned hex, double a = 1) {
  return Color::fromRgb(hex, a);
}

// Gives the placement a single key, at frame 1, holding its position. The helpers below rely on
// that key being there when they change keys[0].
Placement placed(Placement::Kind kind, double x, double y, std::string name = {}) {
  Placement p;
  p.kind = kind;
  p.name = std::move(name);
  p.keys.push_back({1, {}});
  p.keys[0].placing.x = x, p.keys[0].placing.y = y;
  return p;
}

Placement shape(ShapeDef s, double x = 0, double y = 0, std::string name = {}) {
  Placement p = placed(Placement::Kind::Shape, x, y, std::move(name));
  p.shape = std::move(s);
  return p;
}

// A missing fill or stroke is passed as nullopt, so a shape can be outline only, fill only or
// both.
ShapeDef box(ShapeDef::Kind kind, double x, double y, double w, double h, std::optional<Color> fill,
             std::optional<Color> stroke = std::nullopt, double strokeWidth = 1) {
  ShapeDef s;
  s.kind = kind, s.x = x, s.y = y, s.w = w, s.h = h, s.fill = fill, s.stroke = stroke;
  s.strokeWidth = strokeWidth;
  return s;
}

ShapeDef path(ShapeDef::Kind kind, std::vector<Point> points, std::optional<Color> fill,
              std::optional<Color> stroke = std::nullopt, double strokeWidth = 1) {
  ShapeDef s;
  s.kind = kind, s.points = std::move(points), s.fill = fill, s.stroke = stroke, s.strokeWidth = strokeWidth;
  return s;
}

// One scale serves both axes; 0 flattens the clip to nothing, which shapesScene uses on purpose.
Placement clipOf(std::string symbol, double x, double y, std::string name, double scale = 1,
                 double rotation = 0) {
  Placement p = placed(Placement::Kind::Clip, x, y, std::move(name));
  p.symbol = std::move(symbol);
  p.keys[0].placing.scaleX = p.keys[0].placing.scaleY = scale;
  p.keys[0].placing.rotation = rotation;
  return p;
}

Placement text(TextDef def, double x, double y, std::string name = {}) {
  Placement p = placed(Placement::Kind::Text, x, y, std::move(name));
  p.text = std::move(def);
  return p;
}

TextDef field(std::string s, double w, double h, double size = 16,
              TextDef::Align align = TextDef::Align::Left) {
  TextDef d;
  d.text = std::move(s), d.w = w, d.h = h, d.size = size, d.align = align;
  return d;
}

Placement picture(std::string file, double x, double y, double w = 0, double h = 0, std::string name = {}) {
  Placement p = placed(Placement::Kind::Picture, x, y, std::move(name));
  p.picture->file = std::move(file), p.picture->w = w, p.picture->h = h;
  return p;
}

// A library whose root symbol "Root" holds `placements`; `extra` adds further symbols.
std::shared_ptr<Library> makeLibrary(double w, double h, Color background,
                                     std::vector<Placement> placements) {
  auto lib = std::make_shared<Library>();
  lib->stageWidth = w, lib->stageHeight = h, lib->background = background;
  lib->root = "Root";
  // Picture files named in a scene, such as badge.svg, are given relative to this directory.
  lib->baseDir = kRenderData;
  platform::SymbolDef root;
  root.name = "Root";
  root.placements = std::move(placements);
  lib->symbols["Root"] = std::move(root);
  return lib;
}

// Placements refer to a symbol by name, so it may be added after the clips that use it, but before
// the library is started. Adding a name twice replaces the earlier symbol.
void addSymbol(Library& lib, std::string name, std::vector<Placement> placements) {
  platform::SymbolDef def;
  def.name = name;
  def.placements = std::move(placements);
  lib.symbols[name] = std::move(def);
}

// One scene: its library, what code does to it after start, and the surface it is drawn into.
struct Scene {
  // Shared, because a test may draw the same library several times at different sizes.
  std::shared_ptr<Library> library;
  // May be empty; Drawn checks before calling it. It works on live items, which exist only after
  // the book has started.
  std::function<void(platform::Headless&)> afterStart;
};

struct Pixel {
  int r, g, b, a;
};

Pixel pixelAt(cairo_surface_t* s, int x, int y) {
  // Cairo may still hold pending drawing, so the surface must be flushed before its memory is read
  // directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // An ARGB32 pixel is one 32-bit word in the machine's own byte order, so it is read whole and
  // split by shifts. Rows are stepped by the stride, which may be more than width times 4. The
  // word 0xffc86432 gives r 200, g 100, b 50, a 255. Coordinates are not checked against the
  // surface.
  std::uint32_t p =
      *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff),
          static_cast<int>(p >> 24)};
}

::testing::AssertionResult near(Pixel got, Pixel want, int tolerance = 1) {
  // Each channel is judged by itself; the default tolerance of 1 takes up rounding in blending,
  // such as 127.5 drawn as 127 or 128.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << got.r << "," << got.g << "," << got.b << "," << got.a << "), expected (" << want.r
         << "," << want.g << "," << want.b << "," << want.a << ") +-" << tolerance;
}

// An item the scene must have; a missing one fails the test instead of crashing it.
platform::Item& item(platform::Headless& h, const std::string& path) {
  platform::Item* found = h.find(path);
  // GoogleTest reports the exception as a failure of the running test and goes on with the others.
  if (!found) throw std::runtime_error("the scene has no item " + path);
  return *found;
}

SurfacePtr newSurface(int w, int h) {
  return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
}

// A library started headless and drawn into `w` x `h`.
class Drawn {
 public:
  // The registry stays empty, as these scenes need no components. It is declared before book_,
  // which is constructed from it, and members are built in the order of their declaration.
  Drawn(const Scene& scene, int w, int h, platform::CairoRenderer* renderer = nullptr)
      : book_(scene.library, registry_, kRenderData), surface_(newSurface(w, h)) {
    book_.start();
    // Changes made by code come before the first drawing, so the surface shows the scene after
    // them.
    if (scene.afterStart) scene.afterStart(book_);
    draw(renderer);
  }
  // Draws the current state over the same surface, so tests call it again after changing an item.
  // A renderer passed in keeps its caches from one call to the next; without one, each call starts
  // with empty caches.
  void draw(platform::CairoRenderer* renderer = nullptr) {
    if (renderer) {
      renderer->draw(book_.runtime(), surface_.get());
    } else {
      // Only this temporary renderer writes to traces_. A test that passes its own renderer must
      // collect the traces itself.
      platform::CairoRenderer own([this](const std::string& line) { traces_.push_back(line); });
      own.draw(book_.runtime(), surface_.get());
    }
  }
  platform::Headless& book() { return book_; }
  cairo_surface_t* surface() const { return surface_.get(); }
  Pixel at(int x, int y) const { return pixelAt(surface_.get(), x, y); }
  const std::vector<std::string>& traces() const { return traces_; }

 private:
  platform::ComponentRegistry registry_;
  platform::Headless book_;
  SurfacePtr surface_;
  std::vector<std::string> traces_;
};

// Differing: a channel off by more than kPixelTolerance. Antialiased edges and glyphs move a little
// between library versions; a drawing fault changes whole areas.
constexpr int kPixelTolerance = 24;
// For a 320x200 picture, 64000 pixels, this allows about 192 differing ones.
constexpr double kMaxDifferingFraction = 0.003;

::testing::AssertionResult matchesReference(cairo_surface_t* actual, const std::string& name) {
  const std::string file = kRenderData + "/" + name + ".png";
  const char* update = std::getenv("BOOK_UPDATE_REFERENCES");
  // Only the exact value "1" rewrites the reference. The comparison is skipped then and the test
  // passes, so such a run proves nothing about the drawing.
  if (update && std::string(update) == "1") {
    if (cairo_surface_write_to_png(actual, file.c_str()) != CAIRO_STATUS_SUCCESS)
      return ::testing::AssertionFailure() << "cannot write " << file;
    return ::testing::AssertionSuccess() << "rewrote " << file;
  }
  // On failure cairo returns a surface in an error state instead of null, so the status is what
  // tells whether the file could be read.
  SurfacePtr ref(cairo_image_surface_create_from_png(file.c_str()));
  if (cairo_surface_status(ref.get()) != CAIRO_STATUS_SUCCESS)
    return ::testing::AssertionFailure()
           << "no reference " << file << " (make it with BOOK_UPDATE_REFERENCES=1)";
  int w = cairo_image_surface_get_width(actual), h = cairo_image_surface_get_height(actual);
  if (cairo_image_surface_get_width(ref.get()) != w || cairo_image_surface_get_height(ref.get()) != h)
    return ::testing::AssertionFailure() << "reference " << file << " has another size";
  // The reference is compared as ARGB32 whatever format the PNG was read into.
  SurfacePtr refArgb = newSurface(w, h);
  {
    // The inner block destroys the context before the pixels are read.
    platform::ContextPtr cr(cairo_create(refArgb.get()));
    cairo_set_source_surface(cr.get(), ref.get(), 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them with what the surface
    // holds. It must be set before the paint.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Pixel a = pixelAt(actual, x, y), b = pixelAt(refArgb.get(), x, y);
      // A pixel counts by its worst channel: with differences of 3, 30, 0 and 0 it is off by 30
      // and therefore differing.
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      worst = std::max(worst, d);
      if (d > kPixelTolerance) ++differing;
    }
  }
  // One factor is made a double first, so that the pixel count is not multiplied as integers.
  double fraction = static_cast<double>(differing) / (static_cast<double>(w) * h);
  if (fraction <= kMaxDifferingFraction) return ::testing::AssertionSuccess();
  // The failed drawing goes to the temporary directory, where it can be looked at beside the
  // reference, which stays as it was.
  std::string out = ::testing::TempDir() + name + ".actual.png";
  cairo_surface_write_to_png(actual, out.c_str());
  return ::testing::AssertionFailure()
         << name << ": " << differing << " pixels (" << fraction * 100 << " %) differ by more than "
         << kPixelTolerance << " (worst " << worst << "); the drawing is in " << out;
}

// ------------------------------------------------------------------------------------------ Scenes

const Color kBrick = rgb(0xc86432);  // 200, 100, 50

// The order matters: shapesScene replaces element 1, the rounded rectangle, by its position in
// this list.
std::vector<Placement> sampleShapes() {
  return {
      shape(box(ShapeDef::Kind::Rect, 0, 0, 60, 40, kBrick, rgb(0x202020), 3)),
      shape(box(ShapeDef::Kind::RoundRect, 70, 0, 60, 40, rgb(0x2f8f4f), std::nullopt), 0, 0),
      shape(box(ShapeDef::Kind::Ellipse, 0, 50, 60, 40, rgb(0x3060d0), rgb(0xf0c020), 4)),
      shape(path(ShapeDef::Kind::Polygon, {{70, 90}, {100, 50}, {130, 90}}, rgb(0x9040a0), rgb(0x000000), 2)),
      shape(path(ShapeDef::Kind::Polyline, {{0, 100}, {30, 120}, {60, 100}, {90, 120}, {130, 100}},
                 std::nullopt, rgb(0xd02020), 5)),
  };
}

Scene shapesScene() {
  ShapeDef round = box(ShapeDef::Kind::RoundRect, 70, 0, 60, 40, rgb(0x2f8f4f));
  // Replaces the sample's rounded rectangle by one with an explicit corner radius.
  round.radius = 10;
  std::vector<Placement> shapes = sampleShapes();
  shapes[1] = shape(round);
  Placement hidden = shape(box(ShapeDef::Kind::Rect, 0, 0, 40, 40, rgb(0x00ff00)), 260, 150, "hidden");
  hidden.visible = false;
  auto lib =
      makeLibrary(320, 200, rgb(0xffffff),
                  {clipOf("Shapes", 10, 10, "plain"), clipOf("Shapes", 170, 10, "dim"),
                   // Scaled to nothing: must not stop what comes after it from being drawn.
                   clipOf("Shapes", 0, 0, "flat", 0),
                   shape(box(ShapeDef::Kind::Rect, 0, 0, 120, 40, rgb(0x000000)), 20, 150, "half"),
                   shape(box(ShapeDef::Kind::Rect, 0, 0, 60, 60, rgb(0x0000ff)), 180, 140, "faded"), hidden});
  // The three clips "plain", "dim" and "flat" all show this one symbol, so adjusting "dim" must
  // leave "plain" as it was.
  addSymbol(*lib, "Shapes", shapes);
  return {lib, [](platform::Headless& h) {
            // Brightness -0.3 leaves seven tenths of each channel: the brick 200, 100, 50 becomes
            // 140, 70, 35.
            item(h, "dim").setColorAdjust(ColorAdjust::brightness(-0.3));
            item(h, "half").setAlpha(0.5);
            // Alpha of a clip that is dimmed as well: both come through.
            item(h, "faded").setAlpha(0.4);
          }};
}

Scene nestedScene() {
  // The transforms add up: "inner" is drawn at 1.5 * 0.5 = 0.75 of its size, turned by 30 - 45 =
  // -15 degrees, and its offset of 20 becomes 30 stage units along the outer clip's turned axis.
  // Transforms applied in the wrong order would show in the picture.
  auto lib = makeLibrary(320, 200, rgb(0xf4f4e8), {clipOf("Outer", 160, 100, "outer", 1.5, 30)});
  addSymbol(*lib, "Outer",
            {shape(box(ShapeDef::Kind::Rect, -50, -30, 100, 60, rgb(0x80b0e0), rgb(0x204060), 2)),
             clipOf("Inner", 20, 0, "inner", 0.5, -45)});
  addSymbol(*lib, "Inner",
            {shape(box(ShapeDef::Kind::Rect, -30, -30, 60, 60, rgb(0xe06040))),
             shape(box(ShapeDef::Kind::Ellipse, -15, -15, 30, 30, rgb(0xffffff)))});
  return {lib, [](platform::Headless& h) {
            // A layer of lines drawn by code, beneath the clip's other children.
            auto& outer = static_cast<Clip&>(item(h, "outer"));
            // Index 0 puts the drawing beneath the rectangle already in the clip. The cast holds
            // because the inserted child is the one makeDrawing has just made.
            auto& lines =
                static_cast<platform::DrawingItem&>(outer.insertChild(h.runtime().makeDrawing(), 0));
            // The style is set first, so that the lines after it are drawn with it.
            lines.lineStyle(4, 0x108010, 1);
            // The lines reach past the 100x60 rectangle, so their ends show although the drawing
            // lies beneath it.
            lines.moveTo(-70, -40);
            lines.lineTo(70, 40);
            lines.lineTo(70, -40);
          }};
}

// Holds exactly seven texts, all with different words. The layout cache tests below count on that
// number, so a text added here changes what they expect.
Scene textScene() {
  TextDef multi = field("A longer text that wraps onto several lines inside its box.", 150, 80, 14);
  multi.multiline = true;
  TextDef boxed = field("Boxed", 90, 26, 16, TextDef::Align::Center);
  boxed.background = rgb(0xfff4c0);
  boxed.border = rgb(0x806000);
  TextDef bold = field("Bold right", 140, 24, 16, TextDef::Align::Right);
  bold.bold = true;
  bold.color = rgb(0xa01010);
  // Centred and multiline together, whereas "Boxed" is centred on a single line.
  TextDef centred = field("Centred", 140, 24, 16, TextDef::Align::Center);
  centred.multiline = true;
  // Coloured: a dimming that missed the text would leave black text black.
  TextDef dimmed = field("Dimmed", 140, 24, 20);
  dimmed.color = kBrick;
  auto lib = makeLibrary(320, 200, rgb(0xffffff),
                         {text(field("Left 16", 140, 24), 10, 10, "left"), text(centred, 10, 40),
                          text(bold, 10, 70), text(multi, 160, 10), text(boxed, 10, 110),
                          text(field("Cut off at the edge of its box", 100, 24), 160, 110, "cut"),
                          text(dimmed, 10, 150, "dimmed")});
  return {lib,
          [](platform::Headless& h) { item(h, "dimmed").setColorAdjust(ColorAdjust::brightness(-0.3)); }};
}

// "big" and "dimmed" show the same file at the same size, 90 units apart, so that a test can
// compare them spot by spot. The two broken files stand among the good ones, so a failure that
// stopped the drawing would show as well.
Scene pictureScene() {
  auto lib = makeLibrary(
      320, 200, rgb(0xffffff),
      {picture("badge.svg", 10, 10, 0, 0, "natural"), picture("badge.svg", 60, 10, 80, 60, "big"),
       picture("badge.svg", 150, 10, 80, 60, "dimmed"), picture("badge.svg", 240, 10, 40, 30, "tinted"),
       picture("quad.png", 10, 90, 64, 64, "png"), picture("missing.svg", 90, 90, 50, 50),
       picture("corrupt.svg", 150, 90, 50, 50), clipOf("Turned", 250, 140, "turned", 1, 20)});
  // The offset of half the size puts the picture's middle on the symbol's origin, so the clip's
  // rotation turns it about its centre.
  addSymbol(*lib, "Turned", {picture("badge.svg", -30, -20, 60, 40)});
  return {lib, [](platform::Headless& h) {
            item(h, "dimmed").setColorAdjust(ColorAdjust::brightness(-0.3));
            item(h, "tinted").setColorAdjust(ColorAdjust::tint(rgb(0x20a040)));
            item(h, "turned").setAlpha(0.5);
          }};
}

struct ReferenceCase {
  std::string name;
  // A function instead of a finished scene, so that each test builds its own library and nothing
  // is built before it runs.
  std::function<Scene()> scene;
  int width, height;
};

// GoogleTest finds this by its name and signature; without it a failing parameter would be shown
// as raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(RenderReference, MatchesCheckedInPicture) {
  const ReferenceCase& c = GetParam();
  Drawn drawn(c.scene(), c.width, c.height);
  EXPECT_TRUE(matchesReference(drawn.surface(), c.name));
}

// The name is both the end of the test's name and the file name of the reference, so it must be
// unique and made of letters, digits and underscores. At 200x300 the stage scales by 0.625 to
// 200x125, with bars of about 87 pixels above and below; at 800x300 it scales by 1.5 to 480x300,
// with 160 pixels at each side.
INSTANTIATE_TEST_SUITE_P(Scenes, RenderReference,
                         ::testing::Values(ReferenceCase{"shapes", shapesScene, 320, 200},
                                           ReferenceCase{"nested", nestedScene, 320, 200},
                                           ReferenceCase{"text", textScene, 320, 200},
                                           ReferenceCase{"picture", pictureScene, 320, 200},
                                           // The stage scaled down into bars above and below, and up
                                           // into bars at the sides.
                                           ReferenceCase{"letterbox_tall", shapesScene, 200, 300},
                                           ReferenceCase{"letterbox_wide", shapesScene, 800, 300}),
                         [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------------------------ Exact pixel values

TEST(Render, ColorAdjustAndAlphaGiveExactColours) {
  Drawn d(shapesScene(), 320, 200);
  // Inside the brick rectangle of the plain and of the dimmed copy (stroke left aside).
  EXPECT_TRUE(near(d.at(10 + 30, 10 + 20), {200, 100, 50, 255}));
  // The seven tenths that brightness -0.3 leaves of 200, 100 and 50.
  EXPECT_TRUE(near(d.at(170 + 30, 10 + 20), {140, 70, 35, 255}));
  // Half-transparent black on white, and blue at 0.4 on white.
  EXPECT_TRUE(near(d.at(80, 170), {128, 128, 128, 255}));
  // Red and green are what the white background lets through, 255 * 0.6 = 153; blue is full in
  // both and stays 255.
  EXPECT_TRUE(near(d.at(210, 170), {153, 153, 255, 255}));
  // Hidden: the background shows.
  EXPECT_TRUE(near(d.at(280, 190), {255, 255, 255, 255}));
}

TEST(Render, DimmedPictureIsSevenTenthsOfThePlainOne) {
  Drawn d(pictureScene(), 320, 200);
  // Same spots of the same 80x60 picture: the blue body and the yellow disc.
  for (Point spot : {Point{10, 10}, Point{56, 30}}) {
    // The pictures start at x 60 and x 150, both at y 10, so one spot added to either corner hits
    // the same part of the artwork.
    Pixel plain = d.at(60 + static_cast<int>(spot.x), 10 + static_cast<int>(spot.y));
    Pixel dim = d.at(150 + static_cast<int>(spot.x), 10 + static_cast<int>(spot.y));
    EXPECT_TRUE(
        near(dim, {static_cast<int>(std::lround(plain.r * 0.7)), static_cast<int>(std::lround(plain.g * 0.7)),
                   static_cast<int>(std::lround(plain.b * 0.7)), 255}));
  }
  // A tint makes every drawn pixel one colour; the corner outside the rounded body stays white.
  EXPECT_TRUE(near(d.at(240 + 20, 10 + 15), {0x20, 0xa0, 0x40, 255}));
  // This is the very corner pixel of the picture, so the wide tolerance lets in a trace of the
  // antialiased body beside it.
  EXPECT_TRUE(near(d.at(240, 10), {255, 255, 255, 255}, 40));
}

TEST(Render, DimmedTextIsSevenTenthsOfItsColour) {
  Drawn d(textScene(), 320, 200);
  // The most inked pixel of the dimmed word lies inside a glyph's stroke: the text colour, dimmed.
  Pixel inked{255, 255, 255, 255};
  // The bounds are the word's own box, 140x24 at (10, 150), so no other text can supply the
  // darkest pixel.
  for (int y = 150; y < 174; ++y) {
    for (int x = 10; x < 150; ++x) {
      Pixel p = d.at(x, y);
      if (p.r + p.g + p.b < inked.r + inked.g + inked.b) inked = p;
    }
  }
  // Text missed by the dimming would give 200, 100, 50 here, far outside the tolerance.
  EXPECT_TRUE(near(inked, {140, 70, 35, 255}, 3));
}

TEST(Render, MissingAndCorruptPicturesDrawNothingAndAreTracedOnce) {
  // Declared before the renderer, whose callback keeps a reference to it.
  std::vector<std::string> traces;
  platform::CairoRenderer renderer([&](const std::string& line) { traces.push_back(line); });
  // The constructor draws once and the next line draws again with the same renderer, so a renderer
  // that did not remember its failed files would trace each of them twice.
  Drawn d(pictureScene(), 320, 200, &renderer);
  d.draw(&renderer);
  auto count = [&](const std::string& what) {
    return std::count_if(traces.begin(), traces.end(),
                         [&](const std::string& t) { return t.find(what) != t.npos; });
  };
  EXPECT_EQ(count("missing.svg"), 1);
  EXPECT_EQ(count("corrupt.svg"), 1);
  // With one line for each broken file, a total of two also shows that the good pictures caused no
  // trace.
  EXPECT_EQ(traces.size(), 2u);
  // The middle of the missing picture's box, which runs from 90 to 140 both ways; the probe after
  // it does the same for the corrupt one.
  EXPECT_TRUE(near(d.at(115, 115), {255, 255, 255, 255}));
  EXPECT_TRUE(near(d.at(175, 115), {255, 255, 255, 255}));
}

TEST(Render, LetterboxBarsAreBlackAndTheStageIsCentred) {
  struct Case {
    int w, h;
  };
  // The sizes give bars above and below, bars at the sides, no bars, and an awkward case: 333x211
  // scales by 333/320 to a height of 208.125, leaving under three rows for both bars together.
  for (Case c : {Case{200, 300}, Case{800, 300}, Case{320, 200}, Case{333, 211}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Drawn d({makeLibrary(320, 200, rgb(0x336699), {}), {}}, c.w, c.h);
    platform::StageFit fit = platform::StageFit::of(320, 200, c.w, c.h);
    EXPECT_NEAR(fit.width / fit.height, 320.0 / 200.0, 0.01);
    // Two equal bars and the stage must fill the surface, to within one pixel because the bars are
    // rounded.
    EXPECT_NEAR(fit.offsetX * 2 + fit.width, c.w, 1.0);
    EXPECT_NEAR(fit.offsetY * 2 + fit.height, c.h, 1.0);
    EXPECT_TRUE(near(d.at(c.w / 2, c.h / 2), {0x33, 0x66, 0x99, 255}));
    // Only a bar at least one pixel wide has a pixel of its own to test; with an exact fit both of
    // these blocks are skipped.
    if (fit.offsetX >= 1) {
      EXPECT_TRUE(near(d.at(0, c.h / 2), {0, 0, 0, 255}));
      EXPECT_TRUE(near(d.at(c.w - 1, c.h / 2), {0, 0, 0, 255}));
    }
    if (fit.offsetY >= 1) {
      EXPECT_TRUE(near(d.at(c.w / 2, 0), {0, 0, 0, 255}));
      EXPECT_TRUE(near(d.at(c.w / 2, c.h - 1), {0, 0, 0, 255}));
    }
  }
}

// What lies beneath an opaque rectangle over the whole stage is left undrawn; anything less than that
// (short of an edge, see-through, hidden) must leave what is beneath showing.
TEST(Render, OnlyAWholeOpaqueCoverHidesWhatIsBeneath) {
  // `cover` changes the covering rectangle's definition before the library is built, while
  // `afterStart` changes the live item. Both routes to a see-through or hidden cover are needed,
  // as they set different things.
  struct Case {
    std::string name;
    std::function<void(Placement&)> cover;
    std::function<void(platform::Headless&)> afterStart;
    Point probe;
    Pixel expected;
  };
  const Pixel white{255, 255, 255, 255}, red{255, 0, 0, 255}, blueOnWhite{128, 128, 255, 255};
  // The probe (15, 15) lies in the blue square, whose colour comes through wherever the cover
  // fails to hide it: half white over blue gives 128, 128, 255. The case one pixel short moves the
  // cover to x 1 and probes column 0, where the red beneath must remain.
  const std::vector<Case> cases = {
      {"covers", [](Placement&) {}, {}, {15, 15}, white},
      {"one pixel short", [](Placement& p) { p.shape->x = 1; }, {}, {0, 100}, red},
      {"see-through fill", [](Placement& p) { p.shape->fill->a = 0.5; }, {}, {15, 15}, blueOnWhite},
      {"see-through item",
       [](Placement&) {},
       [](platform::Headless& h) { item(h, "holder/cover").setAlpha(0.5); },
       {15, 15},
       blueOnWhite},
      {"see-through holder",
       [](Placement&) {},
       [](platform::Headless& h) { item(h, "holder").setAlpha(0.5); },
       {15, 15},
       blueOnWhite},
      {"hidden", [](Placement& p) { p.visible = false; }, {}, {15, 15}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Placement cover = shape(box(ShapeDef::Kind::Rect, 0, 0, 320, 200, rgb(0xffffff)), 0, 0, "cover");
    // Must run before addSymbol, which takes a copy of the cover.
    c.cover(cover);
    // From bottom to top: red over the whole stage, the blue square, the holder with the cover,
    // and a green square that must survive in each case.
    auto lib = makeLibrary(
        320, 200, rgb(0x000000),
        {shape(box(ShapeDef::Kind::Rect, 0, 0, 320, 200, rgb(0xff0000))),
         shape(box(ShapeDef::Kind::Rect, 10, 10, 10, 10, rgb(0x0000ff))), clipOf("Holder", 0, 0, "holder"),
         shape(box(ShapeDef::Kind::Rect, 100, 100, 10, 10, rgb(0x00ff00)))});
    addSymbol(*lib, "Holder", {cover});
    // At size 2 the stage is scaled, so the decision to skip what is covered is tested on a scaled
    // drawing too.
    for (int size : {1, 2}) {
      Drawn d({lib, c.afterStart}, 320 * size, 200 * size);
      EXPECT_TRUE(
          near(d.at(static_cast<int>(c.probe.x) * size, static_cast<int>(c.probe.y) * size), c.expected));
      // What stands above the cover is drawn in every case.
      EXPECT_TRUE(near(d.at(105 * size, 105 * size), {0, 255, 0, 255}));
    }
  }
}

// ------------------------------------------------------------------------------------- Text layouts

TEST(Render, ChangedTextIsDrawnAnewAndGoneItemsLeaveTheCache) {
  // One renderer is used for all the drawings of `kept`, so its cache is carried over the changes
  // made below.
  platform::CairoRenderer renderer;
  Drawn kept(textScene(), 320, 200, &renderer);
  std::size_t layouts = renderer.cachedLayouts();
  EXPECT_EQ(layouts, 7u);
  SurfacePtr before = newSurface(320, 200);
  // Keeps the old words on a second surface, as the next draw overwrites the first.
  renderer.draw(kept.book().runtime(), before.get());

  kept.book().text("left")->setText("Now another text");
  kept.draw(&renderer);
  Drawn fresh(textScene(), 320, 200);
  fresh.book().text("left")->setText("Now another text");
  fresh.draw();
  // Tolerance 0: a layout made after the change must give the very same pixels as one in a
  // renderer that never saw the old text.
  EXPECT_TRUE(near(kept.at(40, 20), fresh.at(40, 20), 0));
  long changed = 0, fromFresh = 0;
  // The box of the "left" text, 140x24 at (10, 10).
  for (int y = 10; y < 34; ++y) {
    for (int x = 10; x < 150; ++x) {
      Pixel k = kept.at(x, y), f = fresh.at(x, y), b = pixelAt(before.get(), x, y);
      // Comparing red alone is enough for dark words on white; each differing pixel adds 1.
      changed += k.r != b.r;
      fromFresh += k.r != f.r;
    }
  }
  EXPECT_GT(changed, 50) << "the old text is still drawn";
  EXPECT_EQ(fromFresh, 0) << "a kept layout draws otherwise than a fresh one";

  Clip* root = kept.book().runtime().root();
  root->removeChild(*kept.book().find("cut"));
  // The cache is cleared of gone items while drawing, so the count drops only after this draw.
  kept.draw(&renderer);
  EXPECT_EQ(renderer.cachedLayouts(), layouts - 1);
}

// Layouts shared by text and font outlive the items that showed them, so that a text shown again soon is
// not laid out again; but however many different texts pass, only a bounded number is kept, and one that
// was dropped draws as before when it comes back.
TEST(Render, SharedLayoutsOfTextsNoLongerShownStayBounded) {
  platform::CairoRenderer renderer;
  Drawn kept(textScene(), 320, 200, &renderer);
  // A second count beside cachedLayouts: layouts kept by their text and font, whether or not an
  // item still shows them.
  const std::size_t shown = renderer.sharedLayouts();
  EXPECT_EQ(shown, 7u);
  platform::TextItem& left = *kept.book().text("left");
  auto words = [](int i) {
    std::string s = "Text number ";
    s += std::to_string(i);
    return s;
  };
  // A copy, taken before the loops below change the item's text.
  const std::string first = left.text();
  for (int i = 0; i < 10; ++i) {
    left.setText(words(i));
    kept.draw(&renderer);
  }
  // The first text and nine gone since are kept beside the seven shown.
  EXPECT_EQ(renderer.sharedLayouts(), shown + 10);
  // Number 3 went out of sight in the loop above but is still kept, so showing it must not add a
  // layout.
  left.setText(words(3));
  kept.draw(&renderer);
  EXPECT_EQ(renderer.sharedLayouts(), shown + 10) << "a text shown a moment ago was laid out again";

  // More than twice the limit, so the kept layouts fill up and then have to be dropped many times
  // over.
  const int many = static_cast<int>(platform::CairoRenderer::kKeptUnusedLayouts) * 2 + 50;
  for (int i = 10; i < many; ++i) {
    left.setText(words(i));
    kept.draw(&renderer);
    // Checked after each draw, since the limit must hold all along and not only at the end.
    ASSERT_LE(renderer.sharedLayouts(), shown + platform::CairoRenderer::kKeptUnusedLayouts) << i;
  }
  // Equality, not just the bound: the renderer must also use the room it has, or texts shown again
  // soon would be laid out afresh.
  EXPECT_EQ(renderer.sharedLayouts(), shown + platform::CairoRenderer::kKeptUnusedLayouts);

  // By now far more texts than the limit have passed since this one was last shown, so its layout
  // has to be made again.
  left.setText(first);
  kept.draw(&renderer);
  Drawn fresh(textScene(), 320, 200);
  long differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      differing += !near(kept.at(x, y), fresh.at(x, y), 0);
  }
  EXPECT_EQ(differing, 0);
}

// Layouts are shared by text and font: the same words in another font, size, weight, alignment or box
// must still be laid out on their own.
TEST(Render, TheSameWordsInAnotherFontOrBoxAreLaidOutOnTheirOwn) {
  const std::string words = "Same words here";
  TextDef bold = field(words, 140, 24);
  bold.bold = true;
  // Too narrow a box for the words on one line, so this variant must wrap.
  TextDef wrapped = field(words, 60, 44, 14);
  wrapped.multiline = true;
  const TextDef variants[] = {field(words, 140, 24),
                              field(words, 140, 24, 16, TextDef::Align::Center),
                              field(words, 140, 24, 16, TextDef::Align::Right),
                              bold,
                              field(words, 140, 24, 12),
                              field(words, 200, 24, 16, TextDef::Align::Center),
                              wrapped};
  const int rows = static_cast<int>(std::size(variants));
  // Rows begin at 4 and lie 48 apart, so seven of them end at 4 + 7 * 48 = 340, the height of the
  // stage. The tallest box, 44, fits into the 46 lines compared for each row, and no row reaches
  // into the next.
  auto rowY = [](int i) { return 4 + i * 48; };
  std::vector<Placement> all;
  for (int i = 0; i < rows; ++i)
    all.push_back(text(variants[i], 10, rowY(i)));
  platform::CairoRenderer shared;
  Drawn together({makeLibrary(320, 340, rgb(0xffffff), all), nullptr}, 320, 340, &shared);
  // The second drawing works from layouts kept by the first, and it is this one that is compared.
  together.draw(&shared);
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    // Each variant is drawn by a renderer that has seen nothing else, at the same place as in the
    // shared picture, so the pixels can be compared exactly.
    Drawn alone({makeLibrary(320, 340, rgb(0xffffff), {text(variants[i], 10, rowY(i))}), nullptr}, 320, 340);
    long differing = 0;
    for (int y = rowY(i); y < rowY(i) + 46; ++y) {
      for (int x = 0; x < 320; ++x)
        differing += !near(together.at(x, y), alone.at(x, y), 0);
    }
    EXPECT_EQ(differing, 0);
  }
}

// ------------------------------------------------------------------------------------ Window mapping

TEST(StageMapping, WindowToStageInvertsTheFit) {
  // The window size is in the units of pointer positions and the pixel size in those of the
  // drawing; they differ on high-density screens.
  struct Case {
    int windowW, windowH, pixelW, pixelH;
    double stageW, stageH;
  };
  const Case cases[] = {
      {1920, 1080, 1920, 1080, 1280, 800},  // bars at the sides
      {1280, 1024, 1280, 1024, 1280, 800},  // bars above and below
      {1280, 800, 1280, 800, 1280, 800},    // exact
      {1280, 720, 2560, 1440, 1280, 800},   // drawing at twice the window's coordinates
      {801, 599, 801, 599, 320, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
    platform::StageFit fit = platform::StageFit::of(c.stageW, c.stageH, c.pixelW, c.pixelH);
    // Takes drawing pixels back to window units; it is 0.5 for the window of 1280x720 drawn at
    // 2560x1440.
    double toWindowX = static_cast<double>(c.windowW) / c.pixelW,
           toWindowY = static_cast<double>(c.windowH) / c.pixelH;
    for (Point stage :
         {Point{0, 0}, Point{c.stageW, c.stageH}, Point{c.stageW / 2, c.stageH / 3}, Point{17.5, 3}}) {
      // In that doubled case the scale is 1.8 and the side bars are (2560 - 2304) / 2 = 128
      // pixels, so stage (0, 0) is pixel (128, 0) and window (64, 0), which must lead back to (0,
      // 0).
      Point px = fit.toSurface(stage);
      Point window{px.x * toWindowX, px.y * toWindowY};
      Point back =
          platform::windowToStage(window, c.windowW, c.windowH, c.pixelW, c.pixelH, c.stageW, c.stageH);
      // The tolerance is this tight because rounded bars cancel out when both directions use the
      // same fit.
      EXPECT_NEAR(back.x, stage.x, 1e-9);
      EXPECT_NEAR(back.y, stage.y, 1e-9);
    }
    // The window's centre is the stage's centre, up to the whole-pixel rounding of the bars.
    Point centre = platform::windowToStage({c.windowW / 2.0, c.windowH / 2.0}, c.windowW, c.windowH, c.pixelW,
                                           c.pixelH, c.stageW, c.stageH);
    // One drawing pixel expressed in stage units, as the bars can be off centre by a part of a
    // pixel.
    EXPECT_NEAR(centre.x, c.stageW / 2, 1 / fit.scale);
    EXPECT_NEAR(centre.y, c.stageH / 2, 1 / fit.scale);
  }
}

// ---------------------------------------------------------------------------------- The stand-in book

// A page of the stand-in as the pupil sees it on the 1280x800 stage: the page title, read buttons and
// paragraphs that show their words, a sub-pager with its own small arrows, and no instance name anywhere.
class StandinPicture : public BookTest {};

TEST_F(StandinPicture, AReadingPageShowsItsWordsAndNoInstanceName) {
  openBook();
  openUnit(1);
  openPart(0);
  // Four clicks lead from the part's opening page to page 4, the one with the sub-pager checked
  // below.
  for (int page = 1; page < 5; ++page) {
    ASSERT_TRUE(book().click("book/exer/loader/loader/next_mc"));
    book().step();
  }
  ASSERT_TRUE(book().clip("book/exer/loader/loader/sub"));
  // The last click left the pointer on next_mc, so it is taken away and a tick passes before the
  // page is read and drawn.
  book().leave();
  book().step();
  std::vector<std::string> texts = shownTexts(*book().runtime().root());
  // Guards the loop after it, which would pass without checking a thing if no text were found.
  EXPECT_GT(texts.size(), 10u);
  for (const std::string& text : texts)
    EXPECT_FALSE(showsInstanceName(text)) << "\"" << text << "\" is on the screen";
  // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the escape,
  // which would otherwise take in any hex digit that followed.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Unit 1 \xc2\xb7 Life Science \xc2\xb7 page 4"),
            texts.end());

  SurfacePtr surface = newSurface(1280, 800);
  // The callback drops the traces, as only the picture is judged here.
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.draw(book().runtime(), surface.get());
  // At 1280x800 the allowed fraction comes to about 3072 differing pixels, so a small fault can
  // pass; the checks on the texts above do not depend on it.
  EXPECT_TRUE(matchesReference(surface.get(), "standin_page"));
}

}  // namespace
