#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/artwork.h"

// Building blocks of the stand-in artwork: plainly drawn but legible symbols with every named child that
// the components expect. Instance names stay the names of the items; what is drawn is what a pupil reads.
namespace standin {

using platform::Color;
using platform::Library;
using platform::Placement;
using platform::SymbolDef;

Color rgb(unsigned hex, double alpha = 1);

// Adds items to one symbol of the library. Every item stands on frames [first, last]; 0 for `last`
// means the symbol's last frame.
class SymbolBuilder {
 public:
  // Makes the symbol (or replaces an existing one of that name) with `frames` frames.
  SymbolBuilder(Library& library, std::string name, int frames = 1);
  // Adds to a symbol that exists already (others' symbols: e.g. pages placed on a pager's frames).
  static SymbolBuilder extend(Library& library, std::string_view name);

  SymbolBuilder& label(int frame, std::string label);
  SymbolBuilder& stopOn(int frame);
  SymbolBuilder& stopOnAll();

  // Items; each returns the placement so that a caller can adjust it (keys, visibility).
  Placement& rect(double x, double y, double w, double h, Color fill, int first = 1, int last = 0,
                  std::string name = {});
  Placement& frameRect(double x, double y, double w, double h, Color stroke, double width, int first = 1,
                       int last = 0, std::string name = {});
  Placement& roundRect(double x, double y, double w, double h, double radius, Color fill, int first = 1,
                       int last = 0, std::string name = {});
  Placement& ellipse(double x, double y, double w, double h, Color fill, int first = 1, int last = 0,
                     std::string name = {});
  Placement& polygon(std::vector<platform::Point> points, Color fill, int first = 1, int last = 0);
  Placement& line(std::vector<platform::Point> points, Color stroke, double width, int first = 1,
                  int last = 0);
  // A static text in a box whose top left corner is at (x, y).
  Placement& text(std::string text, double x, double y, double w, double h, double size = 16,
                  Color color = rgb(0x202020), int first = 1, int last = 0, std::string name = {},
                  platform::TextDef::Align align = platform::TextDef::Align::Left);
  // Words wrapped into lines no wider than `w`, each line a text item `lineHeight` below the one before,
  // so that the artwork sets the spacing between lines. Returns the height the lines take.
  double wrapped(const std::string& text, double x, double y, double w, double size, double lineHeight,
                 Color color = rgb(0x202020), int first = 1, int last = 0);
  // A text field the code writes to (or the pupil types into, with `input`).
  Placement& field(std::string name, double x, double y, double w, double h, double size = 16, int first = 1,
                   int last = 0, bool input = false, int maxChars = 0);
  Placement& picture(std::string file, double x, double y, double w, double h, int first = 1, int last = 0);
  // An instance of another symbol.
  Placement& clip(std::string name, std::string symbol, double x, double y, int first = 1, int last = 0);

  SymbolDef& def() { return *def_; }
  int frames() const { return def_->frameCount; }

 private:
  explicit SymbolBuilder(SymbolDef& def) : def_(&def) {}
  Placement& add(Placement p, double x, double y, int first, int last);

  SymbolDef* def_;
};

// A button symbol of two looks: frame 1 resting, frame 2 lit, each showing `caption`; stops on both.
// The origin is the button's centre, so that it grows about its middle.
void makeButton(Library& library, const std::string& symbol, const std::string& caption, double w, double h,
                Color rest = rgb(0x3b7dd8), Color lit = rgb(0xf0a020));

// The lines that `text` wraps into at a font size, no line wider than `w` by a safe estimate of the
// font's widest average letter; a word longer than a line stands alone.
std::vector<std::string> wrapWords(const std::string& text, double w, double size);

// A speaker drawn as shapes in a `size` x `size` square whose top left corner is at (x, y): the mark of
// everything that reads aloud when clicked.
void speakerIcon(SymbolBuilder& b, double x, double y, double size, Color color, int first = 1, int last = 0);

// The look of a control that reads its words aloud: frame 1 at rest, frame 2 lit, a speaker on a round
// badge and the words beside it, all inside the clip, so that a click anywhere on it (the words too)
// reaches the control. Origin at the top left corner; stops on both frames.
struct SpokenLook {
  Color plate, border, badge;           // at rest
  Color litPlate, litBorder, litBadge;  // lit
};
extern const SpokenLook kReadLook;
extern const SpokenLook kParagraphLook;
// The height a spoken control needs for `text` in a box `w` wide at `size`.
double spokenHeight(const std::string& text, double w, double size);
void makeSpokenControl(Library& library, const std::string& symbol, const std::string& text, double w,
                       double h, double size, const SpokenLook& look);

// The sounds that the stand-in book can ask for, each with the words that stand in for it. A text of
// the form "tone:<hz>:<ms>" makes a tone instead of speech.
class SoundList {
 public:
  void add(std::string path, std::string text);
  const std::map<std::string, std::string>& entries() const { return entries_; }
  // Lines "path<TAB>text".
  std::string tsv() const;

 private:
  std::map<std::string, std::string> entries_;
};

// The whole stand-in: every area adds its symbols and sounds, in this order (later areas place their
// items on the symbols of earlier ones).
void addShellArt(Library& library, SoundList& sounds);
void addNavigationArt(Library& library, SoundList& sounds);
void addPageArt(Library& library, SoundList& sounds);
// The exercises, each put on its page (standin/exercise_pages.h).
void addChoiceExerciseArt(Library& library, SoundList& sounds);
void addDragExerciseArt(Library& library, SoundList& sounds);
void addLineExerciseArt(Library& library, SoundList& sounds);

// The complete stand-in library (stage, root and every area) and its sound list.
Library makeStandinLibrary(SoundList& sounds);

}  // namespace standin
