#include "platform/backends/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

Point windowToStage(Point window, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                    double stageWidth, double stageHeight) {
  double sx = windowWidth > 0 ? static_cast<double>(pixelWidth) / windowWidth : 1;
  double sy = windowHeight > 0 ? static_cast<double>(pixelHeight) / windowHeight : 1;
  StageFit fit = StageFit::of(stageWidth, stageHeight, pixelWidth, pixelHeight);
  return fit.toStage({window.x * sx, window.y * sy});
}

// ------------------------------------------------------------------------------------------ SdlWindow

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, std::string& error) {
  // A full-screen window would otherwise minimise itself when the browser takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the display: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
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
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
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
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (hand_) SDL_FreeCursor(hand_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setFullScreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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

// Makes the texture and the surface match the drawing's size; false when they cannot be made.
bool SdlWindow::fitToOutput() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  if (texture_ && w == pixelWidth_ && h == pixelHeight_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture_) return false;
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  pixelWidth_ = w, pixelHeight_ = h;
  drawn_ = false;
  return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

bool SdlWindow::present(const Runtime& runtime, CairoRenderer& renderer, bool force) {
  if (!fitToOutput()) return false;
  std::uint64_t signature = CairoRenderer::sceneSignature(runtime);
  bool redraw = !drawn_ || signature != drawnSignature_;
  if (!redraw && !force) return false;
  if (redraw) {
    renderer.draw(runtime, surface_.get());
    // Cairo's ARGB32 is SDL's ARGB8888: the same 32-bit words, native byte order.
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_.get()),
                      cairo_image_surface_get_stride(surface_.get()));
    drawnSignature_ = signature;
    drawn_ = true;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  return redraw;
}

void SdlWindow::setHandCursor(bool hand) {
  if (hand == handShown_) return;
  handShown_ = hand;
  SDL_Cursor* cursor = hand ? hand_ : arrow_;
  if (cursor) SDL_SetCursor(cursor);
}

// -------------------------------------------------------------------------------------------- SdlHost

SdlHost::SdlHost(SdlWindow& window, TraceSink trace) : window_(window), opener_(std::move(trace)) {}

void SdlHost::setFullScreen(bool on) {
  window_.setFullScreen(on);
}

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
  bool exposed = true;
  // Carets stand where the drawn text puts them.
  runtime.setTextMetrics(&renderer);
  TextInputSwitch textInput;
  if (window.present(runtime, renderer, true)) ++stats.framesDrawn;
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
    if (steps > 0 || exposed) {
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
