// What reaches the screen of a real window (SDL's window surface, shared with the X server), present
// included, on the busiest page of the book (the one whose whole drawing takes longest, of every page
// that the lesson pagers turn to):
//   - a page turn: the pager's arrow clicked, the tick that builds the new page, its drawing and present,
//     measured as a full-screen change (the whole window drawn and sent, as for a page that shares
//     nothing with the one before; where pages share their background, less is drawn);
//   - a button of the page lighting up: a control that the pupil sees and can point at shown on its
//     frame 2, and back, drawn and presented as the window's loop does after the event;
//   - the pointer moving onto a part tab or onto the home button: the pointer event, its roll-over, the
//     damage, the drawing and the present, as the window's loop does before any tick;
//   - an idle tick.
// The per-iteration medians and maxima are counters of their own. Runs where DISPLAY names an X server
// (Xvfb at 1920x1080 for the figures); skipped otherwise.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/screens.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Clip;
using platform::Item;

// The controls below `item` other than the arrows: clips with the hand cursor and a second frame.
void controls(const Item& item, std::vector<Clip*>& found) {
  if (item.kind() != Item::Kind::Clip || !item.visible()) return;
  const auto& clip = static_cast<const Clip&>(item);
  if (clip.handCursor() && clip.frameCount() >= 2 && clip.name() != "next_mc" && clip.name() != "back_mc")
    found.push_back(const_cast<Clip*>(&clip));
  for (std::size_t i = 0; i < clip.childCount(); ++i)
    controls(*clip.childAt(i), found);
}

struct Screen {
  bench::Busiest busiest;
  std::unique_ptr<bench::Book> book;
  std::unique_ptr<bench::Window> window;
  // The arrows of the pager whose page the screen is: the first click goes away from it, the second back.
  std::string away, back;

  static Screen& get() {
    static Screen s = [] {
      Screen made;
      made.window = std::make_unique<bench::Window>("window_bench");
      if (!*made.window) return made;
      // A page turn is a full-screen change only on a page that the lesson pager turns to.
      made.busiest = bench::busiestScreen(bench::programLibrary(), true);
      made.book = std::make_unique<bench::Book>(bench::programLibrary());
      bench::follow(*made.book, made.busiest.route);
      std::string next = "book/exer/loader/loader/next_mc";
      std::string prev = next.substr(0, next.rfind('/')) + "/back_mc";
      // The last page has no next page: it turns back first.
      Clip* pager = made.book->headless->clip("book/exer/loader/loader");
      bool last = pager && pager->currentFrame() == pager->frameCount();
      made.away = last ? prev : next;
      made.back = last ? next : prev;
      made.window->window->present(made.book->runtime(), *made.window->renderer, true);
      return made;
    }();
    return s;
  }

  bool skip(benchmark::State& state) {
    if (*window) return false;
    state.SkipWithError(window->error.c_str());
    return true;
  }
  platform::Runtime& runtime() { return book->runtime(); }
  // A tick and its present.
  void frame() {
    runtime().tick();
    window->present(runtime());
  }
  // Lets what the screen still animates run out, so that the next frame measured starts from rest.
  void settle() {
    for (int i = 0; i < 24; ++i)
      frame();
    SDL_PumpEvents();
  }
  std::string label() const { return busiest.route.describe() + " at 1920x1080"; }
};

void report(benchmark::State& state, const bench::Samples& samples, double share) {
  state.counters["median_ms"] = samples.median();
  state.counters["max_ms"] = samples.max();
  state.counters["drawn_share"] = share / static_cast<double>(state.iterations());
}

// Times one change and its present (the pupil's wait), and adds its time and the share of the screen it
// drew to what the benchmark reports.
template <class Change>
void timePresent(benchmark::State& state, Screen& s, bench::Samples& samples, double& share, Change change) {
  auto t0 = Clock::now();
  change();
  s.window->present(s.runtime());
  auto t1 = Clock::now();
  state.PauseTiming();
  samples.ms.push_back(bench::msBetween(t0, t1));
  share += s.window->drawnShare();
  state.ResumeTiming();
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
    s.window->window->redrawAll();
    auto t0 = Clock::now();
    h.click(away ? s.away : s.back);
    s.runtime().tick();
    auto t1 = Clock::now();
    present += s.window->present(s.runtime());
    state.PauseTiming();
    advance += bench::msBetween(t0, t1);
    share += s.window->drawnShare();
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

// The first control of the page (in the lesson pager) that the pointer reaches and whose frame 2 changes
// the picture.
Clip* visibleControl(Screen& s) {
  std::vector<Clip*> found;
  if (Clip* page = s.book->headless->clip("book/exer/loader/loader")) controls(*page, found);
  for (Clip* c : found) {
    if (!s.book->headless->pointOn(*c)) continue;
    const int rest = c->currentFrame();
    c->showAndStop(rest == 2 ? 1 : 2);
    s.window->present(s.runtime());
    const bool shows = s.window->drawnShare() > 0;
    c->showAndStop(rest);
    s.window->present(s.runtime());
    if (shows) return c;
  }
  return nullptr;
}

void BM_FrameButtonLit(benchmark::State& state) {
  Screen& s = Screen::get();
  if (s.skip(state)) return;
  Clip* control = visibleControl(s);
  if (!control) {
    state.SkipWithError("no control the pupil sees on the busiest screen");
    return;
  }
  // A control that rests on its frame 2 (the page's chosen one) is lit the other way.
  const int rest = control->currentFrame();
  const int other = rest == 2 ? 1 : 2;
  bench::Samples samples;
  double share = 0;
  bool lit = false;
  for (auto _ : state) {
    lit = !lit;
    timePresent(state, s, samples, share, [&] { control->showAndStop(lit ? other : rest); });
  }
  control->showAndStop(rest);
  s.settle();
  if (share == 0) state.SkipWithError((control->path() + " did not change the picture").c_str());
  report(state, samples, share);
  state.SetLabel(s.label() + ", " + control->path());
}

// Argument 0: a part tab of the unit viewer (its hover grows it); 1: the home button (frame 2 as well).
void BM_PointerOverButton(benchmark::State& state) {
  Screen& s = Screen::get();
  if (s.skip(state)) return;
  const std::string path = state.range(0) == 0 ? "book/exer/loader/btn0" : "book/exer/home_btn";
  Item* button = s.book->headless->find(path);
  std::optional<platform::Point> at = button ? s.book->headless->pointOn(*button) : std::nullopt;
  if (!at) {
    state.SkipWithError(("the pointer cannot reach " + path).c_str());
    return;
  }
  bench::Samples samples;
  double share = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.runtime().pointerLeave();
    s.settle();
    state.ResumeTiming();
    timePresent(state, s, samples, share, [&] { s.runtime().pointerMove(*at); });
  }
  s.runtime().pointerLeave();
  s.settle();
  if (share == 0) state.SkipWithError((path + " did not light up").c_str());
  report(state, samples, share);
  state.SetLabel(s.label() + ", " + path);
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
BENCHMARK(BM_FrameButtonLit)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PointerOverButton)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
