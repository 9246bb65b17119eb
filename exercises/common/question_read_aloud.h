#pragma once

#include <string>

#include "platform/display.h"
#include "shell/narration.h"
#include "shell/unit_part.h"

namespace book {

// "AllUn/un1/sounds/Qus3.mp3": the unit part's sound folder, "Qus", the question's number.
std::string questionFile(const UnitPart& unitPart, int number);

// The button `read0` that speaks an exercise's question. It belongs to the exercise: the exercise holds
// it as a member and shares its sound (`mySound`, `myChannel`), which the choice exercises stop at Check
// and Again and the line-matching exercises use for their start sound.
class QuestionReadAloud {
 public:
  QuestionReadAloud(platform::Audio& audio, std::string file);

  // At the exercise's start-up: an empty channel, then `read0` armed for the exercise's whole life.
  void init0(platform::Clip& exercise);
  // A click on read0: every sound stops, the button's animation starts again from frame 1 and the
  // question streams from its beginning.
  void navegatevoices(const platform::PointerInfo& e);
  void loadSound();
  // Stops the question, if one was started (nothing otherwise).
  void stop() { narration_.stop(); }

  const std::string& file() const { return file_; }
  unsigned voicesNum() const { return voicesNum_; }
  platform::Clip* currentClicked() const { return currentClicked_.get(); }
  platform::Clip* read0() const { return read0_.get(); }
  const platform::Sound& mySound() const { return narration_.sound(); }
  platform::Channel myChannel() const { return narration_.channel(); }
  // The exercise's own sound channel: a start sound played through it is stopped like a question.
  NarrationChannel& channel() { return narration_; }

 private:
  platform::Audio& audio_;
  std::string file_;
  unsigned voicesNum_ = 0;
  platform::Weak<platform::Clip> read0_;
  platform::Weak<platform::Clip> currentClicked_;
  NarrationChannel narration_;
};

}  // namespace book
