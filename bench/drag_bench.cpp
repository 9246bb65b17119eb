// One step of a drag on the busiest drag exercise of the stand-in book (23 cards and 23 boxes) in a real
// window at 1920x1080, as the window's loop takes it: the pointer moves and the dragged card follows it,
// what changed is drawn and presented (the pupil sees the card move), then the display tick and its
// present. Beside it the same screen with nothing moving. The per-step medians and maxima are counters
// of their own. Runs where DISPLAY names an X server (Xvfb at 1920x1080 for the figures); skipped
// otherwise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/book_registry.h"
#include "bench/screens.h"
#include "exercises/drag/drag_table.h"
#include "platform/backends/renderer.h"
#include "platform/headless.h"
#include "shell/lesson_pager.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::kHeight;
using bench::kWidth;
constexpr const char* kExercise = "InputExecopy6_538";
constexpr const char* kExercisePath = "book/exer/loader/loader/exercise";

struct DragScreen {
  platform::ComponentRegistry registry;
  std::unique_ptr<platform::Headless> book;
  platform::Point grab;

  static DragScreen& get() {
    static DragScreen s = [] {
      DragScreen made;
      made.open();
      return made;
    }();
    return s;
  }

  void open() {
    standin::SoundList sounds;
    auto library = std::make_shared<const platform::Library>(standin::makeStandinLibrary(sounds));
    book::registerBook(registry, book::BookSettings{});
    book = std::make_unique<platform::Headless>(library, registry, BOOK_DIR);
    book->start();
    platform::Headless& h = *book;
    const standin::ExercisePage* page = standin::exercisePage(kExercise);
    const book::LessonPagerRow* pager = nullptr;
    for (const book::LessonPagerRow& r : book::lessonPagerTable()) {
      if (r.symbol == page->pager) pager = &r;
    }
    for (int i = 0; i < 400 && h.clip("intro") && h.clip("intro")->currentFrame() < 95; ++i)
      h.step();
    h.click("intro/play_btn");
    h.step(2);
    h.press("book/index/btn" + std::to_string(pager->part.unit - 1));
    h.release();
    h.step(2);
    h.press(std::string("book/exer/loader/btn") + (pager->part.part == 'a' ? "0" : "1"));
    h.release();
    h.step(2);
    platform::Clip* lesson = h.clip("book/exer/loader/loader");
    while (lesson && lesson->currentFrame() < page->frame && h.click("book/exer/loader/loader/next_mc"))
      h.step(2);
    h.step(24);
    platform::Item* card = h.find(std::string(kExercisePath) + "/drag0");
    if (!card) {
      std::fprintf(stderr, "drag bench: %s is not on the screen\n", kExercise);
      std::exit(1);
    }
    // To see what is measured: BOOK_BENCH_PICTURE=/tmp/drag.png
    if (const char* file = std::getenv("BOOK_BENCH_PICTURE"))
      platform::renderToPng(h.runtime(), kWidth, kHeight, file);
    grab = *h.pointOn(*card);
  }
};

// Argument 1: the pointer moves and the card follows; 0: nothing moves (the tick of the same screen).
void BM_DragStep(benchmark::State& state) {
  const bool moving = state.range(0) == 1;
  static bench::Window window("drag_bench");
  if (!window) {
    state.SkipWithError(window.error.c_str());
    return;
  }
  DragScreen& screen = DragScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  if (moving) rt.pointerDown(screen.grab);
  if (moving && !rt.dragged()) {
    state.SkipWithError("the card cannot be grabbed");
    return;
  }
  window.window->redrawAll();
  window.present(rt);
  bench::Samples event, tick;
  double share = 0;
  int k = 0;
  for (auto _ : state) {
    // Back and forth over the boxes, as a hand does.
    ++k;
    auto t0 = Clock::now();
    if (moving) rt.pointerMove({screen.grab.x + (k % 200) * 3, screen.grab.y - (k % 200) * 1.2});
    window.present(rt);
    auto t1 = Clock::now();
    const double drawn = window.drawnShare();
    rt.tick();
    window.present(rt);
    auto t2 = Clock::now();
    state.PauseTiming();
    event.ms.push_back(bench::msBetween(t0, t1));
    tick.ms.push_back(bench::msBetween(t1, t2));
    share += drawn;
    state.ResumeTiming();
  }
  // Dropped where it was grabbed, so that a run after this one finds it there again.
  if (moving) rt.pointerUp(screen.grab);
  if (moving && share == 0) state.SkipWithError("the card did not follow the pointer");
  // The pointer move to the card on the screen; the tick after it to its present.
  state.counters["event_median_ms"] = event.median();
  state.counters["event_max_ms"] = event.max();
  state.counters["tick_median_ms"] = tick.median();
  state.counters["event_drawn_share"] = share / static_cast<double>(state.iterations());
  state.SetLabel(std::string(kExercise) + (moving ? ", pointer move and tick, each presented" : ", tick"));
}

}  // namespace

BENCHMARK(BM_DragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK_MAIN();
