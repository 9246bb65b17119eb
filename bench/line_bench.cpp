// One frame of a line exercise while the pupil drags an item, at 1920x1080: the pointer moves, the
// display tick runs (the dragged item follows and its line is cleared and drawn again), and the whole
// screen is drawn. Measured on the busiest line exercise, the one with the colouring board.
//
// Aim: the same as any display tick, under 8 ms and within 1.5 times the cairo floor of render_bench.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/book_registry.h"
#include "exercises/drag/line_match_exercise.h"
#include "exercises/drag/line_table.h"
#include "platform/artwork.h"
#include "platform/backends/renderer.h"
#include "platform/headless.h"
#include "shell/lesson_pager.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace {

using platform::Clip;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The artwork the program reads (the build makes the stand-in there).
std::shared_ptr<const platform::Library> bookLibrary() {
  static platform::LoadResult loaded = platform::loadLibraryFile(std::string(BOOK_DIR) + "/artwork.json");
  return loaded.library;
}

// The line exercise with the most children of its own to draw: items, targets, the colouring board.
const book::LineMatchRow& busiestRow() {
  const book::LineMatchRow* best = nullptr;
  auto weight = [](const book::LineMatchRow& r) {
    return 2 * r.items + (r.palette ? std::size(book::kPaintColors) + book::kPaintBoards : 0) +
           (r.basics.question ? 1 : 0);
  };
  for (const book::LineMatchRow& row : book::lineMatchTable()) {
    if (!best || weight(row) > weight(*best)) best = &row;
  }
  return *best;
}

// The book opened on the page of one exercise, the way a pupil gets there.
struct OpenExercise {
  platform::ComponentRegistry registry;
  std::unique_ptr<platform::Headless> h;
  Clip* exercise = nullptr;

  explicit OpenExercise(std::string_view symbol) {
    book::registerBook(registry, book::BookSettings{});
    if (!bookLibrary()) return;
    h = std::make_unique<platform::Headless>(bookLibrary(), registry, BOOK_DIR);
    h->start();
    const standin::ExercisePage* page = standin::exercisePage(symbol);
    const book::LessonPagerRow* pager = nullptr;
    for (const book::LessonPagerRow& r : book::lessonPagerTable()) {
      if (page && r.symbol == page->pager) pager = &r;
    }
    if (!pager) return;
    Clip* intro = h->clip("intro");
    for (int i = 0; intro && i < 400 && intro->currentFrame() < 95; ++i)
      h->step();
    h->click("intro/play_btn");
    h->step(2);
    h->press("book/index/btn" + std::to_string(pager->part.unit - 1));
    h->release();
    h->step(2);
    h->press("book/exer/loader/btn" + std::string(pager->part.part == 'a' ? "0" : "1"));
    h->release();
    h->step(2);
    Clip* lessons = h->clip("book/exer/loader/loader");
    while (lessons && lessons->currentFrame() < page->frame && h->click("book/exer/loader/loader/next_mc"))
      h->step();
    h->step(2);
    exercise = h->clip("book/exer/loader/loader/exercise");
  }
};

// The busiest line exercise, held with its first item grabbed.
struct DraggedLine {
  std::string symbol;
  std::unique_ptr<OpenExercise> book;
  platform::Point pointer;

  static DraggedLine& get() {
    static DraggedLine s = [] {
      DraggedLine made;
      made.symbol = std::string(busiestRow().symbol);
      made.book = std::make_unique<OpenExercise>(made.symbol);
      Clip* item = made.book->exercise ? made.book->exercise->clipByName("drag0") : nullptr;
      if (auto at = item ? made.book->h->pointOn(*item) : std::nullopt) {
        made.pointer = *at;
        made.book->h->pressAt(made.pointer);
      }
      return made;
    }();
    return s;
  }
  // The next small move of the pointer, back and forth, so that every frame has a new line to draw.
  void move(int frame) {
    double d = frame % 2 ? 7 : -7;
    pointer = {pointer.x + d, pointer.y + d / 2};
    book->h->moveToPoint(pointer);
  }
  bool drawing() const {
    if (!book->h) return false;
    auto* line = book->exercise ? book->exercise->componentAs<book::LineMatchExercise>() : nullptr;
    return line && line->drawing() && book->h->runtime().dragged();
  }
  std::string label() const { return symbol; }
};

void BM_LineDragFrame(benchmark::State& state) {
  DraggedLine& screen = DraggedLine::get();
  if (!screen.drawing()) {
    state.SkipWithError("no line exercise could be dragged (is the book built in " BOOK_DIR "?)");
    return;
  }
  platform::Runtime& rt = screen.book->h->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.warmUp();
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  renderer.draw(rt, surface.get());
  int frame = 0;
  for (auto _ : state) {
    screen.move(++frame);
    rt.tick();
    renderer.draw(rt, surface.get());
  }
  state.SetLabel(screen.label());
}

// The runtime's share: the move and the tick with its line, without drawing.
void BM_LineDragTickOnly(benchmark::State& state) {
  DraggedLine& screen = DraggedLine::get();
  if (!screen.drawing()) {
    state.SkipWithError("no line exercise could be dragged (is the book built in " BOOK_DIR "?)");
    return;
  }
  platform::Runtime& rt = screen.book->h->runtime();
  int frame = 0;
  for (auto _ : state) {
    screen.move(++frame);
    rt.tick();
  }
  state.SetLabel(screen.label());
}

}  // namespace

BENCHMARK(BM_LineDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineDragTickOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
