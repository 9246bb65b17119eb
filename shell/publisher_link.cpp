#include "shell/publisher_link.h"

#include "platform/runtime.h"

namespace book {

using platform::Clip;

PublisherLink::PublisherLink(Clip& clip, std::string address)
    : Component(clip), address_(std::move(address)) {
  clip.setFrameAction(1, [this] {
    Clip& link = this->clip();
    link.setHandCursor(true);
    // Its text and its drawing are one link: the pointer takes the clip as a whole.
    link.setChildrenTakePointer(false);
    link.stop();
    link.on(platform::PointerEvent::Click, this, &PublisherLink::openSite);
  });
}

void PublisherLink::openSite(const platform::PointerInfo&) {
  runtime().host().openWebAddress(address_);
}

}  // namespace book
