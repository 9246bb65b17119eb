#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page_table.h"
#include "platform/display.h"
#include "shell/narration.h"

namespace book {

// The run of digits between the stem and the control number of a narration file: the frame numbers
// that the key form names, in decimal without leading zeros and without separator (outer 1 and holder
// 12 give "112", as do outer 11 and holder 2).
std::string narrationKey(KeyForm form, int outerFrame, int holderFrame);
// folder + stem + key + control number + ".mp3".
std::string narrationFile(std::string_view folder, std::string_view stem, std::string_view key, int control);

// A lesson page that reads its texts aloud: a click on a read button (read<i>) or a paragraph (par<i>)
// stops every sound, highlights the control (and shows the paragraph's box<i>) and streams the file
// named from the page's folder, the stem, the key made from the current frames of the clip that holds
// the page and of the clip that holds that one, and the control's number.
class NarratedPage : public platform::Component {
 public:
  NarratedPage(platform::Clip& clip, const PageRow& row);

  const PageRow& row() const { return row_; }
  int voicesNum() const { return voicesNum_; }
  int parNum() const { return parNum_; }
  // The control clicked last and its number (0 before the first click).
  platform::Clip* currentClicked() const { return currentClicked_.get(); }
  // The page's current narration and its channel.
  const platform::Sound& mySound() const { return narration_.sound(); }
  platform::Channel myChannel() const { return narration_.channel(); }

  // The frames the page reads at a click: of its holder and of its holder's holder; none where the page
  // stands in no such clip.
  std::optional<int> holderFrame() const;
  std::optional<int> outerFrame() const;

 private:
  void start();
  // Wires the read buttons, then (unless the page is built with read buttons only) the paragraphs.
  void init();
  void init0();
  void navegatevoices(const platform::PointerInfo& e);
  void navegatevoices0(const platform::PointerInfo& e);
  void loadSound();
  void loadSound0();
  // The clicked control and its number become current; false when the target is no such control.
  bool takeClicked(const platform::PointerInfo& e, std::string_view prefix);
  void resetReadButtons();
  void resetParagraphs();
  void play(std::string_view stem);

  const PageRow& row_;
  int voicesNum_ = 0;
  int parNum_ = 0;
  unsigned currentClickedNum_ = 0;
  platform::Weak<platform::Clip> currentClicked_;
  NarrationChannel narration_;
  std::vector<platform::Weak<platform::Clip>> reads_;
  std::vector<platform::Weak<platform::Clip>> pars_;
  std::vector<platform::Weak<platform::Item>> boxes_;
};

}  // namespace book
