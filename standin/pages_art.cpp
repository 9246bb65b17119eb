// The stand-in of the narrated pages: every page of the page table with its read buttons, paragraphs
// and boxes, placed on the frames of its unit part's lesson pager, of a sub-pager or of a holder clip;
// the word button, the timed clips and the feedback panels; and a spoken file for every narration that
// a click can ask for where the pages stand.
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pages/auto_rewind_clip.h"
#include "pages/narrated_page.h"
#include "pages/narrated_word.h"
#include "pages/page_table.h"
#include "shell/feedback_panel.h"
#include "standin/builder.h"

namespace standin {

namespace {

using book::KeyForm;
using book::PageRow;
using book::UnitPart;
using platform::TextDef;

// Where a page stands.
enum class Where {
  Pager,   // directly on frames of the lesson pager: holderFrame is the page number, outerFrame the
           // part menu's frame (2 for part A, 3 for part B)
  Holder,  // inside a one-frame holder clip on frames of the lesson pager: holderFrame 1, outerFrame the
           // page number
  Sub,     // on frames of the sub-pager that stands on one pager frame: holderFrame the sub-page,
           // outerFrame the page number
};

// The part of the page area a page takes: all of it, or its left or right half (beside a sub-pager or
// a second page).
enum class Slot { Full, Left, Right };

struct PagePlace {
  const char* pageClass;
  Where where;
  int first, last;  // pager frames; for Sub, `first` is the frame that holds the sub-pager
  Slot slot = Slot::Full;
  const char* subPager = nullptr;
  int subFirst = 0, subLast = 0;
};

// Every page of the table stands exactly once. Pages keyed by outerFrame alone stand in holders (or on a
// sub-pager), so that their key is the page number; pages keyed by holderFrame alone stand directly on
// pager frames; pages keyed by both stand on pager frames (key: part menu frame and page number), on
// sub-pager frames (page number and sub-page) and, once, in a holder (page number and 1).
const std::vector<PagePlace>& placements() {
  using W = Where;
  using S = Slot;
  static const std::vector<PagePlace> kPlaces = {
      // Unit 3 part B (Unit3_B, 14 frames; sub-pager on frame 4).
      {"Symbol54copy37_15", W::Holder, 2, 3},
      {"Symbol54copy2_40", W::Pager, 4, 4, S::Left},
      {"Symbol54copy4_45", W::Sub, 4, 4, S::Full, "Symbol3copy4_39", 1, 1},
      {"Symbol54copy2_132", W::Sub, 4, 4, S::Full, "Symbol3copy4_39", 2, 3},
      {"Symbol54copy38_26", W::Holder, 5, 6},
      {"Symbol54copy41_30", W::Holder, 7, 8},
      {"Symbol54copy42_57", W::Holder, 9, 10},
      {"Twb01Orv_75", W::Holder, 11, 13},
      // Unit 3 part A (Unit3_A, 10 frames; frame 5 is not narrated).
      {"Unit3_A01_14", W::Pager, 2, 2},
      {"Symbol54copy40_324", W::Pager, 3, 3},
      {"Symbol54copy3_31", W::Pager, 4, 4},
      {"Symbol3copy6_363", W::Pager, 6, 6},
      {"Symbol54copy6_411", W::Pager, 7, 7, S::Left},
      {"Symbol54copy7_414", W::Pager, 7, 7, S::Right},
      {"Symbol340_452", W::Pager, 8, 8},
      {"Symbol54copy13_457", W::Pager, 9, 9},
      // Unit 1 part B (Unit1_B, 10 frames; sub-pager on frame 3).
      {"Symbol54copy2_42", W::Pager, 2, 2},
      {"Unit1_B01_9", W::Pager, 3, 3, S::Left},
      {"Symbol54copy4_54", W::Sub, 3, 3, S::Full, "Symbol3copy4_41", 1, 1},
      {"Symbol54copy28_64", W::Sub, 3, 3, S::Full, "Symbol3copy4_41", 2, 2},
      {"Symbol54copy31_67", W::Sub, 3, 3, S::Full, "Symbol3copy4_41", 3, 3},
      {"Symbol54copy6_72", W::Pager, 4, 4},
      {"Symbol54copy7_91", W::Pager, 5, 5},
      {"Symbol54copy12_97", W::Pager, 6, 6},
      {"Symbol54copy13_102", W::Pager, 7, 7},
      {"Symbol54copy17_115", W::Pager, 8, 8},
      {"Symbol54copy18_126", W::Pager, 9, 9, S::Left},
      {"Symbol54copy24_162", W::Pager, 9, 9, S::Right},
      // Unit 1 part A (Unit1_A, 18 frames; sub-pagers on frames 5 and 8).
      {"Unit1_A01_9", W::Holder, 2, 2},
      {"Symbol4copy6copy19_22", W::Pager, 3, 3},
      {"Symbol54copy2_57", W::Pager, 4, 4},
      {"Symbol54copy4_78", W::Pager, 5, 5, S::Left},
      {"Symbol54copy28_147", W::Sub, 5, 5, S::Full, "Symbol4copy6copy4_207", 1, 3},
      {"Symbol54copy_104", W::Pager, 6, 6},
      {"Symbol54copy6_152", W::Pager, 7, 7},
      {"Symbol54copy7_180", W::Pager, 8, 8, S::Left},
      {"Symbol54copy31_149", W::Sub, 8, 8, S::Full, "Symbol4copy6copy17_446", 1, 2},
      {"Symbol54copy_309", W::Sub, 8, 8, S::Full, "Symbol4copy6copy17_446", 3, 3},
      {"Symbol54copy8_191", W::Pager, 9, 9},
      {"Symbol54copy33_447", W::Pager, 10, 10},
      {"Symbol54copy39_318", W::Holder, 11, 12},
      {"Symbol54copy26_387", W::Holder, 13, 14},
      {"Symbol54copy29_394", W::Holder, 15, 16},
      {"Symbol54copy30_403", W::Holder, 17, 17},
      // Unit 2 part A (Unit2_A, 14 frames).
      {"Unit2_A01_14", W::Pager, 2, 2},
      {"Symbol54copy37_72", W::Pager, 3, 3},
      {"Symbol54copy2_25", W::Holder, 4, 4},
      {"Symbol54copy38_75", W::Pager, 5, 5},
      {"Symbol54copy39_81", W::Pager, 6, 6},
      {"Symbol54copy29_88", W::Holder, 7, 7},
      {"Symbol54copy28_104", W::Pager, 8, 8},
      {"Symbol54copy40_127", W::Holder, 9, 9},
      {"Symbol54copy30_172", W::Holder, 10, 10},
      {"Symbol54copy12_186", W::Pager, 11, 11, S::Left},
      {"Symbol4copy6copy15_245", W::Pager, 11, 11, S::Right},
      {"Symbol54copy13_191", W::Pager, 12, 12},
      {"Symbol54copy18_207", W::Pager, 13, 13, S::Left},
      {"Symbol54copy34_230", W::Pager, 13, 13, S::Right},
      // Unit 4 part A (Unit4_A, 13 frames; frame 3 is not narrated; sub-pager on frame 5).
      {"Unit4_A02_10", W::Pager, 2, 2},
      {"Symbol54copy5_20", W::Holder, 4, 4},
      {"Symbol54copy7_26", W::Holder, 5, 5, S::Left},
      {"Symbol54copy10_64", W::Sub, 5, 5, S::Full, "Symbol4copy6copy10_128", 1, 3},
      {"Symbol54copy8_33", W::Holder, 6, 7},
      {"Symbol54copy48_93", W::Holder, 8, 9},
      {"Symbol54copy49_100", W::Holder, 10, 10},
      {"Symbol54copy51_118", W::Holder, 11, 12},
  };
  return kPlaces;
}

// Read buttons that are timed clips: they come back to their resting look by themselves.
const std::map<std::pair<std::string, int>, std::string>& timedReadButtons() {
  static const std::map<std::pair<std::string, int>, std::string> kTimed = {
      {{"Symbol54copy2_57", 1}, "Symbol25_69"},
      {{"Twb01Orv_75", 0}, "Unit3_B03_16"},
      {{"Twb01Orv_75", 1}, "Symbol3_17"},
  };
  return kTimed;
}

// The page that shows the word button.
constexpr const char* kWordPage = "Symbol54copy41_30";

// The page area of a pager frame (from the fixed layout), the halves beside a sub-pager, and the
// content box of a sub-pager.
struct Box {
  double x, y, w, h;
};
constexpr Box kFullBox{40, 80, 1200, 640};
constexpr Box kLeftBox{40, 80, 590, 640};
constexpr Box kRightBox{650, 80, 590, 640};
constexpr Box kSubBox{0, 0, 560, 480};

Box boxOf(const PagePlace& place) {
  if (place.where == Where::Sub) return kSubBox;
  switch (place.slot) {
    case Slot::Full:
      return kFullBox;
    case Slot::Left:
      return kLeftBox;
    case Slot::Right:
      return kRightBox;
  }
  return kFullBox;
}

std::string unitPartText(const UnitPart& up) {
  return "Unit " + std::to_string(up.unit) + " part " + static_cast<char>(up.part - 'a' + 'A');
}

std::string keyFormText(KeyForm form) {
  switch (form) {
    case KeyForm::OuterThenHolder:
      return "outerFrame then holderFrame";
    case KeyForm::Outer:
      return "outerFrame";
    case KeyForm::Holder:
      return "holderFrame";
  }
  return {};
}

std::string readSymbol(int i) {
  return "PageRead" + std::to_string(i);
}

int maxReadButtons() {
  int most = 0;
  for (const PageRow& row : book::pageTable())
    most = std::max(most, row.voicesNum);
  return most;
}

// Read buttons of two looks (resting, lit), the timed clips used as read buttons, and the word button.
void addControls(Library& library) {
  for (int i = 0; i < maxReadButtons(); ++i) {
    makeButton(library, readSymbol(i), "read" + std::to_string(i), 72, 28, rgb(0x3b7dd8), rgb(0xf0a020));
  }
  const std::map<std::string, std::string> timedCaptions = {{"Symbol25_69", "read1 \xc2\xb7 10 s"},
                                                            {"Unit3_B03_16", "read0 \xc2\xb7 8 s"},
                                                            {"Symbol3_17", "read1 \xc2\xb7 2 s"}};
  for (const book::AutoRewindRow& row : book::autoRewindTable()) {
    makeButton(library, row.symbol, timedCaptions.at(row.symbol), 100, 28, rgb(0x6a4fb8), rgb(0xe0402a));
  }

  // The word's button: frame 1 at rest, frames 2 to 12 an animation that ends back on frame 1.
  constexpr int kWordFrames = 12;
  SymbolBuilder read0(library, "WordButtonRead0", kWordFrames);
  read0.stopOn(1);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0x2e9e5b), 1, 1);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0xf0a020), 2, 5);
  read0.roundRect(-6, -4, 232, 64, 16, rgb(0xf6c945), 6, 9);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0xe0602a), 10, kWordFrames);
  read0.text("magnet", 0, 14, 220, 30, 22, rgb(0xffffff), 1, 1, {}, TextDef::Align::Center);
  read0.text("magnet!", 0, 14, 220, 30, 24, rgb(0x202020), 2, kWordFrames, {}, TextDef::Align::Center);

  SymbolBuilder word(library, book::NarratedWord::kSymbol, 1);
  word.stopOnAll();
  word.text("Word button (press it): read0", 0, 0, 260, 20, 13, rgb(0x505050));
  word.clip("read0", "WordButtonRead0", 0, 24);
}

// One page symbol of the size of its place: a heading, the read buttons each with a few lines of text
// beside it, and the paragraphs with their boxes (each box drawn beneath its paragraph and a little
// larger, so that a shown box frames the paragraph without covering it).
void addPageSymbol(Library& library, const PageRow& row, Box box) {
  SymbolBuilder b(library, row.pageClass, 1);
  b.stopOnAll();
  const double w = box.w, h = box.h;
  b.roundRect(0, 0, w, h, 12, rgb(0xfffdf7));
  b.frameRect(0, 0, w, h, rgb(0xc8bfa4), 1.5);
  b.text(std::string(row.pageClass) + "  \xc2\xb7  " + unitPartText(row.unitPart) + "  \xc2\xb7  key " +
             keyFormText(row.keyForm),
         12, 6, w - 24, 18, 12, rgb(0x807860));

  const double top = 32, bottom = h - 12, left = 12, right = w - 12;
  const bool both = row.voicesNum > 0 && row.parNum > 0;
  const double split = both ? left + (right - left) * 0.5 : (row.voicesNum > 0 ? right : left);

  // Read buttons in one or two columns.
  if (row.voicesNum > 0) {
    double areaW = split - left;
    int cols = row.voicesNum > 7 && areaW >= 540 ? 2 : 1;
    int rows = (row.voicesNum + cols - 1) / cols;
    double rowH = std::min(64.0, (bottom - top) / rows);
    double colW = areaW / cols;
    for (int i = 0; i < row.voicesNum; ++i) {
      int col = i / rows, r = i % rows;
      double x = left + col * colW, y = top + r * rowH;
      auto timed = timedReadButtons().find({row.pageClass, i});
      bool isTimed = timed != timedReadButtons().end();
      double bw = isTimed ? 100 : 72;
      b.clip("read" + std::to_string(i), isTimed ? timed->second : readSymbol(i), x + bw / 2, y + 16);
      b.text("Read button " + std::to_string(i) + " (" + unitPartText(row.unitPart) +
                 "): stand-in lines of text that this button reads aloud when it is clicked." +
                 (isTimed ? " Its highlight goes by itself after a while." : ""),
             x + bw + 8, y + 2, colW - bw - 16, rowH - 6, 12, rgb(0x303030));
    }
  }

  // Paragraphs stacked in the rest of the page.
  if (row.parNum > 0) {
    double px = (row.voicesNum > 0 ? split : left) + 10, pw = right - px - 6;
    double gap = 16;
    double ph = std::min(170.0, (bottom - top - 6 - gap * (row.parNum - 1)) / row.parNum);
    for (int i = 0; i < row.parNum; ++i) {
      std::string n = std::to_string(i);
      double y = top + 6 + i * (ph + gap);
      std::string parSymbol = std::string(row.pageClass) + "_par" + n;
      std::string boxSymbol = std::string(row.pageClass) + "_box" + n;

      SymbolBuilder boxArt(library, boxSymbol, 1);
      boxArt.stopOnAll();
      boxArt.frameRect(0, 0, pw + 12, ph + 12, rgb(0xe8731a), 3);

      SymbolBuilder par(library, parSymbol, 2);
      par.stopOnAll();
      par.roundRect(0, 0, pw, ph, 8, rgb(0xf3eedd), 1, 1);
      par.roundRect(0, 0, pw, ph, 8, rgb(0xffe39a), 2, 2);
      Placement& label = par.text("par" + n, 8, 6, pw - 16, 18, 13, rgb(0x6a5a20));
      label.text.bold = true;
      par.text("Paragraph " + n +
                   " of this page: a block of stand-in text. A click anywhere on it reads it "
                   "aloud and frames it.",
               8, 26, pw - 16, std::max(20.0, ph - 32), 12, rgb(0x303030));

      b.clip("box" + n, boxSymbol, px - 6, y - 6);
      b.clip("par" + n, parSymbol, px, y);
    }
  }

  if (row.pageClass == std::string_view(kWordPage))
    b.clip("word", book::NarratedWord::kSymbol, w - 300, h - 110);
}

// The twelve feedback panels: a right panel of two looks (its first shown for one tick), a wrong panel
// at rest, with the wrong sound, and two further "try again" looks; each with its close button.
void addPanels(Library& library) {
  makeButton(library, "PanelExitTry", "Close", 96, 36, rgb(0x5a6478), rgb(0xf0a020));
  for (const book::PanelRow& row : book::panelTable()) {
    std::string who = unitPartText(row.unitPart);
    if (row.kind == book::PanelKind::Right) {
      SymbolBuilder b(library, row.symbol, 2);
      b.roundRect(20, 15, 340, 190, 18, rgb(0xdff3e4), 1, 1);
      b.roundRect(0, 0, 380, 220, 20, rgb(0x2e9e5b), 2, 2);
      b.text("Well done!", 0, 50, 380, 44, 34, rgb(0xffffff), 2, 2, {}, TextDef::Align::Center);
      b.text(std::string(row.symbol) + " \xc2\xb7 " + who, 0, 110, 380, 22, 14, rgb(0xe8f6ec), 2, 2, {},
             TextDef::Align::Center);
      b.clip("exitTry", "PanelExitTry", 190, 175);
    } else {
      SymbolBuilder b(library, row.symbol, 4);
      const unsigned colours[] = {0x8a94a8, 0xc0392b, 0xd35400, 0x8e44ad};
      const char* looks[] = {"Check your answers", "Not quite right", "Try again", "Try once more"};
      for (int f = 1; f <= 4; ++f) {
        b.roundRect(0, 0, 380, 220, 20, rgb(colours[f - 1]), f, f);
        b.text(looks[f - 1], 0, 50, 380, 40, 30, rgb(0xffffff), f, f, {}, TextDef::Align::Center);
      }
      b.text(std::string(row.symbol) + " \xc2\xb7 " + who, 0, 110, 380, 22, 14, rgb(0xf6e6e6), 1, 0, {},
             TextDef::Align::Center);
      b.clip("exitTry", "PanelExitTry", 190, 175);
    }
  }
}

std::string placeText(const PagePlace& place, int pagerFrame, int subFrame) {
  std::string out = "page " + std::to_string(pagerFrame);
  if (place.where == Where::Sub) out += ", sub-page " + std::to_string(subFrame);
  return out;
}

// Every narration file that a click on a control of the page can ask for, on each frame where the page
// stands, with the words that stand in for it.
void addNarrationSounds(const PageRow& row, const PagePlace& place, SoundList& sounds) {
  const int partMenuFrame = row.unitPart.part == 'b' ? 3 : 2;
  auto add = [&](int outer, int holder, int pagerFrame, int subFrame) {
    std::string key = book::narrationKey(row.keyForm, outer, holder);
    std::string where = unitPartText(row.unitPart) + ", " + placeText(place, pagerFrame, subFrame);
    auto one = [&](const char* stem, int k, const std::string& what) {
      std::string path = book::narrationFile(row.folder, stem, key, k);
      // Names that coincide are one file: the first page that asks for it gives its words.
      if (!sounds.entries().count(path))
        sounds.add(path, where + ", " + what + " " + std::to_string(k) + ".");
    };
    for (int k = 0; k < row.voicesNum; ++k)
      one("read", k, "read button");
    for (int k = 0; k < row.parNum; ++k)
      one("par", k, "paragraph");
  };
  for (int f = place.first; f <= place.last; ++f) {
    switch (place.where) {
      case Where::Pager:
        add(partMenuFrame, f, f, 0);
        break;
      case Where::Holder:
        add(f, 1, f, 0);
        break;
      case Where::Sub:
        for (int s = place.subFirst; s <= place.subLast; ++s)
          add(f, s, f, s);
        break;
    }
  }
}

}  // namespace

void addPageArt(Library& library, SoundList& sounds) {
  addControls(library);
  addPanels(library);

  std::map<std::string, const PagePlace*> placeOf;
  for (const PagePlace& place : placements()) {
    if (!book::findPage(place.pageClass) || !placeOf.emplace(place.pageClass, &place).second)
      throw std::logic_error(std::string("stand-in: page ") + place.pageClass +
                             " is unknown or placed twice");
  }

  for (const PageRow& row : book::pageTable()) {
    auto it = placeOf.find(row.pageClass);
    if (it == placeOf.end())
      throw std::logic_error(std::string("stand-in: page ") + row.pageClass + " has no place");
    const PagePlace& place = *it->second;
    Box box = boxOf(place);
    addPageSymbol(library, row, box);
    addNarrationSounds(row, place, sounds);

    std::string pager = row.unitPart.lessonPager();
    bool right = place.slot == Slot::Right;
    switch (place.where) {
      case Where::Pager:
        SymbolBuilder::extend(library, pager)
            .clip(right ? "page2" : "page", row.pageClass, box.x, box.y, place.first, place.last);
        break;
      case Where::Holder: {
        std::string holder = std::string("PageHolder_") + row.pageClass;
        SymbolBuilder h(library, holder, 1);
        h.stopOnAll();
        h.clip("page", row.pageClass, 0, 0);
        SymbolBuilder::extend(library, pager)
            .clip(right ? "holder2" : "holder", holder, box.x, box.y, place.first, place.last);
        break;
      }
      case Where::Sub:
        SymbolBuilder::extend(library, place.subPager)
            .clip("page", row.pageClass, box.x, box.y, place.subFirst, place.subLast);
        break;
    }
  }

  sounds.add("AllUn/un1/sounds/word0.mp3", "Magnet.");
}

}  // namespace standin
