/*
 * Draws a runtime's display tree through cairo, with the stage fitted into the surface and black
 * bars around it. The draw overloads end in drawOnly, which stores the runtime and context in
 * Impl, raises the frame number, paints bars and background and walks the tree, handing each leaf
 * to the function for its kind. Text layouts and SVG rasters are cached and stamped with the frame
 * number when used; prune then drops what this frame did not stamp, though shared layouts may
 * linger up to a bound. Loaded pictures stay as long as the renderer.
 */
#include "platform/backends/renderer.h"

#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/files.h"

namespace platform {

// The caller owns the returned context and must unref it; the font map is Pango's own and is not
// released.
PangoContext* newTextContext() {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // Unhinted, with unrounded glyph positions: a layout then has the same proportions at every scale,
  // so it is made once in stage units and drawn under any matrix.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  // Pango keeps its own copy of the options, so they can be destroyed at once.
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

namespace {

constexpr double kGutter = kTextGutter;
// Largest side of a picture rasterised from SVG; beyond it the raster is scaled up.
constexpr int kMaxRaster = 4096;

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr, &cm);
}

void setColor(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void ellipsePath(cairo_t* cr, double x, double y, double w, double h) {
  // Four Bezier quarters; a scaled arc would also scale the stroke's width.
  constexpr double k = 0.5522847498307936;
  // The control points lie k radii from each joint along the tangent, so the quarters meet
  // smoothly: a width of 100 gives rx 50 and control points about 27.6 from the axis.
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  cairo_new_path(cr);
  cairo_move_to(cr, cx + rx, cy);
  cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  cairo_close_path(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is held to half the shorter side: a 100 x 40 box asking for 30 gets 20, which makes
  // its short ends half circles. Width and height must be positive, as shapePath checks, or the
  // bounds of the clamp would be reversed.
  double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  constexpr double kPi = 3.14159265358979323846;
  // Starts without a current point, so no line leads into the first arc. Each later arc is joined
  // to the one before by a straight line that cairo adds, and these lines are the sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Whether the path has any drawable shape; false leaves the path empty.
bool shapePath(cairo_t* cr, const ShapeDef& s) {
  cairo_new_path(cr);
  switch (s.kind) {
    case ShapeDef::Kind::Rect:
      // Unlike the kinds below, a rectangle with one side of zero is kept: 80 x 0 fills nothing,
      // but its stroke shows as a horizontal line.
      if (s.w <= 0 && s.h <= 0) return false;
      cairo_rectangle(cr, s.x, s.y, s.w, s.h);
      return true;
    case ShapeDef::Kind::RoundRect:
      if (s.w <= 0 || s.h <= 0) return false;
      roundRectPath(cr, s.x, s.y, s.w, s.h, s.radius);
      return true;
    case ShapeDef::Kind::Ellipse:
      if (s.w <= 0 || s.h <= 0) return false;
      ellipsePath(cr, s.x, s.y, s.w, s.h);
      return true;
    case ShapeDef::Kind::Polygon:
    case ShapeDef::Kind::Polyline:
      if (s.points.size() < 2) return false;
      cairo_move_to(cr, s.points[0].x, s.points[0].y);
      for (std::size_t i = 1; i < s.points.size(); ++i)
        cairo_line_to(cr, s.points[i].x, s.points[i].y);
      if (s.kind == ShapeDef::Kind::Polygon) cairo_close_path(cr);
      return true;
  }
  return false;
}

// The colour channels scale alike and nothing is added: the premultiplied pixels scale by one factor.
bool isDimming(const ColorAdjust& t) {
  // The scale must lie in 0 to 1 because drawPicture uses 1 minus it as the alpha of a black
  // overlay. The alpha scale is not tested here; it is applied separately when the group is
  // painted.
  return t.redScale == t.greenScale && t.greenScale == t.blueScale && t.redScale >= 0 && t.redScale <= 1 &&
         t.redAdd == 0 && t.greenAdd == 0 && t.blueAdd == 0 && t.alphaAdd == 0;
}

// A colour transform on premultiplied ARGB32 pixels, one by one.
void transformPixels(cairo_surface_t* surface, const ColorAdjust& t) {
  // Drawing that cairo still holds back must reach the memory before it is read, and cairo must be
  // told afterwards that the pixels changed behind it.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return;
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Works in steps of 0 to 255, so the additions count in those steps too. Clamping before the
  // multiplication with alpha keeps a colour from exceeding its alpha, as premultiplied pixels
  // require.
  auto channel = [](double v, double m, double o) { return std::clamp(v * m + o, 0.0, 255.0); };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      double a = p >> 24;
      double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Scales and additions apply to the plain colour, so alpha is divided out first and
      // multiplied in again below. With alpha 128 and red 64 the plain red is 127.5; a red scale
      // of 2 makes it 255, stored as 128. A pixel with alpha 0 skips the division, but an alpha
      // addition can still make it visible.
      if (a > 0) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
      double na = channel(a, t.alphaScale, t.alphaAdd);
      double nr = channel(r, t.redScale, t.redAdd) * na / 255;
      double ng = channel(g, t.greenScale, t.greenAdd) * na / 255;
      double nb = channel(b, t.blueScale, t.blueAdd) * na / 255;
      auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
      row[x] = byte(na) << 24 | byte(nr) << 16 | byte(ng) << 8 | byte(nb);
    }
  }
  cairo_surface_mark_dirty(surface);
}

// One deleter for layouts and SVG handles, which are both GObjects. A shared_ptr calls its deleter
// even for a null pointer, so the check matters there.
struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using SvgPtr = std::unique_ptr<RsvgHandle, GObjectUnref>;

}  // namespace

// The caches and the state of the drawing under way. The pictureSize member captures this object's
// address, so an Impl must stay where it was made; the renderer holds it by pointer.
struct CairoRenderer::Impl {
  struct LayoutKey {
    const Runtime* runtime;
    std::uint64_t item;
    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
  };
  struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& k) const {
      // Item ids are often small and close together; the multiplication spreads them over all the
      // bits before they are mixed with the pointer's hash.
      return std::hash<const void*>()(k.runtime) ^
             (std::hash<std::uint64_t>()(k.item) * 0x9e3779b97f4a7c15ull);
    }
  };
  struct Layout {
    std::uint64_t version = 0;
    // What the layout was made from; compared as well, so that an item id met again in another runtime
    // never shows an old text.
    std::string text;
    TextDef def;
    // Held jointly with the entry in `shaped`; the number of holders tells pruneShaped whether an
    // item still shows it.
    std::shared_ptr<PangoLayout> layout;
    double dx = 0, dy = 0;  // where the layout stands in the box
    bool overflows = false;
    std::uint64_t usedFrame = 0;
  };
  // A layout by its text and font, shared by every text item that shows them: a page shown again, or a
  // text that many pages repeat, is not laid out again.
  struct Shaped {
    std::shared_ptr<PangoLayout> layout;
    double dx = 0, dy = 0;
    bool overflows = false;
    std::uint64_t usedFrame = 0;
  };
  // At most one of svg and png is set. A failed picture keeps its entry, so its file is not read
  // again and its failure is not traced at every frame.
  struct Picture {
    bool failed = false;
    SvgPtr svg;
    SurfacePtr png;
    double width = 0, height = 0;  // the picture's own size
  };
  struct Raster {
    SurfacePtr surface;
    std::uint64_t usedFrame = 0;
  };

  TraceSink trace;
  PangoContext* context = nullptr;
  std::unordered_map<LayoutKey, Layout, LayoutKeyHash> layouts;
  std::unordered_map<std::string, Shaped> shaped;
  std::map<std::string, Picture, std::less<>> pictures;
  // Several sizes of one picture can be held at once, for instance when two items show it at
  // different scales.
  std::map<std::tuple<std::string, int, int>, Raster> rasters;
  // Raised at the start of each drawing. A cache entry whose stamp equals it was used in the
  // current one.
  std::uint64_t frame = 0;
  // Borrowed, and set by drawOnly and pictureSizes. It must point to a live runtime whenever a
  // picture's path is resolved or a layout is looked up.
  const Runtime* runtime = nullptr;
  // Borrowed from the caller for the length of one drawOnly, null in between.
  cairo_t* cr = nullptr;

  // What the damage and the culling need of pictures placed without their size.
  PictureSize pictureSize = [this](const PictureDef& def) {
    // The first question about a picture reads its file. One that could not be read answers 0 x 0.
    const Picture& p = pictureFor(def.file);
    return Point{p.width, p.height};
  };

  explicit Impl(TraceSink t) : trace(std::move(t)) { context = newTextContext(); }
  ~Impl() {
    // The cached layouts were made from the context; they are let go first, then the reference
    // that the constructor took.
    layouts.clear();
    shaped.clear();
    g_object_unref(context);
  }

  LayoutPtr makeLayout(const TextDef& def, const std::string& text) {
    LayoutPtr layout(pango_layout_new(context));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, def.font.c_str());
    // An absolute size is in device units rather than points, so the text does not depend on the
    // font map's resolution: size 20 becomes 20 * 1024 Pango units. Sizes below 1 count as 1.
    pango_font_description_set_absolute_size(font, std::max(def.size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(font, def.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    } else {
      // Pango needs valid UTF-8. The repaired copy has replacement characters for the bad bytes
      // and may be longer than the text, so its length is taken from its closing zero.
      gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
      pango_layout_set_text(layout.get(), valid, -1);
      g_free(valid);
    }
    return layout;
  }

  Layout& layoutFor(const TextItem& item) {
    // A new item gets an empty entry here, whose null layout makes the comparison below fail. The
    // reference stays valid when the map grows.
    Layout& entry = layouts[{runtime, item.id()}];
    const TextDef& def = item.def();
    // Colours, background and border are not compared: they are applied while drawing and are no
    // part of the layout, so a change of colour alone costs no new one.
    bool same = entry.layout && entry.version == item.version() && entry.text == item.text() &&
                entry.def.w == def.w && entry.def.h == def.h && entry.def.size == def.size &&
                entry.def.bold == def.bold && entry.def.align == def.align &&
                entry.def.multiline == def.multiline && entry.def.font == def.font;
    entry.usedFrame = frame;
    if (same) return entry;
    entry.version = item.version();
    entry.text = item.text();
    entry.def = def;
    // Only a changed item comes this far, and even then the layout may already exist because
    // another item, or an earlier page, showed the same text in the same font and box.
    const Shaped& shape = shapedFor(def, entry.text);
    entry.layout = shape.layout;
    entry.dx = shape.dx, entry.dy = shape.dy, entry.overflows = shape.overflows;
    return entry;
  }

  const Shaped& shapedFor(const TextDef& def, const std::string& text) {
    std::string key = def.font;
    // The zero byte ends the font name, the numbers and flags that follow have a fixed length, and
    // the text comes last, so neighbouring parts cannot run into each other. Every value that
    // shapes the layout must be in this key, or two different texts would share one; colour is
    // left out on purpose of sharing.
    key += '\0';
    for (double v : {def.size, def.w, def.h}) {
      char bits[sizeof v];
      std::memcpy(bits, &v, sizeof v);
      key.append(bits, sizeof v);
    }
    key += static_cast<char>(def.bold), key += static_cast<char>(def.align),
        key += static_cast<char>(def.multiline);
    key += text;
    Shaped& entry = shaped[key];
    entry.usedFrame = frame;
    if (entry.layout) return entry;
    entry.layout = std::shared_ptr<PangoLayout>(makeLayout(def, text).release(), GObjectUnref());
    PangoLayout* layout = entry.layout.get();
    // Kept at 1 or more, since a box narrower than its two gutters would otherwise give a negative
    // width, which Pango takes as no wrapping at all.
    double inner = std::max(def.w - 2 * kGutter, 1.0);
    if (def.multiline) {
      pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(layout, def.align == TextDef::Align::Center  ? PANGO_ALIGN_CENTER
                                         : def.align == TextDef::Align::Right ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double lw = static_cast<double>(logical.width) / PANGO_SCALE;
    double lh = static_cast<double>(logical.height) / PANGO_SCALE;
    entry.dy = kGutter;
    if (def.multiline) {
      entry.dx = kGutter;
      lw = inner;
    } else if (def.align == TextDef::Align::Center) {
      entry.dx = (def.w - lw) / 2;
    } else if (def.align == TextDef::Align::Right) {
      entry.dx = def.w - kGutter - lw;
    } else {
      entry.dx = kGutter;
    }
    // Tells drawText whether a clip is needed; text that fits is drawn without one.
    entry.overflows = entry.dx < 0 || entry.dx + lw > def.w || entry.dy + lh > def.h;
    return entry;
  }

  std::string resolve(const std::string& file) const {
    // Only a relative name is put under the base folder: with base "book", "a.svg" becomes
    // "book/a.svg", while "/a.svg" stays as it is.
    if (!file.empty() && file[0] != '/' && !runtime->library().baseDir.empty())
      return runtime->library().baseDir + "/" + file;
    return file;
  }

  Picture& pictureFor(const std::string& file) {
    std::string path = resolve(file);
    auto found = pictures.find(path);
    if (found != pictures.end()) return found->second;
    // The entry is made before the file is read, so that each early return below leaves its
    // failure remembered. References into the map stay valid when other pictures are added.
    Picture& p = pictures[path];
    auto fail = [&](const std::string& why) {
      p.failed = true;
      if (trace) trace("picture: cannot draw \"" + path + "\": " + why);
    };
    auto endsWith = [&](const char* ext) {
      std::size_t n = std::strlen(ext);
      if (path.size() < n) return false;
      // The extension decides the format, whatever the case of its letters: "A.SVG" is read as an
      // SVG.
      return g_ascii_strcasecmp(path.c_str() + path.size() - n, ext) == 0;
    };
    // Read through the same door as every other file: a named pipe or a device under a picture's name
    // is refused before anything waits on it.
    FileText bytes;
    if (endsWith(".svg") || endsWith(".png")) {
      bytes = readRegularFile(path, std::numeric_limits<std::size_t>::max() / 2);
      if (!bytes.text) {
        fail(bytes.error);
        return p;
      }
    }
    if (endsWith(".svg")) {
      GError* error = nullptr;
      p.svg.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.text->data()),
                                            bytes.text->size(), &error));
      if (!p.svg) {
        fail(error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return p;
      }
      gdouble w = 0, h = 0;
      // An SVG without a width and height in fixed units has no pixel size. The size of its
      // viewBox then stands in, 24 x 24 for "0 0 24 24"; without that too the size stays 0, and
      // the picture is drawn only where its definition gives both sides.
      if (!rsvg_handle_get_intrinsic_size_in_pixels(p.svg.get(), &w, &h)) {
        gboolean hasW, hasH, hasBox;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(p.svg.get(), &hasW, &lw, &hasH, &lh, &hasBox, &box);
        if (hasBox) w = box.width, h = box.height;
      }
      p.width = w, p.height = h;
    } else if (endsWith(".png")) {
      // A view that the reader shortens from the front as cairo asks for more. It points into
      // `bytes`, which outlives the call; a file cut short ends in a read error instead of a read
      // past its end.
      std::string_view rest = *bytes.text;
      auto readPng = [](void* closure, unsigned char* data, unsigned int length) {
        auto* from = static_cast<std::string_view*>(closure);
        if (from->size() < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, from->data(), length);
        from->remove_prefix(length);
        return CAIRO_STATUS_SUCCESS;
      };
      p.png.reset(cairo_image_surface_create_from_png_stream(readPng, &rest));
      // Cairo returns a surface in an error state rather than null, so the status has to be asked.
      // The broken surface is dropped before anyone can use it as a source.
      cairo_status_t status = cairo_surface_status(p.png.get());
      if (status != CAIRO_STATUS_SUCCESS) {
        p.png.reset();
        fail(cairo_status_to_string(status));
        return p;
      }
      p.width = cairo_image_surface_get_width(p.png.get());
      p.height = cairo_image_surface_get_height(p.png.get());
    } else {
      fail("only .svg and .png pictures are drawn");
    }
    return p;
  }

  // The SVG drawn at the pixel size it covers on the surface now, kept while it is drawn at that size.
  cairo_surface_t* rasterFor(const std::string& file, Picture& p, int pw, int ph) {
    Raster& r = rasters[{file, pw, ph}];
    r.usedFrame = frame;
    if (r.surface) return r.surface.get();
    r.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
    ContextPtr rc(cairo_create(r.surface.get()));
    RsvgRectangle viewport{0, 0, static_cast<double>(pw), static_cast<double>(ph)};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(p.svg.get(), rc.get(), &viewport, &error)) {
      if (trace)
        trace("picture: cannot draw \"" + file + "\": " + (error ? error->message : "render failed"));
      if (error) g_error_free(error);
      // The raster stays cached although it failed, but this flag makes paintPicture skip it now
      // and drawPicture skip the picture from then on, so the message comes once.
      p.failed = true;
    }
    return r.surface.get();
  }

  // The pixels an SVG drawn `w` x `h` under `m` covers.
  static std::pair<int, int> rasterSize(const Matrix& m, double w, double h) {
    // The lengths of the mapped unit vectors, so a rotated picture keeps its full resolution. A
    // picture 100 x 50 at scale 1.5 gives 150 x 75; the small subtraction keeps a rounding error
    // just above 150 from asking for 151 pixels and so for another raster.
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    return {std::clamp(static_cast<int>(std::ceil(w * sx - 1e-6)), 1, kMaxRaster),
            std::clamp(static_cast<int>(std::ceil(h * sy - 1e-6)), 1, kMaxRaster)};
  }

  void paintPicture(const std::string& file, Picture& p, const Matrix& m, double w, double h, double alpha) {
    // The context must already carry the matrix `m`; here `m` only chooses the size of the raster.
    cairo_surface_t* source = p.png.get();
    double sw = p.width, sh = p.height;
    if (p.svg) {
      auto [pw, ph] = rasterSize(m, w, h);
      source = rasterFor(file, p, pw, ph);
      sw = pw, sh = ph;
    }
    // The flag is looked at again because rasterFor may have set it just now.
    if (!source || p.failed || sw <= 0 || sh <= 0) return;
    cairo_save(cr);
    // Maps source pixels onto the w x h box: an SVG of 100 x 50 at scale 2 has a raster of 200 x
    // 100, and the factor 0.5 here brings one raster pixel onto one surface pixel.
    cairo_scale(cr, w / sw, h / sh);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padded and cut at the picture's rectangle: a magnified picture keeps sharp edges instead of
    // fading into the transparency around it.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, sw, sh);
    if (alpha >= 1) {
      cairo_fill(cr);
    } else {
      // A fill cannot take an extra alpha, so the rectangle becomes a clip and the source is
      // painted through it.
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
  }

  void drawPicture(const PictureItem& item, const Matrix& m, const ColorAdjust& t) {
    const PictureDef& def = item.picture();
    Picture& p = pictureFor(def.file);
    if (p.failed) return;
    // Each missing side is taken from the file by itself, without keeping proportions: width 60
    // and no height for a 200 x 100 file gives 60 x 100. drawnBounds follows the same rule, and
    // the two must agree or the damage would miss part of the picture.
    double w = def.w > 0 ? def.w : p.width, h = def.h > 0 ? def.h : p.height;
    if (w <= 0 || h <= 0) return;
    setMatrix(cr, m);
    // The transform without its alpha scale. If nothing else remains, the picture is merely faded
    // and needs no group.
    ColorAdjust rest = t;
    rest.alphaScale = 1;
    if (rest.isIdentity()) {
      paintPicture(def.file, p, m, w, h, t.alphaScale);
      return;
    }
    // A transformed picture is drawn into a group no larger than the picture, changed there, then laid on.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_push_group(cr);
    paintPicture(def.file, p, m, w, h, 1);
    if (isDimming(t)) {
      // Black laid atop with alpha 1-m scales every premultiplied channel by m and keeps alpha: exact.
      cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
      // With a scale of 0.7 the black has alpha 0.3, and a channel of 200 becomes 140. The
      // operator ends with the group, because popping it restores the state from before the push.
      cairo_set_source_rgba(cr, 0, 0, 0, 1 - t.redScale);
      cairo_paint(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, std::clamp(t.alphaScale, 0.0, 1.0));
    } else {
      // The pattern belongs to us and is destroyed below; the surface asked from it is only
      // borrowed and must not be.
      cairo_pattern_t* group = cairo_pop_group(cr);
      cairo_surface_t* pixels = nullptr;
      if (cairo_pattern_get_surface(group, &pixels) == CAIRO_STATUS_SUCCESS &&
          cairo_surface_get_type(pixels) == CAIRO_SURFACE_TYPE_IMAGE) {
        transformPixels(pixels, t);
      }
      cairo_set_source(cr, group);
      cairo_paint(cr);
      cairo_pattern_destroy(group);
    }
    cairo_restore(cr);
  }

  void drawShape(const ShapeItem& item, const Matrix& m, const ColorAdjust& t) {
    const ShapeDef& s = item.shape();
    // A stroke without width counts as none, so a shape with neither fill nor visible stroke
    // leaves before a path is built.
    bool stroke = s.stroke && s.strokeWidth > 0;
    // An open polyline with a fill is filled as if closed, its stroke stays open.
    bool fill = s.fill.has_value();
    if (!fill && !stroke) return;
    setMatrix(cr, m);
    if (!shapePath(cr, s)) return;
    if (fill) {
      setColor(cr, t.apply(*s.fill));
      if (stroke) {
        // Filling normally uses up the path; it is preserved for the stroke, which goes on top of
        // the fill.
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (stroke) {
      setColor(cr, t.apply(*s.stroke));
      // The width is in the item's units, as the matrix is still set: a stroke of 2 at scale 1.5
      // is 3 pixels wide.
      cairo_set_line_width(cr, s.strokeWidth);
      cairo_stroke(cr);
    }
  }

  void drawText(const TextItem& item, const Matrix& m, const ColorAdjust& t) {
    const TextDef& def = item.def();
    setMatrix(cr, m);
    if (def.background) {
      cairo_rectangle(cr, 0, 0, def.w, def.h);
      setColor(cr, t.apply(*def.background));
      cairo_fill(cr);
    }
    if (def.border) {
      // Moved in by half the line's width, so that the border lies wholly inside the box: for a
      // width of 100 the path runs from 0.5 to 99.5 and the paint from 0 to 100.
      cairo_rectangle(cr, 0.5, 0.5, std::max(def.w - 1, 0.0), std::max(def.h - 1, 0.0));
      setColor(cr, t.apply(*def.border));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    bool caret = item.runtime().focus() == &item;
    // Background and border are already drawn. An empty field with the focus goes on, since the
    // caret takes its position from the layout.
    if (item.text().empty() && !caret) return;
    Layout& entry = layoutFor(item);
    // A field scrolled to keep its caret in view starts left of its box.
    double dx = item.scrollX() > 0 ? kGutter - item.scrollX() : entry.dx;
    bool clip = entry.overflows || item.scrollX() > 0;
    if (clip) {
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, def.w, def.h);
      cairo_clip(cr);
    }
    // Set before both the text and the caret, which draws with whatever source is current.
    setColor(cr, t.apply(def.color));
    if (!item.text().empty()) {
      cairo_move_to(cr, dx, entry.dy);
      pango_cairo_show_layout(cr, entry.layout.get());
    }
    if (caret) drawCaret(item, entry, dx);
    if (clip) cairo_restore(cr);
  }

  // A thin upright bar in the text's colour (already the source) where the next character goes.
  void drawCaret(const TextItem& item, const Layout& entry, double dx) {
    PangoRectangle at;
    // A byte offset, held to the text's length; an index at the end gives the place after the last
    // character.
    int index = static_cast<int>(std::min(item.caret(), item.text().size()));
    pango_layout_index_to_pos(entry.layout.get(), index, &at);
    double x = dx + static_cast<double>(at.x) / PANGO_SCALE;
    double y = entry.dy + static_cast<double>(at.y) / PANGO_SCALE;
    double h = std::max(static_cast<double>(at.height) / PANGO_SCALE, item.def().size);
    // Held one unit inside the right edge, so the caret still shows behind a text that fills its
    // field: in a box of 100 it stands at 99 at the furthest.
    cairo_rectangle(cr, std::min(x, item.def().w - 1), y, 1, h);
    cairo_fill(cr);
  }

  void drawLines(const LineLayer& lines, const Matrix& m, const ColorAdjust& t) {
    if (lines.segments().empty()) return;
    setMatrix(cr, m);
    for (const LineLayer::Segment& s : lines.segments()) {
      if (s.style.thickness <= 0) continue;
      // Each segment is stroked by itself, as thickness and colour may differ from one to the
      // next. The round caps set in drawOnly close the joints, and a segment that ends where it
      // starts shows as a dot.
      cairo_move_to(cr, s.from.x, s.from.y);
      cairo_line_to(cr, s.to.x, s.to.y);
      cairo_set_line_width(cr, s.style.thickness);
      setColor(cr, t.apply(s.style.color));
      cairo_stroke(cr);
    }
  }

  // Draws what comes from the `from`th leaf on; with `only`, just the leaves that reach into it (what
  // lies elsewhere is kept in its caches as still shown).
  void drawTree(const Item& root, const Matrix& fit, std::size_t from, const Region* only) {
    std::size_t index = 0;
    auto leaf = [&](const Item& item, const Matrix& m, const ColorAdjust& t) {
      // Counts from 1 as lastFullCover does over the same walk, so the two numbers name the same
      // leaf: with `from` 3 the first two are skipped, with 0 none. Skipped leaves are not marked
      // as kept, so their layouts and rasters may go.
      if (++index < from) return;
      if (only && !intersects(*only, PixelRect::covering(drawnBounds(item, m, pictureSize)))) {
        keep(item, m);
        return;
      }
      switch (item.kind()) {
        case Item::Kind::Shape:
          drawShape(static_cast<const ShapeItem&>(item), m, t);
          break;
        case Item::Kind::Text:
          drawText(static_cast<const TextItem&>(item), m, t);
          break;
        case Item::Kind::Picture:
          drawPicture(static_cast<const PictureItem&>(item), m, t);
          break;
        case Item::Kind::Clip:
          break;  // never a leaf: a clip draws through its children
        case Item::Kind::Drawing:
          drawLines(static_cast<const DrawingItem&>(item).lines(), m, t);
          break;
      }
    };
    forEachDrawn(root, fit, ColorAdjust{}, leaf);
  }

  // Marks the cached layout or raster of a leaf that is shown but not drawn this time as in use.
  void keep(const Item& item, const Matrix& m) {
    if (item.kind() == Item::Kind::Text) {
      // Only looked up, never made: a text that was not laid out yet waits until it is drawn.
      // Without the new stamp, prune would drop the layout of each text outside the region.
      auto found = layouts.find({runtime, item.id()});
      if (found != layouts.end()) found->second.usedFrame = frame;
    } else if (item.kind() == Item::Kind::Picture) {
      const PictureDef& def = static_cast<const PictureItem&>(item).picture();
      auto found = pictures.find(resolve(def.file));
      if (found == pictures.end() || !found->second.svg) return;
      const Picture& p = found->second;
      // Must give the same size as drawPicture and paintPicture do, or the raster would not be
      // found and would be rendered again at the next drawing.
      auto [pw, ph] = rasterSize(m, def.w > 0 ? def.w : p.width, def.h > 0 ? def.h : p.height);
      auto raster = rasters.find({def.file, pw, ph});
      if (raster != rasters.end()) raster->second.usedFrame = frame;
    }
  }

  void prune() {
    // Comes before pruneShaped, because each entry dropped here gives up its share of a layout,
    // and pruneShaped tells by the shares what is unused.
    std::erase_if(layouts, [&](const auto& e) { return e.second.usedFrame != frame; });
    pruneShaped();
    std::erase_if(rasters, [&](const auto& e) { return e.second.usedFrame != frame; });
  }

  // Shared layouts that an item shows stay. Of the others, those the last few screens showed are kept,
  // so that a page shown again soon is not laid out again; past that bound the least recently used go.
  void pruneShaped() {
    std::size_t unused = 0;
    for (auto& [key, entry] : shaped) {
      // More than one holder means that an entry in `layouts` has it as well. The stamp is renewed
      // so that its age counts from the last frame in which an item showed it.
      if (entry.layout.use_count() > 1)
        entry.usedFrame = frame;
      else
        ++unused;
    }
    if (unused <= kKeptUnusedLayouts) return;
    std::vector<decltype(shaped)::iterator> idle;
    idle.reserve(unused);
    for (auto it = shaped.begin(); it != shaped.end(); ++it)
      if (it->second.layout.use_count() <= 1) idle.push_back(it);
    // With five unused layouts more than the bound, the cut stands at position 5 and nth_element
    // brings the five oldest before it without sorting the rest. The early return above ensures
    // that the cut lies inside the list. Erasing one entry leaves the iterators to the others
    // valid.
    auto cut = idle.begin() + static_cast<std::ptrdiff_t>(unused - kKeptUnusedLayouts);
    std::nth_element(idle.begin(), cut, idle.end(),
                     [](auto a, auto b) { return a->second.usedFrame < b->second.usedFrame; });
    for (auto it = idle.begin(); it != cut; ++it)
      shaped.erase(*it);
  }
};

CairoRenderer::CairoRenderer(TraceSink trace) : impl_(std::make_unique<Impl>(std::move(trace))) {}

// Defined here, where Impl is complete, as unique_ptr needs the whole type to delete it.
CairoRenderer::~CairoRenderer() = default;

// Lays out and paints a sample in both weights on a surface that is thrown away, so that this work
// on the default font is done before the first real text. It calls makeLayout directly and leaves
// nothing in the layout caches.
void CairoRenderer::warmUp() {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 32));
  ContextPtr cr(cairo_create(surface.get()));
  TextDef def;
  for (bool bold : {false, true}) {
    def.bold = bold;
    LayoutPtr layout = impl_->makeLayout(def, "Warm up 0123456789 ÄÖÜäöüß");
    pango_cairo_show_layout(cr.get(), layout.get());
  }
}

void CairoRenderer::draw(const Runtime& runtime, cairo_surface_t* surface) {
  // The surface must be an image surface, since its size is read with the image functions.
  ContextPtr cr(cairo_create(surface));
  draw(runtime, cr.get(), cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  cairo_surface_flush(surface);
}

void CairoRenderer::draw(const Runtime& runtime, cairo_t* cr, int width, int height) {
  drawOnly(runtime, cr, width, height, nullptr);
}

void CairoRenderer::draw(const Runtime& runtime, cairo_t* cr, int width, int height, const Region& region) {
  // An empty region draws nothing and does not count as a frame, so the caches stay as they are.
  if (!region.empty()) drawOnly(runtime, cr, width, height, &region);
}

void CairoRenderer::drawOnly(const Runtime& runtime, cairo_t* cr, int width, int height, const Region* only) {
  Impl& d = *impl_;
  d.runtime = &runtime;
  d.cr = cr;
  // Raised before the walk, as each cache entry used in it is stamped with this number.
  ++d.frame;
  const Library& library = runtime.library();
  StageFit fit = StageFit::of(library.stageWidth, library.stageHeight, width, height);

  const Rect stage = stageOnSurface(fit, width, height);
  const double x0 = stage.x, y0 = stage.y, x1 = stage.x + stage.w, y1 = stage.y + stage.h;

  cairo_save(cr);
  // Everything below is in surface pixels, so the caller's matrix and clip are set aside until the
  // restore.
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  if (only) {
    for (const PixelRect& r : *only)
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    // The rectangles may overlap: under cairo's default winding rule they clip as one joined area.
    cairo_clip(cr);
  }
  // Only the bars are cleared: the stage is painted over whole below.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The upper and lower bars take the full width, the side bars only the stage's height. A stage
  // from 100 to 900 on a surface 1000 wide leaves 100 on either side; without bars these
  // rectangles are empty.
  cairo_rectangle(cr, 0, 0, width, y0);
  cairo_rectangle(cr, 0, y1, width, height - y1);
  cairo_rectangle(cr, 0, y0, x0, y1 - y0);
  cairo_rectangle(cr, x1, y0, width - x1, y1 - y0);
  cairo_fill(cr);
  cairo_rectangle(cr, stage.x, stage.y, stage.w, stage.h);
  // From here on no leaf that reaches past the stage can paint over the bars.
  cairo_clip(cr);
  std::size_t from = runtime.root() ? lastFullCover(*runtime.root(), fit.matrix(), stage) : 0;
  // Without a covering leaf the background has to hide the previous picture. With one, that leaf
  // is the first drawn and paints the whole stage itself.
  if (from == 0) {
    Color bg = library.background;
    cairo_set_source_rgb(cr, bg.r, bg.g, bg.b);
    cairo_paint(cr);
  }
  // Back from replacing to blending, or translucent paint and soft edges would wipe out what lies
  // beneath them.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (runtime.root()) d.drawTree(*runtime.root(), fit.matrix(), from, only);
  cairo_restore(cr);

  // A cairo context that fails ignores the calls that follow and keeps its error, so one check at
  // the end covers the whole drawing.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS && d.trace)
    d.trace(std::string("drawing: cairo failed: ") + cairo_status_to_string(cairo_status(cr)));
  // Must follow the walk: before it, nothing carries this frame's number and the caches would be
  // emptied.
  d.prune();
  d.cr = nullptr;
}

PictureSize CairoRenderer::pictureSizes(const Runtime& runtime) {
  // The returned function borrows both the renderer and the runtime, which must outlive it. It
  // sets the runtime on each call, since another one may have been drawn in between.
  return [this, &runtime](const PictureDef& def) {
    impl_->runtime = &runtime;
    return impl_->pictureSize(def);
  };
}

std::vector<double> CairoRenderer::caretStops(const TextDef& def, std::string_view text) const {
  TextDef line = def;
  line.multiline = false;
  LayoutPtr layout = impl_->makeLayout(line, std::string(text));
  std::vector<double> stops;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and get no stop. The text "aä" has
    // three bytes and gives stops for the offsets 0, 1 and 3, the last being its end; an empty
    // text gives one stop.
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    PangoRectangle at;
    pango_layout_index_to_pos(layout.get(), static_cast<int>(i), &at);
    double x = static_cast<double>(at.x) / PANGO_SCALE;
    // A stop never lies left of the one before, even where the layout places a later character
    // further left. Positions count from the start of the layout, without the item's offset or
    // scrolling.
    stops.push_back(stops.empty() ? x : std::max(x, stops.back()));
  }
  return stops;
}

std::size_t CairoRenderer::cachedLayouts() const {
  return impl_->layouts.size();
}

std::size_t CairoRenderer::sharedLayouts() const {
  return impl_->shaped.size();
}

bool renderToPng(const Runtime& runtime, int width, int height, const std::string& path, std::string* error,
                 CairoRenderer* renderer) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  std::unique_ptr<CairoRenderer> own;
  // A renderer made here starts with empty caches and lives only for this call; one passed in
  // brings its loaded pictures and layouts along.
  if (!renderer) {
    own = std::make_unique<CairoRenderer>(stderrTrace());
    renderer = own.get();
  }
  renderer->draw(runtime, surface.get());
  cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
  // False means that the PNG could not be written. Troubles with single pictures go to the
  // renderer's trace and do not change the result.
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write \"" + path + "\": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace platform
