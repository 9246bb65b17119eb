#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exercises/drag/line_match_exercise.h"
#include "exercises/drag/line_table.h"
#include "platform/backends/renderer.h"
#include "tests/book_fixture.h"

// A line exercise of the stand-in book opened on its page, with the pupil's moves: grab an item, move
// the pointer, let go, or all three to place an item on a target.
class LineTest : public BookTest {
 protected:
  bool open(std::string_view symbol) {
    clip_ = openExercise(symbol);
    exercise_ = clip_ ? clip_->componentAs<book::LineMatchExercise>() : nullptr;
    if (!exercise_) return false;
    symbol_ = std::string(symbol);
    // What sounded since the page turned (whose arrow stops every sound first), and a fresh mark.
    const auto& log = sound().log();
    std::size_t turn = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].kind == platform::RecordingAudioBackend::Kind::StopAll) turn = i;
    }
    startPlays_.clear();
    for (std::size_t i = turn; i < log.size(); ++i) {
      if (log[i].kind == platform::RecordingAudioBackend::Kind::Play) startPlays_.push_back(log[i].path);
    }
    mark_ = log.size();
    return exercise_->started();
  }
  // The sounds played from the page turn to the end of open().
  const std::vector<std::string>& startPlays() const { return startPlays_; }
  book::LineMatchExercise& exercise() { return *exercise_; }
  platform::Clip& clip() { return *clip_; }
  static std::string path(std::string_view child) {
    return "book/exer/loader/loader/exercise/" + std::string(child);
  }
  platform::Clip* itemClip(std::size_t i) { return clip_->clipByName("drag" + std::to_string(i)); }
  platform::Clip* target(int t) { return clip_->clipByName("drop" + std::to_string(t)); }
  platform::Point origin(const platform::Item& item) {
    return item.parent()->localToStage({item.x(), item.y()});
  }

  // Presses the item where the pointer reaches it.
  bool grab(std::size_t i) {
    platform::Clip* item = itemClip(i);
    std::optional<platform::Point> at = item ? book().pointOn(*item) : std::nullopt;
    if (!at) return false;
    pointer_ = *at;
    book().pressAt(pointer_);
    return true;
  }
  void moveBy(platform::Point d) {
    pointer_ = {pointer_.x + d.x, pointer_.y + d.y};
    book().moveToPoint(pointer_);
  }
  // Moves the grabbed item's origin onto the target's and lets go.
  void dropAt(platform::Clip* t, std::size_t item) {
    platform::Point from = origin(*itemClip(item)), to = origin(*t);
    moveBy({to.x - from.x, to.y - from.y});
    book().step();
    book().releaseAt(pointer_);
  }
  void dropAt(platform::Clip* t) { dropAt(t, *exercise_->engine().currentObj()); }
  void place(std::size_t item, int t) {
    ASSERT_TRUE(grab(item)) << "drag" << item << " cannot be grabbed";
    dropAt(target(t), item);
    book().step();
    expectFreeFlags();
  }
  // A click on Check or on Again, then the free flags checked.
  bool check() { return clickThenFlags("checkBtn"); }
  bool again() { return clickThenFlags("againBtn"); }
  bool clickThenFlags(std::string_view button) {
    bool clicked = book().click(path(button));
    expectFreeFlags();
    return clicked;
  }
  // A target is taken exactly when an item at rest lies on it.
  void expectFreeFlags() { EXPECT_EQ(exercise_->engine().breach(), "") << symbol_; }
  bool atHome(std::size_t i) {
    const book::DragItem& it = exercise_->engine().item(i);
    platform::Clip* c = itemClip(i);
    return c && c->x() == it.xPos && c->y() == it.yPos && !it.dropObj;
  }
  // The trace lines of this exercise's checks so far.
  int checkTraces() {
    int n = 0;
    for (const std::string& line : book().traces()) {
      if (line.rfind("check: LineMatchExercise " + symbol_ + " ", 0) == 0) ++n;
    }
    return n;
  }
  bool channelStopped(platform::Channel channel) {
    for (const auto& entry : sound().log()) {
      if (entry.kind == platform::RecordingAudioBackend::Kind::Stop && entry.channel == channel.id)
        return true;
    }
    return false;
  }
  static platform::Color rgbColor(unsigned hex, double a) { return platform::Color::fromRgb(hex, a); }

  // The screen drawn headless, w by h pixels.
  platform::SurfacePtr picture(int w, int h) {
    platform::SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    platform::CairoRenderer renderer([](const std::string&) {});
    renderer.draw(book().runtime(), s.get());
    cairo_surface_flush(s.get());
    return s;
  }
  // The colour of the stage pixel at p in a picture of the stage at its own size, as 0xRRGGBB.
  unsigned pixel(cairo_surface_t* s, platform::Point p) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + stride * static_cast<int>(p.y));
    return row[static_cast<int>(p.x)] & 0xffffff;
  }
  // Compares a box of the screen, drawn at the stage's size, with tests/data/render/<name>.png
  // (BOOK_UPDATE_REFERENCES=1 rewrites it). Only the box is compared, so that the art around it may change.
  void expectPicture(const std::string& name, platform::Rect box) {
    platform::SurfacePtr screen = picture(1280, 800);
    const int w = static_cast<int>(box.w), h = static_cast<int>(box.h);
    platform::SurfacePtr actual(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    {
      platform::ContextPtr cr(cairo_create(actual.get()));
      cairo_set_source_surface(cr.get(), screen.get(), -box.x, -box.y);
      cairo_paint(cr.get());
    }
    cairo_surface_flush(actual.get());
    const std::string file = std::string(BOOK_TEST_DATA) + "/render/" + name + ".png";
    if (const char* update = std::getenv("BOOK_UPDATE_REFERENCES"); update && std::string(update) == "1") {
      ASSERT_EQ(cairo_surface_write_to_png(actual.get(), file.c_str()), CAIRO_STATUS_SUCCESS);
      return;
    }
    platform::SurfacePtr ref(cairo_image_surface_create_from_png(file.c_str()));
    ASSERT_EQ(cairo_surface_status(ref.get()), CAIRO_STATUS_SUCCESS) << "no reference " << file;
    ASSERT_EQ(cairo_image_surface_get_width(ref.get()), w);
    ASSERT_EQ(cairo_image_surface_get_height(ref.get()), h);
    long differing = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned a = pixel(actual.get(), {double(x), double(y)}),
                 b = pixel(ref.get(), {double(x), double(y)});
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24) {
            ++differing;
            break;
          }
        }
      }
    }
    if (differing > w * h / 2000) {
      std::string out = ::testing::TempDir() + name + ".actual.png";
      cairo_surface_write_to_png(actual.get(), out.c_str());
      ADD_FAILURE() << name << ": " << differing << " pixels differ; the drawing is in " << out;
    }
  }

  platform::Clip* clip_ = nullptr;
  book::LineMatchExercise* exercise_ = nullptr;
  std::string symbol_;
  std::vector<std::string> startPlays_;
  platform::Point pointer_;
};
