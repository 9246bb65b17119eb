#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backends/renderer.h"
#include "platform/backends/web_opener.h"
#include "platform/host.h"
#include "platform/runtime.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;

namespace platform {

// The program's one window: borderless, the size of the desktop, at (0, 0), so that it covers the
// screen with or without a window manager, and without asking one (which blocks while none answers).
// The book is drawn with cairo straight into the window's own surface, which SDL shares with the X
// server, with no OpenGL behind it; only what changed is drawn and sent.
class SdlWindow {
 public:
  // Null, with `error` filled, when SDL's video cannot start or no window can be made. `trace` gets one
  // line when the first picture is on the screen.
  static std::unique_ptr<SdlWindow> open(const std::string& title, TraceSink trace, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Pixels of the drawing, which may differ from the window's size in screen coordinates.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // A point of a mouse event on the stage.
  Point toStage(Point window, const Library& library) const;
  Point toWindow(Point stage, const Library& library) const;
  // Draws what changed in the runtime since the last present and sends those rectangles to the screen;
  // `exposed` sends the whole picture again (the screen lost it). Returns whether anything was drawn.
  bool present(const Runtime& runtime, CairoRenderer& renderer, bool exposed = false);
  // What the last present drew and sent.
  const Region& lastRegion() const { return lastRegion_; }
  // The next present draws and sends the whole window.
  void redrawAll() { damage_.invalidate(); }
  void setHandCursor(bool hand);

 private:
  SdlWindow() = default;
  bool fitToOutput();

  SDL_Window* window_ = nullptr;
  TraceSink trace_;
  // The window's surface, and the cairo surface drawn into: its own pixels when their format is one that
  // cairo draws, else a picture of its own copied over.
  SDL_Surface* windowSurface_ = nullptr;
  SDL_Surface* copyFrom_ = nullptr;
  SurfacePtr surface_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  DamageTracker damage_;
  Region lastRegion_;
  bool shown_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
};

// What the book asks of the system, for the real window.
class SdlHost : public Host {
 public:
  explicit SdlHost(TraceSink trace);
  // The window covers the screen from the start; asking a window manager as well would block while
  // none answers and change nothing the pupil sees.
  void setFullScreen(bool on) override { fullScreen_ = on; }
  // There is no keyboard focus highlight to draw: the switch is kept and nothing else happens.
  void setFocusHighlight(bool on) override { focusHighlight_ = on; }
  void quit() override { quit_ = true; }
  void openWebAddress(const std::string& address) override { opener_.open(address); }

  bool quitRequested() const { return quit_; }
  bool focusHighlight() const { return focusHighlight_; }
  bool fullScreen() const { return fullScreen_; }

 private:
  SystemWebOpener opener_;
  bool focusHighlight_ = true;
  bool fullScreen_ = true;
  bool quit_ = false;
};

// A point in window coordinates (as mouse events give them) on the stage, for a window of `windowWidth` x
// `windowHeight` whose drawing has `pixelWidth` x `pixelHeight` pixels with the stage fitted into them.
Point windowToStage(Point window, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                    double stageWidth, double stageHeight);

// What the loop did, for the log at its end and for tests.
struct LoopStats {
  std::uint64_t ticks = 0;
  std::uint64_t framesDrawn = 0;
  // Ticks the clock let go because the loop fell too far behind.
  std::uint64_t ticksDropped = 0;
};

// Runs the started runtime in the window until the host is asked to quit or the window is closed: display
// ticks at the library's frame rate on a fixed-step clock, the pointer mapped from the window to the
// stage, the hand cursor, and after each tick or batch of events a redraw of what changed.
LoopStats runWindowed(SdlWindow& window, SdlHost& host, Runtime& runtime, CairoRenderer& renderer);

}  // namespace platform
