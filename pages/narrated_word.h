#pragma once

#include "platform/display.h"
#include "shell/narration.h"

namespace book {

// The word button of unit 3 part B (symbol Symbol3copy_6): a press on its read0 stops every sound,
// plays read0's animation from frame 1 and speaks the word; the pointer leaving read0 puts it back on
// frame 1 while the word goes on.
class NarratedWord : public platform::Component {
 public:
  static constexpr const char* kSymbol = "Symbol3copy_6";
  // The word lies in the folder of unit 1 part A, whatever part shows the button.
  static constexpr const char* kFolder = "AllUn/un1/sounds/";

  explicit NarratedWord(platform::Clip& clip);

  int voicesNum() const { return voicesNum_; }
  platform::Clip* currentClicked() const { return currentClicked_.get(); }
  const platform::Sound& mySound() const { return narration_.sound(); }
  platform::Channel myChannel() const { return narration_.channel(); }

 private:
  void init();
  void navegatevoices(const platform::PointerInfo& e);
  void navegatevoicesOUT(const platform::PointerInfo& e);
  void loadSound();

  int voicesNum_ = 0;
  unsigned currentClickedNum_ = 0;
  platform::Weak<platform::Clip> currentClicked_;
  platform::Weak<platform::Clip> read0_;
  NarrationChannel narration_;
};

}  // namespace book
