#pragma once

#include <string>

#include "platform/display.h"

namespace book {

// The publisher's name on the main screen: the whole link takes the pointer and every click opens the
// configured web address in the system's browser. Nothing else: no sound, no hover, no frame change.
class PublisherLink : public platform::Component {
 public:
  PublisherLink(platform::Clip& clip, std::string address);

  void openSite(const platform::PointerInfo& e);

 private:
  std::string address_;
};

}  // namespace book
