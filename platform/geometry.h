#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(Point p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  bool intersects(const Rect& o) const {
    return !empty() && !o.empty() && x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
  }
  // Whether the two share some area: rectangles that only touch do not overlap.
  bool overlaps(const Rect& o) const {
    return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// An affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This map after `inner`: (this * inner)(p) == this(inner(p)).
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  Matrix inverted() const {
    double det = determinant();
    if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  Rect mapRect(const Rect& r) const {
    if (r.empty()) return {};
    Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                  apply({r.x + r.w, r.y + r.h})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Colours are 0..1 per channel, straight (not premultiplied) alpha.
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  // A 24-bit colour written 0xRRGGBB, as the artwork and the exercises give it.
  static Color fromRgb(unsigned rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
  }
};

// The colour tint and brightness of an item: per channel, the value is scaled, then the addition is
// added. Additions count in steps of a colour byte (0..255), as 0xRRGGBB colours do.
struct ColorAdjust {
  double redScale = 1, greenScale = 1, blueScale = 1, alphaScale = 1;
  double redAdd = 0, greenAdd = 0, blueAdd = 0, alphaAdd = 0;

  friend bool operator==(const ColorAdjust&, const ColorAdjust&) = default;
  bool isIdentity() const { return *this == ColorAdjust{}; }

  // Brightness -1..1: darker values scale the colour channels towards black (-0.3 scales each by 0.7,
  // nothing added); lighter ones mix towards white through the additions. Alpha is left alone.
  static ColorAdjust brightness(double value) {
    value = std::clamp(value, -1.0, 1.0);
    ColorAdjust t;
    double m = 1 - std::abs(value);
    t.redScale = t.greenScale = t.blueScale = m;
    double off = value > 0 ? value * 255 : 0;
    t.redAdd = t.greenAdd = t.blueAdd = off;
    return t;
  }
  // A flat tint: every colour channel becomes `c`, alpha kept.
  static ColorAdjust tint(const Color& c) {
    ColorAdjust t;
    t.redScale = t.greenScale = t.blueScale = 0;
    t.redAdd = c.r * 255, t.greenAdd = c.g * 255, t.blueAdd = c.b * 255;
    return t;
  }
  // The transform of a child drawn inside a parent with this transform.
  ColorAdjust concat(const ColorAdjust& inner) const {
    ColorAdjust t;
    t.redScale = redScale * inner.redScale;
    t.greenScale = greenScale * inner.greenScale;
    t.blueScale = blueScale * inner.blueScale;
    t.alphaScale = alphaScale * inner.alphaScale;
    t.redAdd = redScale * inner.redAdd + redAdd;
    t.greenAdd = greenScale * inner.greenAdd + greenAdd;
    t.blueAdd = blueScale * inner.blueAdd + blueAdd;
    t.alphaAdd = alphaScale * inner.alphaAdd + alphaAdd;
    return t;
  }
  Color apply(const Color& c) const {
    auto ch = [](double v, double m, double o) { return std::clamp(v * m + o / 255.0, 0.0, 1.0); };
    return {ch(c.r, redScale, redAdd), ch(c.g, greenScale, greenAdd), ch(c.b, blueScale, blueAdd),
            ch(c.a, alphaScale, alphaAdd)};
  }
};

// Where the stage stands in a surface: scaled to fit with its proportions kept and centred; what is
// left over on two sides are the bars. Offsets are whole pixels so that the stage's edges are sharp.
struct StageFit {
  double scale = 1;
  double offsetX = 0, offsetY = 0;
  double width = 0, height = 0;  // the stage's size in surface pixels

  static StageFit of(double stageWidth, double stageHeight, int surfaceWidth, int surfaceHeight) {
    StageFit fit;
    if (stageWidth <= 0 || stageHeight <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0) return fit;
    fit.scale = std::min(surfaceWidth / stageWidth, surfaceHeight / stageHeight);
    fit.width = stageWidth * fit.scale;
    fit.height = stageHeight * fit.scale;
    fit.offsetX = std::floor((surfaceWidth - fit.width) / 2);
    fit.offsetY = std::floor((surfaceHeight - fit.height) / 2);
    return fit;
  }
  Point toStage(Point surface) const {
    return {(surface.x - offsetX) / scale, (surface.y - offsetY) / scale};
  }
  Point toSurface(Point stage) const { return {stage.x * scale + offsetX, stage.y * scale + offsetY}; }
  // Stage coordinates to surface pixels.
  Matrix matrix() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
};

}  // namespace platform
