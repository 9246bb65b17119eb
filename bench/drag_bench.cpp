// One step of a drag on the busiest drag exercise of the stand-in book (23 cards and 23 boxes), at
// 1920x1080: the pointer moves, the dragged card follows it, and the screen is drawn anew. Beside it the
// tick of the same screen with nothing moving, to compare with the tick of the busiest screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/book_registry.h"
#include "exercises/drag/drag_table.h"
#include "platform/backends/renderer.h"
#include "platform/headless.h"
#include "shell/lesson_pager.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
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
  DragScreen& screen = DragScreen::get();
  platform::Runtime& rt = screen.book->runtime();
  platform::CairoRenderer renderer([](const std::string&) {});
  renderer.warmUp();
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  if (moving) rt.pointerDown(screen.grab);
  renderer.draw(rt, surface.get());
  int k = 0;
  for (auto _ : state) {
    // Back and forth over the boxes, as a hand does.
    ++k;
    if (moving) rt.pointerMove({screen.grab.x + (k % 200) * 3, screen.grab.y - (k % 200) * 1.2});
    rt.tick();
    renderer.draw(rt, surface.get());
  }
  if (moving) rt.pointerUp(rt.pointer());
  state.SetLabel(std::string(kExercise) +
                 (moving ? ", pointer move, tick and drawing" : ", tick and drawing"));
}

}  // namespace

BENCHMARK(BM_DragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
