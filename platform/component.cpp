/*
 * Keeps one component factory per symbol name, for lookup and listing.
 */
#include "platform/component.h"

namespace platform {

void ComponentRegistry::bind(std::string symbol, Factory factory) {
  factories_[std::move(symbol)] = std::move(factory);
}

const ComponentRegistry::Factory* ComponentRegistry::find(std::string_view symbol) const {
  auto it = factories_.find(symbol);
  // Map nodes stay put, so later binds leave this pointer valid.
  return it == factories_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::symbols() const {
  std::vector<std::string> out;
  // Map order, so the names come out sorted.
  for (const auto& [name, f] : factories_)
    out.push_back(name);
  return out;
}

}  // namespace platform
