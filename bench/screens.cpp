/*
 * Replays a pupil's clicks on a headless book to list its screens, times whole drawings in memory
 * to find the slowest one, and wraps a real window for timed presents. A Route is plain data:
 * follow() turns it into clicks on a Book that has just been started, everyScreen() finds the
 * valid routes by trying them, and busiestScreen() follows each one again to time it. Paths given
 * to Headless start below the root, so paths taken from items go through below() first.
 */
#include "bench/screens.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/book_registry.h"
#include "platform/backends/renderer.h"
#include "shell/sub_pager.h"
#include "standin/builder.h"

namespace bench {

using platform::Clip;
using platform::Item;

// With copies = 3 the result holds the original symbols plus sets ending in _copy1 and _copy2; 1
// or less writes the library unchanged. Symbols are read from standIn and added to grown, so a
// copy is never copied again.
std::string grownArtwork(const platform::Library& standIn, int copies) {
  platform::Library grown = standIn;
  for (int copy = 1; copy < copies; ++copy) {
    std::string suffix = "_copy" + std::to_string(copy);
    for (const auto& [name, symbol] : standIn.symbols) {
      platform::SymbolDef s = symbol;
      s.name = name + suffix;
      for (platform::Placement& p : s.placements) {
        if (p.kind == platform::Placement::Kind::Clip) p.symbol += suffix;
      }
      grown.symbols.emplace(s.name, std::move(s));
    }
  }
  return platform::writeLibrary(grown);
}

std::shared_ptr<const platform::Library> programLibrary() {
  static std::shared_ptr<const platform::Library> library = [] {
    std::string file = std::string(BOOK_DIR) + "/artwork.json";
    if (std::filesystem::exists(file)) {
      platform::LoadResult loaded = platform::loadLibraryFile(file);
      if (loaded) return loaded.library;
    }
    standin::SoundList sounds;
    platform::Library made = standin::makeStandinLibrary(sounds);
    made.baseDir = BOOK_DIR;
    return std::make_shared<const platform::Library>(std::move(made));
  }();
  return library;
}

Book::Book(std::shared_ptr<const platform::Library> library) {
  // The components are registered before Headless is built from the registry and started.
  book::registerBook(registry, book::BookSettings{});
  headless = std::make_unique<platform::Headless>(std::move(library), registry, BOOK_DIR);
  headless->start();
}

// Indices count from 0 but are shown from 1: {2, 1, 3, 1} gives "unit 2 part B page 4 sub-page 2".
std::string Route::describe() const {
  if (unit < 0) return "intro";
  if (unit == 0) return "unit menu";
  std::string s = "unit " + std::to_string(unit);
  if (part >= 0)
    s += std::string(" part ") + static_cast<char>('A' + part) + " page " + std::to_string(nexts + 1);
  if (subNexts > 0) s += " sub-page " + std::to_string(subNexts + 1);
  return s;
}

namespace {

bool press(platform::Headless& h, const std::string& path) {
  if (!h.press(path)) return false;
  h.release();
  h.step(2);
  return true;
}

// Depth first, a clip before its children, so "first" means first in child order. Visibility is
// not checked.
Clip* firstSubPager(const Item& item) {
  if (item.kind() != Item::Kind::Clip) return nullptr;
  const auto& clip = static_cast<const Clip&>(item);
  if (clip.componentAs<book::SubPager>()) return const_cast<Clip*>(&clip);
  for (std::size_t i = 0; i < clip.childCount(); ++i) {
    if (Clip* found = firstSubPager(*clip.childAt(i))) return found;
  }
  return nullptr;
}

// Clicks a next arrow; false when it is missing or the page did not change.
bool turn(platform::Headless& h, Clip& pager, const std::string& next) {
  int before = pager.currentFrame();
  if (!h.click(next)) return false;
  h.step(2);
  return pager.currentFrame() != before;
}

// Cuts the first component: "a/b/c" becomes "b/c", and a path without a slash becomes empty.
std::string below(const Item& item) {
  std::string path = item.path();
  std::size_t slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(slash + 1);
}

}  // namespace

std::string subPagerNext(Book& book) {
  platform::Runtime& rt = book.runtime();
  Clip* sub = rt.root() ? firstSubPager(*rt.root()) : nullptr;
  if (!sub || !sub->clipByName("next_mc")) return "";
  return below(*sub->clipByName("next_mc"));
}

// Expects a Book still at its start, since the clicks are replayed from the intro.
bool follow(Book& b, const Route& r) {
  platform::Headless& h = *b.headless;
  if (r.unit < 0) return true;
  Clip* intro = h.clip("intro");
  // Waits for the intro to reach frame 95 before play is clicked, giving up after 400 steps;
  // without an intro clip the loop ends at once.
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
    if (!turn(h, *pager, "book/exer/loader/loader/next_mc")) return false;
  }
  for (int i = 0; i < r.subNexts; ++i) {
    // Looked up again on every turn. Cutting the last component of the arrow's path leaves the
    // sub-pager itself, whose frame tells turn() whether the click worked.
    std::string next = subPagerNext(b);
    Clip* sub = next.empty() ? nullptr : h.clip(next.substr(0, next.rfind('/')));
    if (!sub || !turn(h, *sub, next)) return false;
  }
  h.step(24);
  return true;
}

std::vector<Route> everyScreen(const std::shared_ptr<const platform::Library>& library) {
  std::vector<Route> screens = {{-1, -1, 0, 0}, {0, -1, 0, 0}};
  for (int unit = 1; unit <= 4; ++unit) {
    screens.push_back({unit, -1, 0, 0});
    for (int part = 0; part < 2; ++part) {
      for (int nexts = 0; nexts < 60; ++nexts) {
        // Each candidate gets a new Book because follow() starts from the intro. The first route
        // that fails marks the end: with three pages, nexts 0 to 2 succeed and 3 breaks the loop.
        // The limits of 60 and 30 only bound the search.
        Book b(library);
        if (!follow(b, {unit, part, nexts, 0})) break;
        screens.push_back({unit, part, nexts, 0});
        if (subPagerNext(b).empty()) continue;
        for (int sub = 1; sub < 30; ++sub) {
          Book s(library);
          if (!follow(s, {unit, part, nexts, sub})) break;
          screens.push_back({unit, part, nexts, sub});
        }
      }
    }
  }
  return screens;
}

Busiest busiestScreen(const std::shared_ptr<const platform::Library>& library, bool turnable) {
  Busiest best;
  platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  const std::vector<Route> screens = everyScreen(library);
  // Counts all screens found, including those that turnable leaves out below.
  best.screens = screens.size();
  for (const Route& r : screens) {
    if (turnable && (r.part < 0 || r.subNexts > 0)) continue;
    Book b(library);
    if (!follow(b, r)) continue;
    platform::CairoRenderer renderer([](const std::string&) {});
    // Untimed, so that the nine drawings that follow find the caches warm.
    renderer.draw(b.runtime(), surface.get());
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      renderer.draw(b.runtime(), surface.get());
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    // The quickest of the nine: what the machine's other load adds only ever slows a drawing down.
    if (times[0] > best.drawMs) best.drawMs = times[0], best.route = r;
  }
  return best;
}

// Fractions are cut off, so 412.8 becomes 412. On failure x and y keep their old values.
bool screenPoint(Book& book, const std::string& path, int width, int height, int& x, int& y) {
  Item* item = book.headless->find(path);
  if (!item) return false;
  std::optional<platform::Point> p = book.headless->pointOn(*item);
  if (!p) return false;
  const platform::Library& lib = book.runtime().library();
  platform::Point s = platform::StageFit::of(lib.stageWidth, lib.stageHeight, width, height).toSurface(*p);
  x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  return true;
}

// On failure window and renderer stay null and error holds the reason. Test the object before
// calling present() or drawnShare(), which use the window unchecked.
Window::Window(const std::string& title) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    error = "DISPLAY is not set: no real window to present in";
    return;
  }
  window = platform::SdlWindow::open(title, nullptr, error);
  if (!window) return;
  renderer = std::make_unique<platform::CairoRenderer>([](const std::string&) {});
  renderer->warmUp();
}

double Window::present(const platform::Runtime& runtime) {
  auto t0 = std::chrono::steady_clock::now();
  window->present(runtime, *renderer);
  return msBetween(t0, std::chrono::steady_clock::now());
}

double Window::drawnShare() const {
  long pixels = 0;
  for (const platform::PixelRect& r : window->lastRegion())
    pixels += r.area();
  return static_cast<double>(pixels) / (static_cast<double>(window->pixelWidth()) * window->pixelHeight());
}

double msBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sorts a copy, so ms keeps its recorded order. An even count takes the upper of the two middle
// values: 1, 2, 3, 10 gives 3.
double Samples::median() const {
  if (ms.empty()) return 0;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

// The empty check matters: max_element would return the end iterator, which must not be
// dereferenced.
double Samples::max() const {
  return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

}  // namespace bench
