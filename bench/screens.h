#pragma once

// The screens of the book for the benchmarks: how a pupil reaches each of them, and which one is the
// busiest to draw.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/artwork.h"
#include "platform/backends/renderer.h"
#include "platform/backends/sdl_app.h"
#include "platform/headless.h"
#include "platform/runtime.h"

namespace bench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The artwork the program reads (artwork.json in the book folder), or the stand-in made in memory when
// the folder has none.
std::shared_ptr<const platform::Library> programLibrary();

// The stand-in's symbols `copies` times over, written as the writer writes: each copy renamed with its
// own suffix and its clips naming the symbols of the same copy, the pictures shared. The root and copy 0
// stay as they are, so the file is a larger artwork of the same shape.
std::string grownArtwork(const platform::Library& standIn, int copies);

// The book, headless: every component bound, the recording sound device, a clock stepped by hand.
struct Book {
  platform::ComponentRegistry registry;
  std::unique_ptr<platform::Headless> headless;

  explicit Book(std::shared_ptr<const platform::Library> library);
  platform::Runtime& runtime() { return headless->runtime(); }
};

// A screen of the book by the way a pupil gets there: unit 0 is the unit menu (-1 the intro), part -1
// the unit viewer's part menu, then `nexts` clicks on the lesson pager's next arrow and `subNexts` on
// the next arrow of the first sub-pager on that page.
struct Route {
  int unit = -1;
  int part = -1;
  int nexts = 0;
  int subNexts = 0;
  std::string describe() const;
};

// Follows the route, letting each step settle; false when a step cannot be taken.
bool follow(Book& book, const Route& route);
// The path (below the root) of the first sub-pager's next arrow on the screen, or empty.
std::string subPagerNext(Book& book);

// Every screen the book offers: the intro, the unit menu, each unit viewer, each page of each part and
// each page of each sub-pager.
std::vector<Route> everyScreen(const std::shared_ptr<const platform::Library>& library);

struct Busiest {
  Route route;
  double drawMs = 0;  // the quickest of nine whole drawings with the caches warm
  std::size_t screens = 0;
};
// The screen whose whole drawing at kWidth x kHeight takes longest; with `turnable`, of those that a
// turn of the lesson pager reaches (no sub-page past the first).
Busiest busiestScreen(const std::shared_ptr<const platform::Library>& library, bool turnable = false);

// The stage point at which the pointer reaches an item, as Headless finds it, on a screen of
// `width` x `height` pixels.
bool screenPoint(Book& book, const std::string& path, int width, int height, int& x, int& y);

// The program's own window on the X server that DISPLAY names (Xvfb at kWidth x kHeight for the
// figures), with a warm renderer: what reaches the screen, present included. `error` says why there is
// none.
struct Window {
  std::unique_ptr<platform::SdlWindow> window;
  std::unique_ptr<platform::CairoRenderer> renderer;
  std::string error;

  explicit Window(const std::string& title);
  explicit operator bool() const { return window != nullptr; }
  // The window's present of what changed in `runtime`; the milliseconds it took.
  double present(const platform::Runtime& runtime);
  // The part of the window that the last present drew and sent.
  double drawnShare() const;
};

// Milliseconds between two moments of a steady clock.
double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to);

// A median and a maximum of samples in milliseconds, for the counters of a benchmark.
struct Samples {
  std::vector<double> ms;
  double median() const;
  double max() const;
};

}  // namespace bench
