/*
 * Drives a runtime by hand: ticks advance its clock, and paths of item names are turned into stage
 * points to which pointer events are sent. Scripted moves, presses and clicks by path go through
 * reach, which finds the item and asks pointOn for a point whose target is that item or something
 * inside it, so a covered item fails instead of being pressed regardless. Such failures join the
 * trace list that the runtime and the audio also write to.
 */
#include "platform/headless.h"

#include <charconv>
#include <cmath>

namespace platform {

Headless::Headless(std::shared_ptr<const Library> library, const ComponentRegistry& registry,
                   std::string contentRoot) {
  // The sink keeps a pointer to this object, so the object must stay in place as long as the audio
  // or the runtime can trace.
  TraceSink sink = [this](const std::string& line) { traces_.push_back(line); };
  sound_.setContentRoot(contentRoot);
  audio_ = std::make_unique<Audio>(sound_, std::move(contentRoot), sink);
  runtime_ = std::make_unique<Runtime>(std::move(library), registry, *audio_, host_, sink);
}

Headless::~Headless() {
  // The runtime goes first, while the audio, host and trace list it was given still exist.
  runtime_.reset();
}

void Headless::step(int ticks) {
  for (int i = 0; i < ticks; ++i)
    runtime_->tick();
}

void Headless::stepMs(double ms) {
  // The slack absorbs rounding in the clock: for 100 ms, ticks adding up to 99.9999999 are enough,
  // where a bare comparison would run one more.
  double until = runtime_->nowMs() + ms - 1e-6;
  while (runtime_->nowMs() < until)
    runtime_->tick();
}

bool Headless::traced(std::string_view fragment) const {
  for (const std::string& t : traces_) {
    if (t.find(fragment) != std::string::npos) return true;
  }
  return false;
}

Item* Headless::find(std::string_view path) const {
  // An empty path skips the loop and gives the root.
  Item* at = runtime_->root();
  while (at && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (at->kind() != Item::Kind::Clip) return nullptr;
    auto* clip = static_cast<Clip*>(at);
    if (!step.empty() && step[0] == '#') {
      // A malformed index names no child (std::stoul would throw out of the test).
      std::size_t index = 0;
      // The number must fill the whole step: "#3" gives index 3, while "#", "#-1" and "#3x" give
      // null.
      auto [end, error] = std::from_chars(step.data() + 1, step.data() + step.size(), index);
      if (error != std::errc() || end != step.data() + step.size() || step.size() == 1) return nullptr;
      at = clip->childAt(index);
    } else {
      at = clip->childByName(step);
    }
  }
  return at;
}

Clip* Headless::clip(std::string_view path) const {
  Item* i = find(path);
  return i && i->kind() == Item::Kind::Clip ? static_cast<Clip*>(i) : nullptr;
}

TextItem* Headless::text(std::string_view path) const {
  Item* i = find(path);
  return i && i->kind() == Item::Kind::Text ? static_cast<TextItem*>(i) : nullptr;
}

Point Headless::centre(const Item& item) const {
  Rect r = item.boundsIn(nullptr);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

std::optional<Point> Headless::pointOn(const Item& item) const {
  Rect r = item.boundsIn(nullptr);
  if (r.empty()) return std::nullopt;
  auto reaches = [&](Point p) {
    // The target may be a descendant, so its parents are climbed until the item itself turns up.
    for (Item* t = runtime_->targetAt(p); t; t = t->parent()) {
      if (t == &item) return true;
    }
    return false;
  };
  Point c = centre(item);
  if (reaches(c)) return c;
  // When the centre is covered, an 11 by 11 grid inside the bounds is tried row by row; for x 0
  // and width 120 it tests 10, 20, up to 110. A reachable spot between grid points is missed.
  constexpr int kSteps = 12;
  for (int j = 1; j < kSteps; ++j) {
    for (int i = 1; i < kSteps; ++i) {
      Point p{r.x + r.w * i / kSteps, r.y + r.h * j / kSteps};
      if (reaches(p)) return p;
    }
  }
  return std::nullopt;
}

bool Headless::reach(std::string_view path, Point& at) {
  Item* item = find(path);
  if (!item) {
    traces_.push_back("headless: no item " + std::string(path));
    return false;
  }
  std::optional<Point> p = pointOn(*item);
  if (!p) {
    traces_.push_back("headless: the pointer cannot reach " + std::string(path));
    return false;
  }
  at = *p;
  return true;
}

bool Headless::moveTo(std::string_view path) {
  Point p;
  if (!reach(path, p)) return false;
  runtime_->pointerMove(p);
  return true;
}

bool Headless::press(std::string_view path) {
  Point p;
  if (!reach(path, p)) return false;
  runtime_->pointerDown(p);
  return true;
}

bool Headless::release() {
  // The release happens wherever the pointer is now, so press, moveTo and release together make a
  // drag.
  runtime_->pointerUp(runtime_->pointer());
  return true;
}

void Headless::key(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete}, {"Left", Key::Left}, {"Right", Key::Right},
      {"Home", Key::Home},           {"End", Key::End},       {"Tab", Key::Tab},   {"Enter", Key::Enter}};
  Key key = Key::Other;
  for (const auto& [n, k] : kKeys) {
    if (n == name) key = k;
  }
  runtime_->keyDown(key);
}

bool Headless::click(std::string_view path) {
  Point p;
  if (!reach(path, p)) return false;
  // Both events use the point found before the press, even if the press handler moves or covers
  // the item.
  runtime_->pointerDown(p);
  runtime_->pointerUp(p);
  return true;
}

}  // namespace platform
