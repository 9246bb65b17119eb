#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/backends/damage.h"
#include "platform/geometry.h"
#include "platform/runtime.h"

typedef struct _PangoContext PangoContext;

namespace platform {

// The text context of every drawing of the book (owned by the caller: g_object_unref).
PangoContext* newTextContext();

// Draws a runtime's display tree with cairo, pango and librsvg, the whole of it or the damaged part.
// Keeps what is costly to make between frames: text layouts per text item (until its text or box
// changes, or the item is gone) and pictures per file (a file that cannot be read is traced once and
// draws nothing). Measures text fields for the runtime's caret with the same layouts it draws.
class CairoRenderer : public TextMetrics {
 public:
  explicit CairoRenderer(TraceSink trace = stderrTrace());
  ~CairoRenderer() override;
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Lays out a first text, so that the font set-up is paid now and not by the first frame.
  void warmUp();

  // Draws into the whole of an ARGB32 image surface: black bars, the stage's background, the tree.
  void draw(const Runtime& runtime, cairo_surface_t* surface);
  // Draws into a context whose target is `width` x `height` pixels (its matrix is reset first).
  void draw(const Runtime& runtime, cairo_t* cr, int width, int height);
  // The same, but only the pixels of `region`: the rest of the target keeps what it shows.
  void draw(const Runtime& runtime, cairo_t* cr, int width, int height, const Region& region);

  // The natural sizes of the runtime's pictures, for the damage of those placed without a size.
  PictureSize pictureSizes(const Runtime& runtime);

  std::vector<double> caretStops(const TextDef& def, std::string_view text) const override;

  // The text layouts held for the items drawn last, and the layouts shared by text and font behind them
  // (those of texts shown a short while ago included).
  std::size_t cachedLayouts() const;
  std::size_t sharedLayouts() const;
  // How many shared layouts that no item shows are kept at most, the least recently shown going first.
  static constexpr std::size_t kKeptUnusedLayouts = 64;

 private:
  void drawOnly(const Runtime& runtime, cairo_t* cr, int width, int height, const Region* only);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A picture of the runtime's screen, `width` x `height` pixels, written as PNG. Returns false and fills
// `error` when the file cannot be written. Uses `renderer` when given (its caches), else a fresh one.
bool renderToPng(const Runtime& runtime, int width, int height, const std::string& path,
                 std::string* error = nullptr, CairoRenderer* renderer = nullptr);

// Surfaces and contexts as owned values.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

}  // namespace platform
