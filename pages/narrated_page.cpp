/*
 * Runs a narrated lesson page from its table row. Arriving at frame 1 finds and wires the child
 * clips; a click then stops all sound, identifies the control, clears the old highlights, sets the
 * new one and plays. The children are held weakly, in vectors whose index equals the number in the
 * child's name, and the paragraph code relies on that to pair a paragraph with its box. The file
 * name is built only at the click, from the row, the frames of the enclosing clips and the
 * control's number.
 */
#include "pages/narrated_page.h"

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::PointerEvent;
using platform::PointerInfo;

std::string narrationKey(KeyForm form, int outerFrame, int holderFrame) {
  switch (form) {
    case KeyForm::OuterThenHolder:
      return std::to_string(outerFrame) + std::to_string(holderFrame);
    case KeyForm::Outer:
      return std::to_string(outerFrame);
    case KeyForm::Holder:
      return std::to_string(holderFrame);
  }
  // Reached only by a value outside the enumerators; the key is then empty.
  return {};
}

// No separators are added: stem "read", key "47" and control 3 give the folder followed by
// "read473.mp3".
std::string narrationFile(std::string_view folder, std::string_view stem, std::string_view key, int control) {
  std::string out(folder);
  out += stem;
  out += key;
  out += std::to_string(control);
  out += ".mp3";
  return out;
}

NarratedPage::NarratedPage(Clip& clip, const PageRow& row)
    : Component(clip), row_(row), narration_(clip.runtime().audio()) {
  clip.setFrameAction(1, [this] { start(); });
}

// Brings the page back to its state before any click, so it must set the counts from the row
// before init() and init0() loop over them. A oneTrack page skips init0(), which leaves pars_ and
// boxes_ empty and resetParagraphs() with nothing to do.
void NarratedPage::start() {
  clip().stop();
  narration_ = NarrationChannel(runtime().audio());
  currentClicked_.reset();
  currentClickedNum_ = 0;
  voicesNum_ = row_.voicesNum;
  parNum_ = row_.parNum;
  init();
  if (!row_.oneTrack) init0();
}

namespace {

// A control takes the click as a whole, so that the click's current target is the control itself.
void wire(Clip& control) {
  control.setHandCursor(true);
  control.setChildrenTakePointer(false);
}

}  // namespace

void NarratedPage::init() {
  reads_.clear();
  for (int i = 0; i < voicesNum_; ++i) {
    Clip* read = clip().requireClip("read" + std::to_string(i));
    if (read) {
      read->on(PointerEvent::Click, this, &NarratedPage::navegatevoices);
      wire(*read);
    }
    // A missing button still takes a slot, so that read2 stays at index 2 even when read1 is
    // absent.
    reads_.push_back(read ? read->weak<Clip>() : platform::Weak<Clip>());
  }
}

void NarratedPage::init0() {
  pars_.clear();
  boxes_.clear();
  for (int i = 0; i < parNum_; ++i) {
    std::string n = std::to_string(i);
    Clip* par = clip().requireClip("par" + n);
    if (par) {
      par->on(PointerEvent::Click, this, &NarratedPage::navegatevoices0);
      wire(*par);
    }
    pars_.push_back(par ? par->weak<Clip>() : platform::Weak<Clip>());
    // Only the box's visibility is used, so any kind of item serves.
    platform::Item* box = clip().childByName("box" + n);
    if (box) {
      box->setVisible(false);
    } else {
      runtime().traceOnce("artwork: symbol \"" + clip().symbolName() + "\" has no child \"box" + n + "\"");
    }
    // Pushed once per paragraph, found or not, to keep boxes_ as long as pars_: resetParagraphs()
    // uses one index for both.
    boxes_.push_back(box ? box->weak<platform::Item>() : platform::Weak<platform::Item>());
  }
}

void NarratedPage::resetReadButtons() {
  for (const auto& read : reads_) {
    if (Clip* c = read.get()) c->showAndStop(1);
  }
}

void NarratedPage::resetParagraphs() {
  for (std::size_t i = 0; i < pars_.size(); ++i) {
    if (Clip* c = pars_[i].get()) c->showAndStop(1);
    if (platform::Item* box = boxes_[i].get()) box->setVisible(false);
  }
}

// Changes nothing when it fails, so the previous control stays current.
bool NarratedPage::takeClicked(const PointerInfo& e, std::string_view prefix) {
  auto* control = dynamic_cast<Clip*>(e.handlerItem);
  std::optional<int> k = control ? controlNumber(e, prefix) : std::nullopt;
  if (!k) return false;
  currentClicked_ = control->weak<Clip>();
  currentClickedNum_ = static_cast<unsigned>(*k);
  return true;
}

void NarratedPage::navegatevoices(const PointerInfo& e) {
  runtime().audio().stopAll();
  // By now the sound is already stopped; a click that names no control ends here and leaves the
  // highlights as they were.
  if (!takeClicked(e, "read")) return;
  resetReadButtons();
  resetParagraphs();
  // Must follow the resets, which put this control on frame 1 as well and would wipe out its
  // highlight.
  if (Clip* c = currentClicked_.get()) c->showAndStop(2);
  loadSound();
}

void NarratedPage::navegatevoices0(const PointerInfo& e) {
  runtime().audio().stopAll();
  if (!takeClicked(e, "par")) return;
  resetParagraphs();
  resetReadButtons();
  if (currentClickedNum_ < boxes_.size()) {
    if (platform::Item* box = boxes_[currentClickedNum_].get()) box->setVisible(true);
  }
  if (Clip* c = currentClicked_.get()) c->showAndStop(2);
  loadSound0();
}

void NarratedPage::loadSound() {
  play("read");
}
void NarratedPage::loadSound0() {
  play("par");
}

std::optional<int> NarratedPage::holderFrame() const {
  const Clip* holder = clip().parent();
  if (!holder) return std::nullopt;
  return holder->currentFrame();
}

std::optional<int> NarratedPage::outerFrame() const {
  const Clip* holder = clip().parent();
  const Clip* outer = holder ? holder->parent() : nullptr;
  if (!outer) return std::nullopt;
  return outer->currentFrame();
}

void NarratedPage::play(std::string_view stem) {
  // Read at the click, never kept: a page that stands on several frames of its holder names its files
  // after the frame shown now.
  std::optional<int> outer = row_.keyForm == KeyForm::Holder ? std::optional<int>(0) : outerFrame();
  // The 0 stands in for a frame that the key form ignores, so that a Holder page still plays when
  // its holder stands in no further clip.
  std::optional<int> holder = row_.keyForm == KeyForm::Outer ? std::optional<int>(0) : holderFrame();
  if (!outer || !holder) {
    narration_.stop();
    runtime().traceOnce("artwork: narrated page \"" + clip().symbolName() +
                        "\" does not stand in the clips its narration key reads; it plays nothing");
    return;
  }
  std::string key = narrationKey(row_.keyForm, *outer, *holder);
  narration_.playOwn(narrationFile(row_.folder(), stem, key, static_cast<int>(currentClickedNum_)));
}

}  // namespace book
