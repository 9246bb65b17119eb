// One frame as it reaches the screen: the runtime's tick, the drawing of what changed and its present
// into a real window (SDL's window surface, shared with the X server), on the busiest page of the book
// (the one whose whole drawing takes longest, of every page that the lesson pagers turn to). Three kinds
// of frame: a page turn (the pager's arrow clicked, the page drawn anew), one button lighting up (a
// control of the page shown on its frame 2, and back), and an idle tick. The page turn is measured as a
// full-screen change: the whole window drawn and sent, as for a page that shares nothing with the one
// before (where pages share their background, less is drawn). Runs where DISPLAY names an X server (Xvfb
// at 1920x1080 for the figures); skipped otherwise.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/screens.h"
#include "platform/backends/renderer.h"
#include "platform/backends/sdl_app.h"

namespace {

using platform::Clip;
using platform::Item;

// The first control below `item` other than the arrows: a clip with the hand cursor and a second frame.
Clip* firstControl(const Item& item) {
  if (item.kind() != Item::Kind::Clip || !item.visible()) return nullptr;
  const auto& clip = static_cast<const Clip&>(item);
  if (clip.handCursor() && clip.frameCount() >= 2 && clip.name() != "next_mc" && clip.name() != "back_mc")
    return const_cast<Clip*>(&clip);
  for (std::size_t i = 0; i < clip.childCount(); ++i) {
    if (Clip* found = firstControl(*clip.childAt(i))) return found;
  }
  return nullptr;
}

struct Screen {
  bench::Busiest busiest;
  std::unique_ptr<bench::Book> book;
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<platform::CairoRenderer> renderer;
  std::string error;
  // The arrows of the pager whose page the screen is: the first click goes away from it, the second back.
  std::string away, back;

  static Screen& get() {
    static Screen s = [] {
      Screen made;
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display) {
        made.error = "DISPLAY is not set: no real window to present in";
        return made;
      }
      // A page turn is a full-screen change only on a page that the lesson pager turns to.
      made.busiest = bench::busiestScreen(bench::programLibrary(), true);
      made.book = std::make_unique<bench::Book>(bench::programLibrary());
      bench::follow(*made.book, made.busiest.route);
      made.window = platform::SdlWindow::open("window_bench", nullptr, made.error);
      if (!made.window) return made;
      made.renderer = std::make_unique<platform::CairoRenderer>([](const std::string&) {});
      made.renderer->warmUp();
      std::string next = "book/exer/loader/loader/next_mc";
      std::string prev = next.substr(0, next.rfind('/')) + "/back_mc";
      // The last page has no next page: it turns back first.
      bool last = made.book->headless->clip("book/exer/loader/loader") &&
                  made.book->headless->clip("book/exer/loader/loader")->currentFrame() ==
                      made.book->headless->clip("book/exer/loader/loader")->frameCount();
      made.away = last ? prev : next;
      made.back = last ? next : prev;
      made.window->present(made.book->runtime(), *made.renderer, true);
      return made;
    }();
    return s;
  }

  bool skip(benchmark::State& state) {
    if (error.empty()) return false;
    state.SkipWithError(error.c_str());
    return true;
  }
  // Ticks and presents; what the pupil waits for after an input.
  void frame() {
    book->runtime().tick();
    window->present(book->runtime(), *renderer);
  }
  // Lets what the screen still animates run out, so that the next frame measured starts from rest.
  void settle() {
    for (int i = 0; i < 24; ++i)
      frame();
    SDL_PumpEvents();
  }
  std::string label() const { return busiest.route.describe() + " at 1920x1080"; }
};

double regionShare(const platform::SdlWindow& window) {
  long pixels = 0;
  for (const platform::PixelRect& r : window.lastRegion())
    pixels += r.area();
  return static_cast<double>(pixels) / (static_cast<double>(window.pixelWidth()) * window.pixelHeight());
}

void BM_FramePageTurn(benchmark::State& state) {
  Screen& s = Screen::get();
  if (s.skip(state)) return;
  platform::Headless& h = *s.book->headless;
  double share = 0, advance = 0, present = 0;
  bool away = true;
  for (auto _ : state) {
    state.PauseTiming();
    s.settle();
    state.ResumeTiming();
    // As a page that shares nothing with the one before: the whole screen is drawn and sent.
    s.window->redrawAll();
    auto t0 = std::chrono::steady_clock::now();
    h.click(away ? s.away : s.back);
    s.book->runtime().tick();
    auto t1 = std::chrono::steady_clock::now();
    s.window->present(s.book->runtime(), *s.renderer);
    auto t2 = std::chrono::steady_clock::now();
    state.PauseTiming();
    advance += std::chrono::duration<double, std::milli>(t1 - t0).count();
    present += std::chrono::duration<double, std::milli>(t2 - t1).count();
    share += regionShare(*s.window);
    away = !away;
    state.ResumeTiming();
  }
  // Ends on the busiest page.
  if (!away) h.click(s.back), s.settle();
  const double n = static_cast<double>(state.iterations());
  state.counters["drawn_share"] = share / n;
  // The click and the tick that build the new page; the damage, its drawing and its present.
  state.counters["advance_ms"] = advance / n;
  state.counters["draw_present_ms"] = present / n;
  state.SetLabel(s.label());
}

void BM_FrameButtonLit(benchmark::State& state) {
  Screen& s = Screen::get();
  if (s.skip(state)) return;
  Clip* control = s.book->runtime().root() ? firstControl(*s.book->runtime().root()) : nullptr;
  if (!control) {
    state.SkipWithError("no control on the busiest screen");
    return;
  }
  const int rest = control->currentFrame();
  double share = 0;
  bool lit = false;
  for (auto _ : state) {
    lit = !lit;
    control->showAndStop(lit ? 2 : rest);
    s.frame();
    state.PauseTiming();
    share += regionShare(*s.window);
    state.ResumeTiming();
  }
  control->showAndStop(rest);
  s.settle();
  state.counters["drawn_share"] = share / static_cast<double>(state.iterations());
  state.SetLabel(s.label() + ", " + control->name());
}

void BM_FrameIdle(benchmark::State& state) {
  Screen& s = Screen::get();
  if (s.skip(state)) return;
  s.settle();
  for (auto _ : state)
    s.frame();
  state.SetLabel(s.label());
}

}  // namespace

BENCHMARK(BM_FramePageTurn)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FrameButtonLit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
