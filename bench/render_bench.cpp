// The cost of a display tick at 1920x1080 on the busiest screen of the stand-in book (the runtime's tick
// and a full drawing), beside the floor: plain cairo and pango drawing the same shapes and texts from a
// flat list, with the layouts made beforehand. Also the time from nothing to the first frame.
//
// Aims: a tick under 8 ms, within 1.5 times the floor.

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

#include "platform/artwork.h"
#include "platform/backends/renderer.h"
#include "platform/headless.h"
#include "shell/book.h"
#include "standin/builder.h"

namespace {

using platform::Clip;
using platform::ColorAdjust;
using platform::Item;
using platform::Matrix;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::shared_ptr<const platform::Library> standinLibrary() {
  static std::shared_ptr<const platform::Library> library = [] {
    standin::SoundList sounds;
    platform::Library made = standin::makeStandinLibrary(sounds);
    made.baseDir = BOOK_DIR;
    return std::make_shared<const platform::Library>(std::move(made));
  }();
  return library;
}

// The artwork the program would read, or the stand-in made in memory when the book folder has none.
platform::LoadResult programLibrary() {
  std::string file = std::string(BOOK_DIR) + "/artwork.json";
  if (std::filesystem::exists(file)) return platform::loadLibraryFile(file);
  platform::LoadResult r;
  r.library = standinLibrary();
  return r;
}

struct Book {
  platform::ComponentRegistry registry;
  std::unique_ptr<platform::Headless> headless;

  explicit Book(std::shared_ptr<const platform::Library> library) {
    book::registerBook(registry, book::BookSettings{});
    headless = std::make_unique<platform::Headless>(std::move(library), registry, BOOK_DIR);
    headless->start();
  }
  platform::Runtime& runtime() { return headless->runtime(); }
};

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

// A screen of the book by the way a pupil gets there: unit 0 is the unit menu (-1 the intro), part -1
// the unit viewer's part menu, then `nexts` clicks on the pager's next arrow.
struct Route {
  int unit = -1;
  int part = -1;
  int nexts = 0;
  std::string describe() const {
    if (unit < 0) return "intro";
    if (unit == 0) return "unit menu";
    std::string s = "unit " + std::to_string(unit);
    if (part >= 0) s += std::string(" part ") + static_cast<char>('A' + part) + " +" + std::to_string(nexts);
    return s;
  }
};

bool press(platform::Headless& h, const std::string& path) {
  if (!h.press(path)) return false;
  h.release();
  h.step(2);
  return true;
}

// Follows the route; false when a step cannot be taken (the stand-in lacks that screen).
bool follow(Book& b, const Route& r) {
  platform::Headless& h = *b.headless;
  if (r.unit < 0) return true;
  Clip* intro = h.clip("intro");
  for (int i = 0; intro && i < 400 && intro->currentFrame() < 95; ++i)
    h.step();
  if (!h.click("intro/play_btn")) return false;
  h.step(2);
  if (r.unit == 0) return h.clip("book/index") != nullptr;
  if (!press(h, "book/index/btn" + std::to_string(r.unit - 1))) return false;
  if (r.part < 0) return h.clip("book/exer") != nullptr;
  if (!press(h, "book/exer/loader/btn" + std::to_string(r.part))) return false;
  Clip* pager = h.clip("book/exer/loader/loader");
  if (!pager) return false;
  for (int i = 0; i < r.nexts; ++i) {
    int before = pager->currentFrame();
    if (!h.click("book/exer/loader/loader/next_mc")) return false;
    h.step(2);
    if (pager->currentFrame() == before) return false;
  }
  return true;
}

// The screen with the most drawn items among every unit, part and page that the stand-in offers.
Route busiestScreen(std::size_t* itemsOut) {
  Route best;
  std::size_t most = 0;
  auto consider = [&](const Route& r) {
    Book b(standinLibrary());
    if (!follow(b, r)) return false;
    b.headless->step(24);
    std::size_t n = b.runtime().root() ? drawnItems(*b.runtime().root()) : 0;
    if (n > most) most = n, best = r;
    return true;
  };
  consider({-1, -1, 0});
  consider({0, -1, 0});
  for (int unit = 1; unit <= 4; ++unit) {
    consider({unit, -1, 0});
    for (int part = 0; part < 2; ++part) {
      for (int nexts = 0; nexts < 40; ++nexts) {
        if (!consider({unit, part, nexts})) break;
      }
    }
  }
  *itemsOut = most;
  return best;
}

// The book on its busiest screen, made once for all the benchmarks of the tick.
struct BusyScreen {
  Route route;
  std::size_t items = 0;
  std::unique_ptr<Book> book;

  static BusyScreen& get() {
    static BusyScreen s = [] {
      BusyScreen made;
      made.route = busiestScreen(&made.items);
      made.book = std::make_unique<Book>(standinLibrary());
      follow(*made.book, made.route);
      made.book->headless->step(24);
      // To see what is measured: BOOK_BENCH_PICTURE=/tmp/busy.png
      if (const char* file = std::getenv("BOOK_BENCH_PICTURE"))
        platform::renderToPng(made.book->runtime(), kWidth, kHeight, file);
      return made;
    }();
    return s;
  }
  std::string label() const { return route.describe() + ", " + std::to_string(items) + " items"; }
};

void BM_DisplayTick(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.warmUp();
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  renderer.draw(rt, surface.get());
  for (auto _ : state) {
    rt.tick();
    renderer.draw(rt, surface.get());
  }
  state.SetLabel(screen.label());
}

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
void BM_SceneSignature(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::CairoRenderer::sceneSignature(rt));
  state.SetLabel(screen.label());
}

// ------------------------------------------------------------------------------------------ Floor

// One thing to draw, in surface pixels, with everything that costs to make already made.
struct Primitive {
  enum class Kind { Shape, Text, Line, Image };
  Kind kind;
  cairo_matrix_t matrix;
  const platform::ShapeDef* shape = nullptr;
  platform::Color fill, stroke, color;
  bool hasFill = false, hasStroke = false;
  double width = 1;
  PangoLayout* layout = nullptr;  // owned by the floor
  double dx = 2, dy = 2;
  platform::Point from, to;
  cairo_surface_t* image = nullptr;  // owned by the floor
  double w = 0, h = 0;
};

struct Floor {
  PangoContext* context = nullptr;
  std::vector<Primitive> list;
  std::vector<platform::SurfacePtr> images;
  platform::StageFit fit;
  platform::Color background;

  ~Floor() {
    for (Primitive& p : list) {
      if (p.layout) g_object_unref(p.layout);
    }
    if (context) g_object_unref(context);
  }

  void collect(const platform::Runtime& rt, int w, int h) {
    context = platform::newTextContext();
    const platform::Library& lib = rt.library();
    fit = platform::StageFit::of(lib.stageWidth, lib.stageHeight, w, h);
    background = lib.background;
    if (rt.root()) walk(*rt.root(), fit.matrix(), ColorAdjust{});
  }

  void walk(const Item& item, const Matrix& parent, const ColorAdjust& parentColor) {
    if (!item.visible()) return;
    Matrix m = parent * item.matrix();
    if (std::abs(m.determinant()) < 1e-9) return;
    ColorAdjust own = item.colorAdjust();
    own.alphaMultiplier *= item.alpha();
    ColorAdjust t = parentColor.concat(own);
    if (t.alphaMultiplier <= 0 && t.alphaOffset <= 0) return;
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
      case Item::Kind::Drawing:  // no measured screen holds one
        break;
      case Item::Kind::Clip: {
        const auto& clip = static_cast<const Clip&>(item);
        for (const platform::LineLayer::Segment& s : clip.lines().segments()) {
          Primitive line = p;
          line.kind = Primitive::Kind::Line;
          line.from = s.from, line.to = s.to, line.width = s.style.thickness;
          line.stroke = t.apply(s.style.color);
          list.push_back(line);
        }
        for (std::size_t i = 0; i < clip.childCount(); ++i)
          walk(*clip.childAt(i), m, t);
        break;
      }
    }
  }

  void path(cairo_t* cr, const platform::ShapeDef& s) {
    using K = platform::ShapeDef::Kind;
    switch (s.kind) {
      case K::Rect:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        break;
      case K::RoundRect: {
        double r = std::min({s.radius, s.w / 2, s.h / 2});
        cairo_new_sub_path(cr);
        cairo_arc(cr, s.x + s.w - r, s.y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, s.x + s.w - r, s.y + s.h - r, r, 0, M_PI / 2);
        cairo_arc(cr, s.x + r, s.y + s.h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, s.x + r, s.y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        break;
      }
      case K::Ellipse:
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
        if (s.kind == K::Polygon) cairo_close_path(cr);
        break;
    }
  }

  void draw(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_save(cr);
    cairo_rectangle(cr, fit.offsetX, fit.offsetY, fit.width, fit.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, background.r, background.g, background.b);
    cairo_paint(cr);
    for (const Primitive& p : list) {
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
          cairo_new_path(cr);
          break;
        case Primitive::Kind::Text: {
          if (p.hasFill) {
            cairo_rectangle(cr, 0, 0, p.w, p.h);
            cairo_set_source_rgba(cr, p.fill.r, p.fill.g, p.fill.b, p.fill.a);
            cairo_fill(cr);
          }
          if (p.hasStroke) {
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
          cairo_set_source_surface(cr, p.image, 0, 0);
          cairo_paint(cr);
          break;
      }
    }
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
  }
};

void BM_CairoFloor(benchmark::State& state) {
  BusyScreen& screen = BusyScreen::get();
  Floor floor;
  floor.collect(screen.book->runtime(), kWidth, kHeight);
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  platform::ContextPtr cr(cairo_create(surface.get()));
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  floor.draw(cr.get());
  for (auto _ : state)
    floor.draw(cr.get());
  state.SetLabel(screen.label() + ", " + std::to_string(floor.list.size()) + " primitives");
}

// ---------------------------------------------------------------------------------------- Start-up

// From the artwork file to the first frame drawn, as the program starts, in its three steps.
struct StartTimes {
  double load = 0, start = 0, firstFrame = 0;
  double total() const { return load + start + firstFrame; }
};

bool startToFirstFrame(StartTimes& t) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  auto t0 = Clock::now();
  platform::LoadResult loaded = programLibrary();
  if (!loaded) return false;
  auto t1 = Clock::now();
  Book b(loaded.library);
  auto t2 = Clock::now();
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.warmUp();
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  renderer.draw(b.runtime(), surface.get());
  auto t3 = Clock::now();
  t = {ms(t0, t1), ms(t1, t2), ms(t2, t3)};
  return true;
}

void runStart(benchmark::State& state) {
  StartTimes sum;
  for (auto _ : state) {
    StartTimes t;
    if (!startToFirstFrame(t)) {
      state.SkipWithError("the artwork cannot be loaded");
      break;
    }
    state.SetIterationTime(t.total() / 1000);
    sum.load += t.load, sum.start += t.start, sum.firstFrame += t.firstFrame;
  }
  double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["load_ms"] = sum.load / n;
  state.counters["start_ms"] = sum.start / n;
  state.counters["frame_ms"] = sum.firstFrame / n;
  state.SetLabel(std::filesystem::exists(std::string(BOOK_DIR) + "/artwork.json") ? "artwork.json"
                                                                                  : "stand-in in memory");
}

// The first start in the process pays for the font set-up; registered first, so that it runs first.
void BM_StartToFirstFrameCold(benchmark::State& state) {
  runStart(state);
}
void BM_StartToFirstFrame(benchmark::State& state) {
  runStart(state);
}

}  // namespace

BENCHMARK(BM_StartToFirstFrameCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSignature)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
