// One frame of a line exercise while the pupil drags an item, in a real window at 1920x1080, as the
// window's loop takes it: the pointer moves and the item follows, what changed is drawn and presented;
// then the display tick clears the item's line and draws it again, and that is drawn and presented. On
// the busiest line exercise, the one with the colouring board. The per-frame medians and maxima are
// counters of their own. Runs where DISPLAY names an X server (Xvfb at 1920x1080 for the figures);
// skipped otherwise.
//
// Aim: the line on the screen well within one display tick, the item within a millisecond of the move.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/book_registry.h"
#include "bench/screens.h"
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

using Clock = std::chrono::steady_clock;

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
  static bench::Window window("line_bench");
  if (!window) {
    state.SkipWithError(window.error.c_str());
    return;
  }
  DraggedLine& screen = DraggedLine::get();
  if (!screen.drawing()) {
    state.SkipWithError("no line exercise could be dragged (is the book built in " BOOK_DIR "?)");
    return;
  }
  platform::Runtime& rt = screen.book->h->runtime();
  window.window->redrawAll();
  window.present(rt);
  bench::Samples event, tick;
  double eventShare = 0, tickShare = 0;
  int frame = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    screen.move(++frame);
    window.present(rt);
    auto t1 = Clock::now();
    const double drawn = window.drawnShare();
    rt.tick();
    window.present(rt);
    auto t2 = Clock::now();
    state.PauseTiming();
    event.ms.push_back(bench::msBetween(t0, t1));
    tick.ms.push_back(bench::msBetween(t1, t2));
    eventShare += drawn, tickShare += window.drawnShare();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  // The pointer move to the item on the screen; the tick to its new line on the screen.
  state.counters["event_median_ms"] = event.median();
  state.counters["event_max_ms"] = event.max();
  state.counters["tick_median_ms"] = tick.median();
  state.counters["tick_max_ms"] = tick.max();
  state.counters["event_drawn_share"] = eventShare / n;
  state.counters["tick_drawn_share"] = tickShare / n;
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

BENCHMARK(BM_LineDragFrame)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_LineDragTickOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
