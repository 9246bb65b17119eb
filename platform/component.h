#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_tree.h"

namespace platform {

class Runtime;

// The behaviour bound to one symbol. Made when a clip of the symbol is made and destroyed with it; its
// constructor registers frame actions and must not change the tree.
class Component {
 public:
  virtual ~Component() = default;
  Clip& clip() const { return clip_; }
  Runtime& runtime() const { return clip_.runtime(); }

 protected:
  explicit Component(Clip& clip) : clip_(clip) {}

 private:
  Clip& clip_;
};

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>(Clip&)>;
  // Binds a symbol name to the component made for each of its clips; a second bind replaces the first.
  void bind(std::string symbol, Factory factory);
  const Factory* find(std::string_view symbol) const;
  std::vector<std::string> symbols() const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace platform
