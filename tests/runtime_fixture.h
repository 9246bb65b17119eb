// Small libraries made in code, and a fixture that runs them headless: for the runtime's own tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/runtime.h"

namespace platform::testing {

// An item of any kind standing on frames first..last at (x, y).
inline Placement placed(Placement::Kind kind, std::string name, int first, int last, double x, double y) {
  Placement p;
  p.kind = kind;
  p.name = std::move(name);
  p.firstFrame = first;
  p.lastFrame = last;
  Keyframe k;
  // The only key stands on the first frame, so the position given here is the item's only one.
  k.frame = first;
  k.placing.x = x;
  k.placing.y = y;
  p.keys = {k};
  return p;
}

inline Placement clipItem(std::string name, std::string symbol, int first, int last, double x = 0,
                          double y = 0) {
  Placement p = placed(Placement::Kind::Clip, std::move(name), first, last, x, y);
  // Only the name is stored, so the symbols of a library can be added in any order before boot().
  p.symbol = std::move(symbol);
  return p;
}

inline Placement box(double x, double y, double w, double h, int first = 1, int last = 1) {
  Placement p = placed(Placement::Kind::Shape, "", first, last, x, y);
  p.shape->kind = ShapeDef::Kind::Rect;
  p.shape->w = w;
  p.shape->h = h;
  p.shape->fill = Color{0.5, 0.5, 0.5, 1};
  return p;
}

inline SymbolDef symbol(std::string name, int frames, std::vector<Placement> items = {}) {
  SymbolDef s;
  s.name = std::move(name);
  s.frameCount = frames;
  s.placements = std::move(items);
  return s;
}

// A component whose frame actions are given by the test, with a log shared by all its instances.
class Scripted : public Component {
 public:
  using Action = std::function<void(Clip&)>;
  Scripted(Clip& clip, const std::map<int, Action>& actions, std::vector<std::string>& log)
      : Component(clip) {
    for (const auto& [frame, action] : actions) {
      // Structured bindings are copied by init-captures: clang 14 cannot capture them by name.
      clip.setFrameAction(frame, [this, frame = frame, action = action, &log] {
        log.push_back(this->clip().symbolName() + "@" + std::to_string(frame));
        if (action) action(this->clip());
      });
    }
  }
};

// A test describes its symbols with add() and script(), then calls boot(), which builds and starts
// the runtime; root() may be used only after that.
class RuntimeTest : public ::testing::Test {
 protected:
  // The key is read before the definition is moved from; a second symbol of the same name replaces
  // the first.
  void add(SymbolDef s) { library_.symbols[s.name] = std::move(s); }
  void script(const std::string& symbolName, std::map<int, Scripted::Action> actions) {
    registry_.bind(symbolName,
                   [this, actions](Clip& c) { return std::make_unique<Scripted>(c, actions, log_); });
  }
  Headless& boot(const std::string& root) {
    library_.root = root;
    library_.stageWidth = 400;
    library_.stageHeight = 300;
    library_.frameRate = 10;
    // The library is copied, so later changes to library_ reach only the next boot(), which
    // replaces this runtime.
    headless_ = std::make_unique<Headless>(std::make_shared<Library>(library_), registry_);
    headless_->start();
    return *headless_;
  }
  Clip& root() { return *headless_->runtime().root(); }

  Library library_;
  ComponentRegistry registry_;
  std::vector<std::string> log_;
  // Declared last and so destroyed first, while the log its components refer to still exists.
  std::unique_ptr<Headless> headless_;
};

}  // namespace platform::testing
