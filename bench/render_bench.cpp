// The cost of drawing the busiest screen of the book whole at 1920x1080 (the screen whose drawing takes
// longest, of every page and sub-page), into memory: a display tick with a whole drawing, the drawing
// alone, the runtime's tick alone, and what the window's loop pays to learn that an idle tick changed
// nothing. Beside it the floor: plain cairo and pango drawing exactly what the renderer draws (the same
// items left out beneath a cover, the same area cleared) from a flat list, with the layouts made
// beforehand. What reaches the screen is measured by window_bench and program_bench.

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/screens.h"
#include "platform/artwork.h"
#include "platform/backends/damage.h"
#include "platform/backends/renderer.h"
#include "platform/headless.h"

namespace {

using bench::Book;
using bench::kHeight;
using bench::kWidth;
using platform::Clip;
using platform::ColorAdjust;
using platform::Item;
using platform::Matrix;

// Counts the item and its visible descendants; a hidden item returns 0 before its children are
// looked at, so its whole subtree is left out. A clip counts as one besides its children: a
// visible clip with two visible shapes and a hidden clip of five items gives 3.
std::size_t drawnItems(const Item& item) {
  if (!item.visible()) return 0;
  std::size_t n = 1;
  if (item.kind() == Item::Kind::Clip) {
    const auto& clip = static_cast<const Clip&>(item);
    for (std::size_t i = 0; i < clip.childCount(); ++i)
      n += drawnItems(*clip.childAt(i));
  }
  return n;
}

// The book on its busiest screen, made once for all the benchmarks of the tick.
struct BusyScreen {
  bench::Busiest busiest;
  std::size_t items = 0;
  // Held by pointer, so the Book keeps its address when the BusyScreen around it is returned by
  // value.
  std::unique_ptr<Book> book;

  // The function-local static runs the costly search on the first call only. Later calls, from
  // whichever benchmark, get the same book, so ticks made by one benchmark are still in effect
  // when the next one starts.
  static BusyScreen& get() {
    static BusyScreen s = [] {
      BusyScreen made;
      made.busiest = bench::busiestScreen(bench::programLibrary());
      made.book = std::make_unique<Book>(bench::programLibrary());
      // The search followed this route on a book of its own that is gone by now, so the same
      // clicks are repeated here on the book that stays.
      bench::follow(*made.book, made.busiest.route);
      // Counted once, during setup, so the walk is in no timing; a runtime without a root gives 0.
      made.items = made.book->runtime().root() ? drawnItems(*made.book->runtime().root()) : 0;
      // To see what is measured: BOOK_BENCH_PICTURE=/tmp/busy.png
      if (const char* file = std::getenv("BOOK_BENCH_PICTURE"))
        platform::renderToPng(made.book->runtime(), kWidth, kHeight, file);
      return made;
    }();
    return s;
  }
  // With unit 2, part 0, nexts 2, 40 items and 57 screens it reads "unit 2 part A page 3, 40
  // items, slowest of 57 screens".
  std::string label() const {
    return busiest.route.describe() + ", " + std::to_string(items) + " items, slowest of " +
           std::to_string(busiest.screens) + " screens";
  }
};

void BM_DisplayTick(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.warmUp();
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  // One drawing before the loop keeps the costs that only a first drawing has out of the measured
  // mean.
  renderer.draw(rt, surface.get());
  for (auto _ : state) {
    // The tick comes first, so each drawing shows the state that tick produced.
    rt.tick();
    renderer.draw(rt, surface.get());
  }
  state.SetLabel(screen.label());
}

// With no tick in the loop the runtime stands still, and every pass draws the same state into the
// same surface.
void BM_DrawOnly(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  renderer.draw(rt, surface.get());
  for (auto _ : state)
    renderer.draw(rt, surface.get());
  state.SetLabel(screen.label());
}

// The runtime's share of a tick, without drawing.
void BM_TickOnly(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  for (auto _ : state)
    rt.tick();
  state.SetLabel(screen.label());
}

// What the window's loop pays on a tick that changed nothing, to learn that it need not draw.
void BM_DamageOfIdleTick(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  // Nothing is drawn with this renderer; the tracker only needs the picture sizes it reports.
  platform::CairoRenderer renderer([](const std::string&) {});
  platform::DamageTracker damage;
  // The first update gives the tracker a state to compare with. No tick follows it, so each update
  // in the loop meets an unchanged runtime. The picture sizes are asked for again on every pass,
  // so their cost is part of the result.
  damage.update(rt, kWidth, kHeight, renderer.pictureSizes(rt));
  for (auto _ : state)
    benchmark::DoNotOptimize(damage.update(rt, kWidth, kHeight, renderer.pictureSizes(rt)));
  state.SetLabel(screen.label());
}

// ------------------------------------------------------------------------------------------ Floor

// One thing to draw, in surface pixels, with everything that costs to make already made.
struct Primitive {
  enum class Kind { Shape, Text, Line, Image };
  Kind kind;
  // From the item's own coordinates straight to surface pixels, with the stage's fit already in
  // it.
  cairo_matrix_t matrix;
  // Borrowed from the shape item, not copied: the book must outlive the list.
  const platform::ShapeDef* shape = nullptr;
  // Colours after the item's ColorAdjust. The stroke serves a shape's outline, a text's border and
  // a line alike.
  platform::Color fill, stroke, color;
  bool hasFill = false, hasStroke = false;
  double width = 1;
  PangoLayout* layout = nullptr;  // owned by the floor
  // The text's inset from the top left of its box; collecting takes 4 off the wrap width, which
  // leaves the same 2 on the right.
  double dx = 2, dy = 2;
  platform::Point from, to;
  cairo_surface_t* image = nullptr;  // owned by the floor
  double w = 0, h = 0;
};

struct Floor {
  PangoContext* context = nullptr;
  std::vector<Primitive> list;
  // Owns what Primitive::image points to. When the vector grows only the owning pointers move, so
  // the bare ones stay valid.
  std::vector<platform::SurfacePtr> images;
  platform::StageFit fit;
  platform::Color background;

  // Layouts and context are reference-counted GObjects held by bare pointers, so they are released
  // by hand; the images go with their SurfacePtrs.
  ~Floor() {
    for (Primitive& p : list) {
      if (p.layout) g_object_unref(p.layout);
    }
    if (context) g_object_unref(context);
  }

  // The renderer's own choice of what to draw: everything from the last opaque rectangle that covers the
  // whole stage on, or everything and the stage's background when there is none.
  bool covered = false;

  void collect(const platform::Runtime& rt, int w, int h) {
    context = platform::newTextContext();
    const platform::Library& lib = rt.library();
    fit = platform::StageFit::of(lib.stageWidth, lib.stageHeight, w, h);
    background = lib.background;
    if (!rt.root()) return;
    const std::size_t from =
        platform::lastFullCover(*rt.root(), fit.matrix(), platform::stageOnSurface(fit, w, h));
    std::size_t index = 0;
    covered = from > 0;
    auto leaf = [&](const Item& item, const Matrix& m, const ColorAdjust& t) {
      if (++index >= from) add(item, m, t);
    };
    platform::forEachDrawn(*rt.root(), fit.matrix(), ColorAdjust{}, leaf);
  }

  void add(const Item& item, const Matrix& m, const ColorAdjust& t) {
    Primitive p{};
    cairo_matrix_init(&p.matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    switch (item.kind()) {
      case Item::Kind::Shape: {
        const auto& s = static_cast<const platform::ShapeItem&>(item).shape();
        p.kind = Primitive::Kind::Shape;
        p.shape = &s;
        if (s.fill) p.hasFill = true, p.fill = t.apply(*s.fill);
        if (s.stroke) p.hasStroke = true, p.stroke = t.apply(*s.stroke), p.width = s.strokeWidth;
        list.push_back(p);
        break;
      }
      case Item::Kind::Text: {
        const auto& text = static_cast<const platform::TextItem&>(item);
        const platform::TextDef& def = text.def();
        p.kind = Primitive::Kind::Text;
        p.w = def.w, p.h = def.h;
        if (def.background) p.hasFill = true, p.fill = t.apply(*def.background);
        if (def.border) p.hasStroke = true, p.stroke = t.apply(*def.border);
        p.color = t.apply(def.color);
        if (text.text().empty()) {
          list.push_back(p);
          break;
        }
        p.layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, def.font.c_str());
        pango_font_description_set_absolute_size(font, def.size * PANGO_SCALE);
        pango_font_description_set_weight(font, def.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(p.layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(p.layout, text.text().c_str(), -1);
        if (def.multiline) {
          pango_layout_set_width(p.layout, static_cast<int>((def.w - 4) * PANGO_SCALE));
          pango_layout_set_wrap(p.layout, PANGO_WRAP_WORD_CHAR);
        }
        list.push_back(p);
        break;
      }
      case Item::Kind::Picture: {
        const auto& pic = static_cast<const platform::PictureItem&>(item).picture();
        double pw = std::max(pic.w, 1.0), ph = std::max(pic.h, 1.0);
        platform::SurfacePtr img(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph)));
        p.kind = Primitive::Kind::Image;
        p.image = img.get();
        p.w = pw, p.h = ph;
        images.push_back(std::move(img));
        list.push_back(p);
        break;
      }
      case Item::Kind::Drawing:
        for (const platform::LineLayer::Segment& s :
             static_cast<const platform::DrawingItem&>(item).lines().segments()) {
          Primitive line = p;
          line.kind = Primitive::Kind::Line;
          line.from = s.from, line.to = s.to, line.width = s.style.thickness;
          line.stroke = t.apply(s.style.color);
          list.push_back(line);
        }
        break;
      case Item::Kind::Clip:  // never a leaf: a clip draws through its children
        break;
    }
  }

  void path(cairo_t* cr, const platform::ShapeDef& s) {
    using K = platform::ShapeDef::Kind;
    switch (s.kind) {
      case K::Rect:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        break;
      case K::RoundRect: {
        // No corner may take more than half the shorter side: a 100x20 rectangle with radius 15
        // gets 10, and its ends become half circles.
        double r = std::min({s.radius, s.w / 2, s.h / 2});
        // Keeps cairo from joining an earlier point to the first arc. The straight sides come from
        // cairo_arc, which draws a line from the current point to each arc's start.
        cairo_new_sub_path(cr);
        cairo_arc(cr, s.x + s.w - r, s.y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, s.x + s.w - r, s.y + s.h - r, r, 0, M_PI / 2);
        cairo_arc(cr, s.x + r, s.y + s.h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, s.x + r, s.y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        break;
      }
      case K::Ellipse:
        // A unit circle under a scaled matrix. The matrix is restored before the caller strokes,
        // so the outline is equally thick all round instead of stretched with the ellipse.
        cairo_save(cr);
        cairo_translate(cr, s.x + s.w / 2, s.y + s.h / 2);
        cairo_scale(cr, s.w / 2, s.h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
      case K::Polygon:
      case K::Polyline:
        if (s.points.empty()) break;
        cairo_move_to(cr, s.points[0].x, s.points[0].y);
        for (const platform::Point& q : s.points)
          cairo_line_to(cr, q.x, q.y);
        // Only a polygon's outline returns to its first point; a fill closes either kind by
        // itself.
        if (s.kind == K::Polygon) cairo_close_path(cr);
        break;
    }
  }

  void draw(cairo_t* cr, int width, int height) {
    // The bars, and the stage's background unless something covers it all: as the renderer clears.
    const double x0 = fit.offsetX, y0 = fit.offsetY;
    // For a fit of 1440x1080 at offset 240,0 on 1920x1080 this gives x0 = 240 and x1 = 1680: two
    // side bars of 240 pixels, while those above and below have no height.
    const double x1 = std::min<double>(width, x0 + std::round(fit.width));
    const double y1 = std::min<double>(height, y0 + std::round(fit.height));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, width, y0);
    cairo_rectangle(cr, 0, y1, width, height - y1);
    cairo_rectangle(cr, 0, y0, x0, y1 - y0);
    cairo_rectangle(cr, x1, y0, width - x1, y1 - y0);
    cairo_fill(cr);
    // The restore at the end takes back the clip and the last item's matrix. Without it the next
    // drawing's bars would be misplaced and cut off by the clip.
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    // When covered, the first primitive is the covering rectangle itself, so painting the
    // background would be wasted work.
    if (!covered) {
      cairo_set_source_rgb(cr, background.r, background.g, background.b);
      cairo_paint(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Primitive& p : list) {
      // Replaces the matrix rather than adding to it, so no item inherits the one before.
      cairo_set_matrix(cr, &p.matrix);
      switch (p.kind) {
        case Primitive::Kind::Shape:
          path(cr, *p.shape);
          if (p.hasFill) {
            cairo_set_source_rgba(cr, p.fill.r, p.fill.g, p.fill.b, p.fill.a);
            p.hasStroke ? cairo_fill_preserve(cr) : cairo_fill(cr);
          }
          if (p.hasStroke) {
            cairo_set_source_rgba(cr, p.stroke.r, p.stroke.g, p.stroke.b, p.stroke.a);
            cairo_set_line_width(cr, p.width);
            cairo_stroke(cr);
          }
          // A shape with neither fill nor stroke leaves its path behind, which would otherwise
          // join the next item's.
          cairo_new_path(cr);
          break;
        case Primitive::Kind::Text: {
          if (p.hasFill) {
            cairo_rectangle(cr, 0, 0, p.w, p.h);
            cairo_set_source_rgba(cr, p.fill.r, p.fill.g, p.fill.b, p.fill.a);
            cairo_fill(cr);
          }
          if (p.hasStroke) {
            // Inset by half the line's width, so the border stays inside the box: for a width of
            // 100 the line's outer edges lie at 0 and 100.
            cairo_rectangle(cr, 0.5, 0.5, p.w - 1, p.h - 1);
            cairo_set_source_rgba(cr, p.stroke.r, p.stroke.g, p.stroke.b, p.stroke.a);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
          }
          if (!p.layout) break;
          cairo_set_source_rgba(cr, p.color.r, p.color.g, p.color.b, p.color.a);
          cairo_move_to(cr, p.dx, p.dy);
          pango_cairo_show_layout(cr, p.layout);
          break;
        }
        case Primitive::Kind::Line:
          cairo_move_to(cr, p.from.x, p.from.y);
          cairo_line_to(cr, p.to.x, p.to.y);
          cairo_set_line_width(cr, p.width);
          cairo_set_source_rgba(cr, p.stroke.r, p.stroke.g, p.stroke.b, p.stroke.a);
          cairo_stroke(cr);
          break;
        case Primitive::Kind::Image:
          // Filled within its rectangle: a paint would composite the whole stage.
          cairo_set_source_surface(cr, p.image, 0, 0);
          cairo_rectangle(cr, 0, 0, p.w, p.h);
          cairo_fill(cr);
          break;
      }
    }
    cairo_restore(cr);
    // Finishes any pending drawing within the timed pass.
    cairo_surface_flush(cairo_get_target(cr));
  }
};

void BM_CairoFloor(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  Floor floor;
  floor.collect(screen.book->runtime(), kWidth, kHeight);
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  platform::ContextPtr cr(cairo_create(surface.get()));
  // Set once on the context: draw() changes neither, so they hold for every pass.
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  floor.draw(cr.get(), kWidth, kHeight);
  for (auto _ : state)
    floor.draw(cr.get(), kWidth, kHeight);
  // The primitives can differ in number from the items: clips add none for themselves, each line
  // segment adds one, and whatever lies under a cover is dropped.
  state.SetLabel(screen.label() + ", " + std::to_string(floor.list.size()) + " primitives");
}

// The renderer's whole drawing and the floor's, one after the other in every iteration, so that what the
// machine's other load does falls on both alike: the ratio of their medians.
void BM_RendererOverFloor(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  platform::SurfacePtr ours(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  renderer.draw(rt, ours.get());
  Floor floor;
  floor.collect(rt, kWidth, kHeight);
  platform::SurfacePtr theirs(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  platform::ContextPtr cr(cairo_create(theirs.get()));
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  floor.draw(cr.get(), kWidth, kHeight);
  bench::Samples rendererMs, floorMs;
  bool floorFirst = false;
  for (auto _ : state) {
    // Which goes first alternates: neither always finds the caches as the other left them.
    floorFirst = !floorFirst;
    for (int k = 0; k < 2; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      if ((k == 0) == floorFirst) {
        floor.draw(cr.get(), kWidth, kHeight);
        floorMs.ms.push_back(bench::msBetween(t0, std::chrono::steady_clock::now()));
      } else {
        renderer.draw(rt, ours.get());
        rendererMs.ms.push_back(bench::msBetween(t0, std::chrono::steady_clock::now()));
      }
    }
  }
  state.counters["renderer_median_ms"] = rendererMs.median();
  state.counters["floor_median_ms"] = floorMs.median();
  state.counters["ratio"] = floorMs.median() > 0 ? rendererMs.median() / floorMs.median() : 0;
  state.SetLabel(screen.label());
}

}  // namespace

BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererOverFloor)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_DamageOfIdleTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
