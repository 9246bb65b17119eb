#include "exercises/common/question_read_aloud.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

std::string questionFile(const UnitPart& unitPart, int number) {
  return unitPart.soundFolder() + "Qus" + std::to_string(number) + ".mp3";
}

QuestionReadAloud::QuestionReadAloud(platform::Audio& audio, std::string file)
    : audio_(audio), file_(std::move(file)), narration_(audio) {}

void QuestionReadAloud::init0(Clip& exercise) {
  narration_ = NarrationChannel(audio_);
  voicesNum_ = 1;
  Clip* read = exercise.requireClip("read0");
  read0_ = read ? read->weak<Clip>() : platform::Weak<Clip>();
  if (!read) return;
  // Owned by the exercise, whose member this is: the handler ends with it, also where the button
  // outlives it.
  read->on(PointerEvent::Click, this, &QuestionReadAloud::navegatevoices, exercise);
  read->setHandCursor(true);
  // The button takes every click on what it draws, so the click always reports read0 itself.
  read->setChildrenTakePointer(false);
}

void QuestionReadAloud::navegatevoices(const PointerInfo& e) {
  audio_.stopAll();
  for (unsigned i = 0; i < voicesNum_; ++i) {
    if (Clip* read = read0_.get()) read->showAndStop(1);
  }
  auto* clicked = dynamic_cast<Clip*>(e.handlerItem);
  if (clicked) {
    currentClicked_ = clicked->weak<Clip>();
    clicked->play();
  }
  loadSound();
}

void QuestionReadAloud::loadSound() {
  narration_.playOwn(file_);
}

}  // namespace book
