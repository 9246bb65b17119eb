// The stand-in of the navigation: the book container, the unit menu, the unit viewer, the part menus,
// the lesson pagers and the sub-pagers, with the unit, part and page titles they speak. Which pagers,
// sub-pagers and sound files exist comes from the components' own tables.
#include <map>
#include <string>

#include "shell/lesson_pager.h"
#include "shell/sub_pager.h"
#include "shell/unit_part.h"
#include "shell/unit_viewer.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"

namespace standin {

namespace {

using platform::Keyframe;
using platform::Placing;
using platform::TextDef;

constexpr const char* kUnitTitles[] = {"Life Science", "Science and Technology", "Physical Science",
                                       "Environmental Science"};

// The artwork's side of each lesson pager: how many frames it has before its exercise pages (which may
// add more; an end page follows them) and where sections 1 and 2 begin.
struct PagerArt {
  int frames;
  int fr1, fr2;
};
const std::map<std::string, PagerArt, std::less<>> kPagerArt = {
    {"Unit1_A", {18, 8, 13}}, {"Unit1_B", {10, 3, 7}},  {"Unit2_A", {14, 5, 10}},
    {"Unit3_A", {10, 4, 7}},  {"Unit3_B", {14, 6, 10}}, {"Unit4_A", {13, 5, 9}},
};

// The frame of its lesson pager on which each sub-pager stands.
const std::map<std::string, int, std::less<>> kSubPagerFrame = {
    {"Symbol3copy4_39", 4},        {"Symbol3copy4_41", 3},        {"Symbol4copy6copy4_207", 5},
    {"Symbol4copy6copy17_446", 8}, {"Symbol4copy6copy10_128", 5},
};

// Part buttons are the same size in the middle of frame 1 and as tabs in the top strip: the hover sets
// their scale, so the frames may only move them.
constexpr double kPartW = 180, kPartH = 54;
constexpr double kTabY = 30;
constexpr double kTabX[] = {800, 990};

Placing at(double x, double y) {
  Placing p;
  p.x = x;
  p.y = y;
  return p;
}

Color kInk = rgb(0x202020);
Color kLit = rgb(0xf0a020);
// The top strip of the unit viewer: the title bar and the part menu's strip are one colour, so that they
// read as one bar.
Color kStrip = rgb(0x2c3e66);

std::string partLetter(int part) {
  return part == 0 ? "A" : "B";
}

// A page title as the screen shows it; its narration says the same words with commas between them.
std::string pageTitle(const book::LessonPagerRow& row, int frame) {
  return "Unit " + std::to_string(row.part.unit) + " \xc2\xb7 " + kUnitTitles[row.part.unit - 1] +
         " \xc2\xb7 page " + std::to_string(frame - 1);
}
std::string spoken(std::string shown) {
  const std::string dot = " \xc2\xb7 ";
  for (std::size_t at; (at = shown.find(dot)) != std::string::npos;)
    shown.replace(at, dot.size(), ", ");
  return shown + ".";
}

// A unit button: "Unit N" over the unit's title, resting and lit looks, origin at the centre.
void addUnitButton(Library& library, int unit, Color rest) {
  const double w = 420, h = 150;
  SymbolBuilder b(library, "UnitButton" + std::to_string(unit), 2);
  b.stopOnAll();
  b.roundRect(-w / 2, -h / 2, w, h, 24, rest, 1, 1);
  b.roundRect(-w / 2, -h / 2, w, h, 24, kLit, 2, 2);
  Placement& number = b.text("Unit " + std::to_string(unit), -w / 2, -48, w, 44, 34, rgb(0xffffff), 1, 0, {},
                             TextDef::Align::Center);
  number.text->bold = true;
  b.text(kUnitTitles[unit - 1], -w / 2, 8, w, 34, 24, rgb(0xffffff), 1, 0, {}, TextDef::Align::Center);
}

void addUnitMenu(Library& library) {
  const unsigned colours[] = {0x3f9b4f, 0x3b7dd8, 0x8e5cc4, 0x2a9d8f};
  for (int unit = 1; unit <= 4; ++unit)
    addUnitButton(library, unit, rgb(colours[unit - 1]));

  SymbolBuilder b(library, "Pellory1Vk44_8", 1);
  b.rect(0, 0, 1280, 800, rgb(0xf4f1e8));
  Placement& heading = b.text("Choose a unit", 0, 120, 1280, 56, 44, kInk, 1, 0, {}, TextDef::Align::Center);
  heading.text->bold = true;
  // The rows leave free the band where the exit dialog shows its answers (y 442..498), so that closing
  // the dialog does not leave the pointer over a unit button.
  const double xs[] = {410, 870}, ys[] = {300, 600};
  for (int i = 0; i < 4; ++i) {
    b.clip("btn" + std::to_string(i), "UnitButton" + std::to_string(i + 1), xs[i % 2], ys[i / 2]);
  }
}

// The viewer draws only its title bar and home button: its part menu lies beneath them and draws the
// page behind everything, which is what covers the unit buttons.
void addViewer(Library& library) {
  SymbolBuilder bar(library, "UnitTitleBar", 1);
  bar.stopOnAll();
  bar.rect(0, 0, 700, 60, kStrip);
  Placement& unit = bar.text("Unit", 20, 12, 70, 36, 26, rgb(0xffffff));
  unit.text->bold = true;
  Placement& number = bar.field("numMainTitle", 88, 12, 44, 36, 26);
  number.text->color = rgb(0xffffff);
  number.text->bold = true;
  Placement& title = bar.field("mainTitle", 140, 12, 540, 36, 26);
  title.text->color = rgb(0xffffff);

  makeButton(library, "HomeButton", "Home", 96, 44, rgb(0x2e9e5b), kLit);

  SymbolBuilder b(library, "Book_data0", 1);
  b.clip("titel", "UnitTitleBar", 0, 0);
  // Clear of the exit plate at the top right corner.
  b.clip("home_btn", "HomeButton", 1148, 30);
}

// An item the book gives no behaviour: it draws nothing, so that nothing invites a click.
void addPlainItem(Library& library, const std::string& symbol) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
}

void addPartMenus(Library& library) {
  makeButton(library, "PartButtonA", "Part A", kPartW, kPartH, rgb(0x3b7dd8), kLit);
  makeButton(library, "PartButtonB", "Part B", kPartW, kPartH, rgb(0x8e5cc4), kLit);
  addPlainItem(library, "ToReview");
  addPlainItem(library, "ToStudy");
  addPlainItem(library, "ToWork");

  for (const book::PartMenuRow& row : book::partMenuTable()) {
    SymbolBuilder b(library, std::string(row.symbol), row.unitNum + 1);
    b.rect(0, 0, 1280, 800, rgb(0xf7f4ec));
    b.rect(0, 0, 1280, 60, kStrip);
    Placement& heading =
        b.text("Choose a part", 0, 250, 1280, 50, 38, kInk, 1, 1, {}, TextDef::Align::Center);
    heading.text->bold = true;
    // While a part is open its tab stands on a lit plate, so that the pupil sees which part this is.
    for (int i = 0; i < row.unitNum; ++i) {
      b.roundRect(kTabX[i] - kPartW / 2 - 5, 0, kPartW + 10, 60, 10, kLit, i + 2, i + 2);
    }
    for (int i = 0; i < row.unitNum; ++i) {
      double middle = row.unitNum == 1 ? 640 : 530 + 220 * i;
      Placement& button =
          b.clip("btn" + std::to_string(i), i == 0 ? "PartButtonA" : "PartButtonB", middle, 400);
      button.keys.push_back(Keyframe{2, at(kTabX[i], kTabY)});
    }
    if (row.unit != 1) {
      b.clip("BtnToRev", "ToReview", 500, 640, 1, 1);
      b.clip("BtnToStu", "ToStudy", 640, 640, 1, 1);
      b.clip("BtnToWork", "ToWork", 780, 640, 1, 1);
    }
  }
}

// An arrow of a page turner: a bright plate with a pointing triangle and its caption, origin at the
// centre. Dimmed to seven tenths, the bright fill turns a dull olive and the white a grey, which reads as
// "not now" at a glance.
void addArrow(Library& library, const std::string& symbol, bool forward, double w, double h) {
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  Placement& plate = b.roundRect(-w / 2, -h / 2, w, h, h / 2, rgb(0xffc21a));
  plate.shape->stroke = rgb(0xffffff);
  plate.shape->strokeWidth = 3;
  double tip = forward ? w / 2 - 14 : -w / 2 + 14, base = forward ? w / 2 - 36 : -w / 2 + 36;
  b.polygon({{base, -h / 2 + 12}, {tip, 0}, {base, h / 2 - 12}}, rgb(0x1d2b53));
  double textX = forward ? -w / 2 + 10 : -w / 2 + 36;
  Placement& caption = b.text(forward ? "Next" : "Back", textX, -14, w - 46, 28, 22, rgb(0x1d2b53), 1, 0, {},
                              TextDef::Align::Center);
  caption.text->bold = true;
}

// The small arrows of a sub-page: round, without words, in the sub-page's own colour, so that they are
// not taken for the arrows that turn the lesson's pages.
void addSubArrow(Library& library, const std::string& symbol, bool forward) {
  constexpr double d = 40;
  SymbolBuilder b(library, symbol, 1);
  b.stopOnAll();
  Placement& disc = b.ellipse(-d / 2, -d / 2, d, d, rgb(0x38b6ff));
  disc.shape->stroke = rgb(0xffffff);
  disc.shape->strokeWidth = 2;
  double tip = forward ? 10 : -10, base = forward ? -6 : 6;
  b.polygon({{base, -10}, {tip, 0}, {base, 10}}, rgb(0xffffff));
}

// A sub-pager stands on the right half of its page: a framed sheet with its own small arrows at the
// foot, inside the frame, and the number of the sub-page between them.
constexpr double kSubW = 590, kSubH = 600, kSubFoot = 72;

void addSubPagers(Library& library) {
  addSubArrow(library, "SubPagerBack", false);
  addSubArrow(library, "SubPagerNext", true);
  for (const book::SubPagerRow& row : book::subPagerTable()) {
    constexpr int kFrames = 3;
    SymbolBuilder b(library, std::string(row.symbol), kFrames);
    Placement& sheet = b.roundRect(0, 0, kSubW, kSubH, 14, rgb(0xeef6fd));
    sheet.shape->stroke = rgb(0x6fa8dc);
    sheet.shape->strokeWidth = 3;
    b.rect(2, kSubH - kSubFoot, kSubW - 4, kSubFoot - 14, rgb(0xdcecfa));
    b.roundRect(2, kSubH - 30, kSubW - 4, 28, 12, rgb(0xdcecfa));
    for (int f = 1; f <= kFrames; ++f) {
      b.text(std::to_string(f) + " of " + std::to_string(kFrames), 160, kSubH - kSubFoot / 2 - 13,
             kSubW - 320, 28, 20, kInk, f, f, {}, TextDef::Align::Center);
    }
    b.clip("back_mc", "SubPagerBack", 44, kSubH - kSubFoot / 2);
    b.clip("next_mc", "SubPagerNext", kSubW - 44, kSubH - kSubFoot / 2);
  }
}

// Frame 1 of a pager: the unit and part and what to do.
void addCover(SymbolBuilder& b, const book::LessonPagerRow& row) {
  const int unit = row.part.unit;
  const std::string part = partLetter(row.part.part == 'a' ? 0 : 1);
  b.roundRect(240, 190, 800, 420, 28, rgb(0xe9f0fb), 1, 1);
  Placement& title = b.text("Unit " + std::to_string(unit) + " \xc2\xb7 " + kUnitTitles[unit - 1], 240, 250,
                            800, 60, 46, kInk, 1, 1, {}, TextDef::Align::Center);
  title.text->bold = true;
  b.text("Part " + part, 240, 330, 800, 50, 38, rgb(0x2f6fc8), 1, 1, {}, TextDef::Align::Center);
  b.text("Press Next to begin", 240, 440, 800, 40, 30, kInk, 1, 1, {}, TextDef::Align::Center);
  b.text("Click a speaker to hear its words.", 240, 500, 800, 34, 22, rgb(0x505a6a), 1, 1, {},
         TextDef::Align::Center);
}

// The last frame of a pager, after its exercise pages.
void addEndPage(SymbolBuilder& b, const book::LessonPagerRow& row, int frame) {
  const std::string part = partLetter(row.part.part == 'a' ? 0 : 1);
  b.roundRect(240, 190, 800, 420, 28, rgb(0xe6f5e9), frame, frame);
  Placement& title = b.text("The end of Part " + part, 240, 260, 800, 60, 46, kInk, frame, frame, {},
                            TextDef::Align::Center);
  title.text->bold = true;
  b.text("Well done!", 240, 345, 800, 50, 38, rgb(0x2e8a4f), frame, frame, {}, TextDef::Align::Center);
  b.text("Press Back to look again,", 240, 440, 800, 40, 28, kInk, frame, frame, {}, TextDef::Align::Center);
  b.text("or Home to choose another unit.", 240, 485, 800, 40, 28, kInk, frame, frame, {},
         TextDef::Align::Center);
}

bool isExerciseFrame(std::string_view pager, int frame) {
  for (const ExercisePage& page : exercisePages()) {
    if (page.pager == pager && page.frame == frame) return true;
  }
  return false;
}

void addLessonPagers(Library& library) {
  addArrow(library, "PagerBack", false, 130, 54);
  addArrow(library, "PagerNext", true, 130, 54);
  for (int k = 0; k < 3; ++k) {
    makeButton(library, "SectionButton" + std::to_string(k + 1), "Section " + std::to_string(k + 1), 120, 46,
               rgb(0x6b7a99), kLit);
  }
  for (const book::LessonPagerRow& row : book::lessonPagerTable()) {
    const PagerArt& art = kPagerArt.at(std::string(row.symbol));
    const int frames = pagerFrames(row.symbol, art.frames) + 1;
    SymbolBuilder b(library, std::string(row.symbol), frames);
    b.label(1, "fr0").label(art.fr1, "fr1").label(art.fr2, "fr2");
    b.rect(0, 60, 1280, 740, rgb(0xfffdf7));
    b.rect(0, 725, 1280, 75, rgb(0xe6e0d0));
    addCover(b, row);
    addEndPage(b, row, frames);
    for (int f = 2; f < frames; ++f) {
      // Exercise pages are laid out by their own art; the pages of reading get their title here.
      if (row.narrated(f) && !isExerciseFrame(row.symbol, f)) {
        Placement& title = b.text(pageTitle(row, f), 40, 72, 1200, 36, 26, kInk, f, f);
        title.text->bold = true;
      }
      b.text("page " + std::to_string(f - 1), 200, 748, 160, 28, 18, rgb(0x5a5444), f, f);
    }
    b.clip("back_mc", "PagerBack", 110, 762);
    b.clip("next_mc", "PagerNext", 1100, 762);
    for (int k = 0; k < 3; ++k) {
      b.clip("btn" + std::to_string(k), "SectionButton" + std::to_string(k + 1), 510 + 130 * k, 762);
    }
    for (const book::SubPagerRow& sub : book::subPagerTable()) {
      if (sub.part.lessonPager() != row.symbol) continue;
      int frame = kSubPagerFrame.at(std::string(sub.symbol));
      b.clip("sub", std::string(sub.symbol), 650, 118, frame, frame);
    }
  }
}

void addContainer(Library& library) {
  // Replaces the shell's placeholder of the same name.
  SymbolBuilder b(library, "Pellory1Vk45_7", 2);
  b.clip("index", "Pellory1Vk44_8", 0, 0, 1, 2);
  b.clip("exer", "Book_data0", 0, 0, 2, 2);
}

void addTitleSounds(SoundList& sounds) {
  for (int unit = 1; unit <= 4; ++unit) {
    sounds.add(std::string(book::kUnitTitleFolder) + "btn" + std::to_string(unit) + ".mp3",
               "Unit " + std::to_string(unit) + ". " + kUnitTitles[unit - 1]);
  }
  for (const book::PartMenuRow& row : book::partMenuTable()) {
    for (int n = 1; n <= row.unitNum; ++n)
      sounds.add(row.titleFile(n), "Part " + partLetter(n - 1));
  }
  for (const book::LessonPagerRow& row : book::lessonPagerTable()) {
    for (int f = row.firstNarrated; f <= row.lastNarrated; ++f) {
      if (row.narrated(f)) sounds.add(row.titleFile(f), spoken(pageTitle(row, f)));
    }
  }
  // The older copy of the arrow click, pitched apart from the other so that the two can be told apart.
  sounds.add(book::kOldButtonSound, "tone:520:90");
}

}  // namespace

void addNavigationArt(Library& library, SoundList& sounds) {
  addUnitMenu(library);
  addViewer(library);
  addPartMenus(library);
  addSubPagers(library);
  addLessonPagers(library);
  addContainer(library);
  addTitleSounds(sounds);
}

}  // namespace standin
