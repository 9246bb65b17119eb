#include "platform/backends/sdl_app.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/backends/sdl_init.h"

namespace platform {

Point windowToStage(Point window, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                    double stageWidth, double stageHeight) {
  double sx = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1;
  double sy = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1;
  StageFit fit = StageFit::of(stageWidth, stageHeight, pixelWidth, pixelHeight);
  return fit.toStage({window.x * sx, window.y * sy});
}

// ------------------------------------------------------------------------------------------ SdlWindow

namespace {

std::string displayVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Why no window can be opened, for the one line the program writes before it ends.
std::string noWindow(const std::string& why) {
  return "cannot start the display, so the book cannot open its window: " + why;
}

// The line written when the X server goes away under the running book.
std::string gLostDisplayLine;

[[noreturn]] int onLostDisplay(void* /*Display*/) {
  const std::string& line = gLostDisplayLine;
  while (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EINTR) {
  }
  // Nothing more can be drawn or said on a display that is gone; what exit handlers would do touches it.
  std::_Exit(1);
}

// When the X server goes away, Xlib ends the program from the call that found the connection broken,
// with a message of its own that names no program. The book ends the same way, in its own words. Xlib
// is found among the libraries already loaded (SDL loads it itself); without it there is nothing to do.
// Its handler takes a Display*, which no code here looks into.
void reportLostDisplay(const std::string& display) {
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) {
    gLostDisplayLine = "book: the display " + display + " went away; the book ends\n";
    set(&onLostDisplay);
  }
  ::dlclose(xlib);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, TraceSink trace, std::string& error) {
  {
    // The sound device may be opening on its thread: SDL's hints and subsystems take turns.
    std::lock_guard lock(sdlSubsystemLock());
    // A full-screen window would otherwise minimise itself when the browser takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window's surface is then plain memory shared with the X server; otherwise SDL puts an OpenGL
    // renderer behind it, which costs about 100 ms at start, 100 MB and a few ms at every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Unless a driver is asked for, only the display that is set is tried: SDL would otherwise go on to
    // a driver that shows nothing, and the book would run on unseen.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string x11 = displayVariable("DISPLAY"), wayland = displayVariable("WAYLAND_DISPLAY");
    if (!asked || !*asked) {
      if (x11.empty() && wayland.empty()) {
        error = noWindow("no display is set (DISPLAY is empty)");
        return nullptr;
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, x11.empty() ? "wayland" : "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      const std::string sdl = SDL_GetError();
      if (x11.empty() && wayland.empty()) {
        error = noWindow("no display is set (DISPLAY is empty; SDL: " + sdl + ")");
      } else {
        error =
            noWindow("the display " + (x11.empty() ? wayland : x11) + " does not answer (SDL: " + sdl + ")");
      }
      return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11") reportLostDisplay(x11);
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->trace_ = std::move(trace);
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    error = std::string("cannot read the desktop's size: ") + SDL_GetError();
    return nullptr;
  }
  // Borderless at the desktop's size covers the screen even on a bare X server, where asking for full
  // screen succeeds but leaves the window as it was.
  w->window_ =
      SDL_CreateWindow(title.c_str(), 0, 0, mode.w, mode.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (!w->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w->hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (w->arrow_) SDL_SetCursor(w->arrow_);
  // SDL starts with text input on; it belongs on only while a typing field has the focus.
  SDL_StopTextInput();
  if (!w->fitToOutput()) {
    error = std::string("cannot make the window's picture: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RaiseWindow(w->window_);
  return w;
}

SdlWindow::~SdlWindow() {
  surface_.reset();
  if (copyFrom_) SDL_FreeSurface(copyFrom_);
  if (window_) SDL_DestroyWindow(window_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (hand_) SDL_FreeCursor(hand_);
  std::lock_guard lock(sdlSubsystemLock());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Point SdlWindow::toWindow(Point stage, const Library& library) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  StageFit fit = StageFit::of(library.stageWidth, library.stageHeight, pixelWidth_, pixelHeight_);
  Point p = fit.toSurface(stage);
  double sx = pixelWidth_ > 0 ? static_cast<double>(w) / pixelWidth_ : 1;
  double sy = pixelHeight_ > 0 ? static_cast<double>(h) / pixelHeight_ : 1;
  return {p.x * sx, p.y * sy};
}

Point SdlWindow::toStage(Point window, const Library& library) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return windowToStage(window, w, h, pixelWidth_, pixelHeight_, library.stageWidth, library.stageHeight);
}

// Follows the window's surface, which SDL makes anew when the window's size changes; false when there is
// none to draw in.
bool SdlWindow::fitToOutput() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target || target->w <= 0 || target->h <= 0) return false;
  if (target == windowSurface_ && target->w == pixelWidth_ && target->h == pixelHeight_) return true;
  surface_.reset();
  if (copyFrom_) SDL_FreeSurface(copyFrom_);
  copyFrom_ = nullptr;
  windowSurface_ = target;
  pixelWidth_ = target->w, pixelHeight_ = target->h;
  damage_.invalidate();
  // Cairo's ARGB32 is SDL's ARGB8888, and SDL's RGB888 the same words with the top byte unused (the X
  // server ignores it). Cairo draws ARGB32 much faster than its RGB24 (4 ms against 7 for a whole busy
  // screen), so both are drawn as ARGB32.
  const Uint32 format = target->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    surface_.reset(cairo_image_surface_create_for_data(static_cast<unsigned char*>(target->pixels),
                                                       CAIRO_FORMAT_ARGB32, target->w, target->h,
                                                       target->pitch));
  } else {
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target->w, target->h));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) return false;
    copyFrom_ = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface_.get()), target->w, target->h, 32,
        cairo_image_surface_get_stride(surface_.get()), SDL_PIXELFORMAT_ARGB8888);
    if (!copyFrom_) return false;
  }
  return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

bool SdlWindow::present(const Runtime& runtime, CairoRenderer& renderer, bool exposed) {
  if (!fitToOutput()) return false;
  lastRegion_ = damage_.update(runtime, pixelWidth_, pixelHeight_, renderer.pictureSizes(runtime));
  std::vector<SDL_Rect> rects;
  rects.reserve(lastRegion_.size());
  for (const PixelRect& r : lastRegion_)
    rects.push_back({r.x, r.y, r.w, r.h});
  if (!lastRegion_.empty()) {
    {
      ContextPtr cr(cairo_create(surface_.get()));
      renderer.draw(runtime, cr.get(), pixelWidth_, pixelHeight_, lastRegion_);
    }
    cairo_surface_flush(surface_.get());
    for (SDL_Rect& r : rects) {
      SDL_Rect to = r;
      if (copyFrom_) SDL_BlitSurface(copyFrom_, &r, windowSurface_, &to);
    }
  }
  if (exposed) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  if (!shown_ && (exposed || !rects.empty())) {
    shown_ = true;
    if (trace_) trace_("window: the first picture is on the screen");
  }
  return !lastRegion_.empty();
}

void SdlWindow::setHandCursor(bool hand) {
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_Cursor* cursor = hand ? hand_ : arrow_;
  if (cursor) SDL_SetCursor(cursor);
}

// -------------------------------------------------------------------------------------------- SdlHost

SdlHost::SdlHost(TraceSink trace) : opener_(std::move(trace)) {}

// ----------------------------------------------------------------------------------------------- Loop

namespace {

Key keyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    default:
      return Key::Other;
  }
}

// Text input (and an input method's window) is on only while an editable field has the focus, and the
// input method is told where the field stands. Characters come from SDL_TEXTINPUT alone.
class TextInputSwitch {
 public:
  void update(const SdlWindow& window, const Runtime& runtime) {
    const TextItem* field = runtime.focus();
    if (!field) {
      if (on_) SDL_StopTextInput();
      on_ = false, field_ = {};
      return;
    }
    if (!on_) SDL_StartTextInput();
    on_ = true;
    Rect r = field->boundsIn(nullptr);
    Point a = window.toWindow({r.x, r.y}, runtime.library());
    Point b = window.toWindow({r.x + r.w, r.y + r.h}, runtime.library());
    SDL_Rect rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                  static_cast<int>(b.y - a.y)};
    if (field == field_ && rect.x == rect_.x && rect.y == rect_.y && rect.w == rect_.w && rect.h == rect_.h)
      return;
    field_ = field, rect_ = rect;
    SDL_SetTextInputRect(&rect);
  }

 private:
  bool on_ = false;
  const TextItem* field_ = nullptr;
  SDL_Rect rect_{};
};

// Ticks run back to back at most this many times when the loop is late; beyond that the clock lets
// time go rather than race to catch up.
constexpr int kMaxCatchUp = 3;

double nowMs() {
  static const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  return static_cast<double>(SDL_GetPerformanceCounter()) / perMs;
}

}  // namespace

LoopStats runWindowed(SdlWindow& window, SdlHost& host, Runtime& runtime, CairoRenderer& renderer) {
  LoopStats stats;
  const Library& library = runtime.library();
  const double frameMs = runtime.frameMs();
  // Carets stand where the drawn text puts them.
  runtime.setTextMetrics(&renderer);
  TextInputSwitch textInput;
  if (window.present(runtime, renderer, true)) ++stats.framesDrawn;
  bool exposed = false;
  double next = nowMs() + frameMs;

  auto handle = [&](const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        host.quit();
        break;
      case SDL_MOUSEMOTION:
        runtime.pointerMove(
            window.toStage({static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)}, library));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        Point p = window.toStage({static_cast<double>(e.button.x), static_cast<double>(e.button.y)}, library);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          runtime.pointerDown(p);
        } else {
          runtime.pointerUp(p);
        }
        break;
      }
      case SDL_TEXTINPUT:
        runtime.textInput(e.text.text);
        break;
      case SDL_KEYDOWN:
        runtime.keyDown(keyOf(e.key.keysym.sym));
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_LEAVE:
            runtime.pointerLeave();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            runtime.windowFocusLost();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            exposed = true;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  };

  while (!host.quitRequested()) {
    SDL_Event e;
    double wait = next - nowMs();
    // Whole milliseconds, rounded up: waking a little late is harmless, waking early would spin.
    bool got = wait > 0 ? SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(std::ceil(wait)))) != 0
                        : SDL_PollEvent(&e) != 0;
    // What an event changed (a button lit by the pointer) is drawn at once, not at the next tick.
    const bool handled = got;
    while (got) {
      handle(e);
      if (host.quitRequested()) break;
      got = SDL_PollEvent(&e) != 0;
    }
    if (host.quitRequested()) break;

    int steps = 0;
    double now = nowMs();
    while (now >= next && steps < kMaxCatchUp) {
      runtime.tick();
      ++stats.ticks, ++steps;
      next += frameMs;
      if (host.quitRequested()) break;
    }
    if (host.quitRequested()) break;
    if (now >= next) {
      auto behind = static_cast<std::uint64_t>((now - next) / frameMs) + 1;
      stats.ticksDropped += behind;
      next += behind * frameMs;
    }
    if (steps > 0 || exposed || handled) {
      if (window.present(runtime, renderer, exposed)) ++stats.framesDrawn;
      exposed = false;
    }
    window.setHandCursor(runtime.pointerInside() && runtime.handCursorShown());
    textInput.update(window, runtime);
  }
  runtime.setTextMetrics(nullptr);
  return stats;
}

}  // namespace platform
