#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backends/renderer.h"
#include "platform/host.h"
#include "platform/runtime.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace platform {

// The program's one window: borderless, the size of the desktop, at (0, 0), so that it covers the
// screen with or without a window manager. Holds the SDL renderer, the streaming texture the frames are
// uploaded to and the cairo surface they are drawn in.
class SdlWindow {
 public:
  // Null, with `error` filled, when SDL's video cannot start or no window can be made.
  static std::unique_ptr<SdlWindow> open(const std::string& title, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Asks for full-screen display of the desktop's size; the window covers the screen either way.
  void setFullScreen(bool on);
  // Pixels of the drawing, which may differ from the window's size in screen coordinates.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // A point of a mouse event on the stage.
  Point toStage(Point window, const Library& library) const;
  Point toWindow(Point stage, const Library& library) const;
  // Draws the runtime if it changed since the last present (or `force`), uploads and presents. Returns
  // whether a new picture was drawn.
  bool present(const Runtime& runtime, CairoRenderer& renderer, bool force = false);
  void setHandCursor(bool hand);

 private:
  SdlWindow() = default;
  bool fitToOutput();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SurfacePtr surface_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  std::uint64_t drawnSignature_ = 0;
  bool drawn_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
};

// What the book asks of the system, for the real window.
class SdlHost : public Host {
 public:
  SdlHost(SdlWindow& window, TraceSink trace);
  void setFullScreen(bool on) override;
  // There is no keyboard focus highlight to draw: the switch is kept and nothing else happens.
  void setFocusHighlight(bool on) override { focusHighlight_ = on; }
  void quit() override { quit_ = true; }
  void openWebAddress(const std::string& address) override { opener_.open(address); }

  bool quitRequested() const { return quit_; }
  bool focusHighlight() const { return focusHighlight_; }

 private:
  SdlWindow& window_;
  SystemWebOpener opener_;
  bool focusHighlight_ = true;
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
// stage, the hand cursor, and a redraw after each tick that changed what is shown.
LoopStats runWindowed(SdlWindow& window, SdlHost& host, Runtime& runtime, CairoRenderer& renderer);

}  // namespace platform
