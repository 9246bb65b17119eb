#include "pages/narrated_word.h"

#include "platform/runtime.h"
#include "shell/unit_part.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

NarratedWord::NarratedWord(Clip& clip) : Component(clip), narration_(clip.runtime().audio()) {
  clip.setFrameAction(1, [this] { init(); });
}

void NarratedWord::init() {
  clip().stop();
  narration_ = NarrationChannel(runtime().audio());
  voicesNum_ = 1;
  Clip* read0 = clip().requireClip("read0");
  read0_ = read0 ? read0->weak<Clip>() : platform::Weak<Clip>();
  if (!read0) return;
  read0->on(PointerEvent::Press, this, &NarratedWord::navegatevoices);
  // Leave goes to the item the pointer left; read0 takes the pointer as a whole, so that is read0.
  read0->on(PointerEvent::Leave, this, &NarratedWord::navegatevoicesOUT);
  read0->setHandCursor(true);
  read0->setChildrenTakePointer(false);
}

void NarratedWord::navegatevoices(const PointerInfo& e) {
  runtime().audio().stopAll();
  auto* pressed = dynamic_cast<Clip*>(e.handlerItem);
  std::optional<int> k = pressed ? controlNumber(e, "read") : std::nullopt;
  if (!k) return;
  currentClicked_ = pressed->weak<Clip>();
  currentClickedNum_ = static_cast<unsigned>(*k);
  if (Clip* read0 = read0_.get()) read0->showAndStop(1);
  // Played on from frame 1: the animation runs until the pointer leaves or the button's own frames
  // stop it.
  if (Clip* c = currentClicked_.get()) c->showAndPlay(1);
  loadSound();
}

void NarratedWord::navegatevoicesOUT(const PointerInfo& e) {
  if (Clip* read0 = read0_.get()) read0->showAndStop(1);
}

void NarratedWord::loadSound() {
  narration_.playOwn(std::string(kFolder) + "word" + std::to_string(currentClickedNum_) + ".mp3");
}

}  // namespace book
