#pragma once

#include "platform/display.h"
#include "shell/narration.h"

namespace book {

// The main screen: full screen, the intro on frame 1, the book on frame 2, the exit button on both, and
// the exit dialog made once from `Exit_mov` and shown on top while it is open.
//
// The dialog symbol has no component of its own: its two buttons belong to the main screen, which wires
// them when it opens the dialog. While the dialog is closed this component owns it (`Exit_mc`); while it
// is open the main screen owns it as its topmost child, and closing hands it back, so it is one and the
// same dialog at every opening.
class AppShell : public platform::Component {
 public:
  explicit AppShell(platform::Clip& clip);

  // Click on `exit_btn`: the dialog becomes the topmost child of the main screen.
  void Exit_(const platform::PointerInfo& e);
  // The hover halves of the exit, yes and no buttons.
  void over(const platform::PointerInfo& e);
  void out(const platform::PointerInfo& e);

  // The exit dialog, open or closed; null only when the artwork cannot make it.
  platform::Clip* exitDialog() const { return dialog_.get(); }
  bool dialogOpen() const;

 private:
  void start();
  void closeExit(const platform::PointerInfo& e);
  void quit(const platform::PointerInfo& e);

  bool started_ = false;
  PreparedSound mySound0;
  platform::Owned<platform::Clip> Exit_mc;  // held here while the dialog is closed
  platform::Weak<platform::Clip> dialog_;   // the dialog wherever it hangs
};

}  // namespace book
