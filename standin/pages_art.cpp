// The stand-in of the narrated pages: every page of the page table with its read buttons, paragraphs
// and boxes, placed on the frames of its unit part's lesson pager, of a sub-pager or of a holder clip;
// the word button, the timed clips and the feedback panels; and a spoken file for every narration that
// a click can ask for where the pages stand.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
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

// The page that shows the word button, and the room kept for it at the foot of the page.
constexpr const char* kWordPage = "Symbol54copy41_30";
constexpr double kWordRoom = 120;

// What the pages say, per unit: each read button shows and speaks one sentence, each paragraph two, taken
// in turn through the unit's pages. The same table gives the words on the screen and the words of the
// sound, so that a pupil can follow what is read.
const std::vector<const char*>& sentencesOf(int unit) {
  static const std::vector<const char*> kLife = {
      "Plants need water, light and air to grow.",
      "Roots take in water from the soil.",
      "Leaves use sunlight to make food for the plant.",
      "Seeds grow into new plants.",
      "Animals need food, water and a safe home.",
      "Some animals eat plants and some eat other animals.",
      "A frog starts its life as a tadpole in the water.",
      "Birds hatch from eggs.",
      "Fish breathe with their gills.",
      "Our heart pumps blood around the body.",
      "We breathe in air with our lungs.",
      "Bones hold up our body and keep it safe.",
      "Muscles help us move.",
      "Healthy food gives us energy.",
      "Washing our hands keeps germs away.",
      "A caterpillar turns into a butterfly.",
      "Bees carry pollen from flower to flower.",
      "Living things grow and change.",
      "Mammals feed their young with milk.",
      "Insects have six legs.",
      "Cows eat grass.",
      "A seed needs water to sprout.",
      "Trees are living things.",
      "Cats have soft fur.",
      "Ducks swim in ponds.",
      "Owls hunt at night.",
      "Plants grow toward light.",
      "Our eyes help us see.",
      "Our ears help us hear.",
      "A baby cow is a calf.",
      "Sleep helps us grow.",
  };
  static const std::vector<const char*> kTechnology = {
      "A tool helps us do a job more easily.",
      "A lever can lift a heavy load.",
      "Wheels help things roll along the ground.",
      "A ramp makes it easier to push things up.",
      "A pulley lifts things with a rope.",
      "Wood, metal and plastic are materials.",
      "Glass lets light pass through it.",
      "Metal is strong and carries heat well.",
      "Rubber stretches and bends.",
      "Engineers design things that solve problems.",
      "A computer follows the steps we give it.",
      "Batteries store energy for later.",
      "A bridge must be strong enough for its load.",
      "We test a design to see if it works.",
      "Recycling turns old things into new ones.",
      "A magnet pulls things made of iron.",
      "Telephones carry voices far away.",
      "Clocks help us measure time.",
      "We use a ruler to measure length.",
      "Good tools must be safe to use.",
      "A scale tells us how heavy things are.",
      "Screws hold things together.",
      "Paper is made from wood.",
  };
  static const std::vector<const char*> kPhysical = {
      "Everything around us is made of matter.",
      "Matter can be solid, liquid or gas.",
      "Ice melts into water when it gets warm.",
      "Water turns into steam when it boils.",
      "A push or a pull is a force.",
      "Gravity pulls things down to the ground.",
      "Friction slows moving things down.",
      "A magnet has a north pole and a south pole.",
      "Light travels in straight lines.",
      "A shadow forms where light is blocked.",
      "Sound is made when things vibrate.",
      "Loud sounds have big vibrations.",
      "Electricity flows around a closed circuit.",
      "A switch opens and closes a circuit.",
      "Heat moves from warm things to cool things.",
      "The Sun gives us light and heat.",
      "Mirrors reflect light.",
      "Heavy things need a bigger push to move.",
      "A bulb lights up when electricity flows through it.",
      "Metals let electricity pass through them.",
      "Wood floats on water.",
      "A stone sinks in water.",
      "Air takes up space.",
  };
  static const std::vector<const char*> kEnvironment = {
      "The environment is everything around us.",
      "Clean water is important for all living things.",
      "Trees give us shade and clean air.",
      "Rain fills rivers, lakes and seas.",
      "Water moves from the sea to the sky and back to the land.",
      "Clouds are made of tiny drops of water.",
      "Soil is home to worms and many small animals.",
      "We can save water by turning off the tap.",
      "Rubbish should go in the bin.",
      "Plastic in the sea can hurt animals.",
      "The wind and the Sun can make electricity.",
      "Walking and cycling keep the air clean.",
      "A habitat is the home of a plant or animal.",
      "Forests are home to many animals.",
      "The seasons change through the year.",
      "Weather can be sunny, rainy, windy or snowy.",
      "We can plant trees to help the Earth.",
      "Saving energy helps our planet.",
      "Deserts get very little rain.",
      "Every living thing depends on others.",
      "Bees need flowers.",
      "Worms make the soil rich.",
      "Rivers flow to the sea.",
  };
  static const std::vector<const char*>* kUnits[] = {&kLife, &kTechnology, &kPhysical, &kEnvironment};
  return *kUnits[unit - 1];
}

// The page area of a pager frame (below the page title, above the arrows), its halves beside a
// sub-pager or a second page, and the content box of a sub-page.
struct Box {
  double x, y, w, h;
};
constexpr Box kFullBox{40, 118, 1200, 600};
constexpr Box kLeftBox{40, 118, 590, 600};
constexpr Box kRightBox{650, 118, 590, 600};
constexpr Box kSubBox{8, 8, 574, 512};

// A page that stands on several pager frames in a row leaves room on its right for a picture of its
// own on each frame, so that turning to the next page shows a new page.
constexpr Box kBesidePictureBox{40, 118, 940, 600};
constexpr double kPictureX = 996, kPictureY = 118, kPictureW = 244, kPictureH = 600;

bool onSeveralFrames(const PagePlace& place) {
  return place.where == Where::Holder && place.last > place.first && place.slot == Slot::Full;
}

Box boxOf(const PagePlace& place) {
  if (place.where == Where::Sub) return kSubBox;
  if (onSeveralFrames(place)) return kBesidePictureBox;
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
  return "Unit " + std::to_string(up.unit) + " \xc2\xb7 Part " + static_cast<char>(up.part - 'a' + 'A');
}

// One control of a page: the files a click on it can ask for (one per frame where the page stands) and
// the words it shows and speaks.
struct Control {
  const char* stem;  // "read" or "par"
  int number;
  std::vector<std::string> files;
  std::string words;
};

// Every narration file that a click on a control of the page can ask for, on each frame where the page
// stands.
std::vector<Control> controlsOf(const PageRow& row, const PagePlace& place) {
  std::vector<Control> controls;
  for (int k = 0; k < row.voicesNum; ++k)
    controls.push_back({"read", k, {}, {}});
  for (int k = 0; k < row.parNum; ++k)
    controls.push_back({"par", k, {}, {}});
  const int partMenuFrame = row.unitPart.part == 'b' ? 3 : 2;
  auto add = [&](int outer, int holder) {
    std::string key = book::narrationKey(row.keyForm, outer, holder);
    for (Control& c : controls)
      c.files.push_back(book::narrationFile(row.folder(), c.stem, key, c.number));
  };
  for (int f = place.first; f <= place.last; ++f) {
    switch (place.where) {
      case Where::Pager:
        add(partMenuFrame, f);
        break;
      case Where::Holder:
        add(f, 1);
        break;
      case Where::Sub:
        for (int s = place.subFirst; s <= place.subLast; ++s)
          add(f, s);
        break;
    }
  }
  return controls;
}

// Gives every control its words. Controls of different pages whose names coincide ask for one file, so
// they share the words of the first of them; the others take the unit's sentences in turn.
void giveWords(std::vector<std::vector<Control>>& pages, const std::vector<const PageRow*>& rows,
               const std::vector<Box>& boxes) {
  std::map<std::string, std::string> wordsOf;  // file -> words
  std::map<int, std::size_t> next;             // unit -> next sentence
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::vector<const char*>& sentences = sentencesOf(rows[p]->unitPart.unit);
    std::size_t& n = next[rows[p]->unitPart.unit];
    // A page with little room for each of its controls takes short sentences, and its paragraphs one
    // each, so that every block is read at a size a pupil reads easily.
    const double blocks = rows[p]->voicesNum + 2.0 * rows[p]->parNum;
    const bool crowded = boxes[p].w * boxes[p].h / blocks < 45000;
    auto sentence = [&] {
      for (std::size_t tries = 0; tries < sentences.size(); ++tries) {
        std::string_view s = sentences[n++ % sentences.size()];
        if (!crowded || s.size() <= 34) return std::string(s);
      }
      throw std::logic_error("stand-in: no short sentence for a crowded page");
    };
    for (Control& c : pages[p]) {
      for (const std::string& file : c.files) {
        auto it = wordsOf.find(file);
        if (it == wordsOf.end()) continue;
        if (!c.words.empty() && c.words != it->second)
          throw std::logic_error("stand-in: " + file + " is asked for by controls of different words");
        c.words = it->second;
      }
      if (c.words.empty()) {
        c.words = sentence();
        if (c.stem == std::string_view("par") && !crowded) c.words.append(" ").append(sentence());
      }
      for (const std::string& file : c.files)
        wordsOf.emplace(file, c.words);
    }
  }
}

// Blocks of one kind laid out in a grid: how many columns, the text size, the size of every block, and
// whether every block's words fit.
struct Grid {
  int cols = 1, rows = 0;
  double size = 20;
  double blockW = 0, blockH = 0;
  bool fits = false;
  bool narrow = false;  // blocks narrower than a few words: no layout at all, whatever their height
  double room = 0;      // the height there is
  double width() const { return cols * blockW + (cols - 1) * kGap; }
  double height() const { return rows * blockH + (rows - 1) * kGap; }
  double overflow() const { return narrow ? 1e9 : std::max(0.0, height() - room); }
  static constexpr double kGap = 14;
};

// The fewest columns (the largest blocks) in which every block's words fit, at the largest size. Blocks
// of one grid are all of one size, as tall as the longest words need.
Grid gridFor(const std::vector<const Control*>& blocks, double w, double h) {
  Grid best;
  if (blocks.empty()) return best;
  for (double size : {22.0, 20.0, 18.0}) {
    for (int cols = 1; cols <= 3; ++cols) {
      Grid g;
      g.cols = cols;
      g.rows = (static_cast<int>(blocks.size()) + cols - 1) / cols;
      g.size = size;
      g.room = h;
      g.blockW = (w - (cols - 1) * Grid::kGap) / cols;
      if (cols > 1 && g.blockW < 230) break;
      for (const Control* c : blocks)
        g.blockH = std::max(g.blockH, spokenHeight(c->words, g.blockW, size));
      g.narrow = g.blockW < 200;
      g.fits = !g.narrow && g.height() <= h;
      if (g.fits) return g;
      if (best.blockW == 0 || g.overflow() < best.overflow()) best = g;
    }
  }
  return best;
}

// Places the blocks of a grid column by column from (x0, y0).
void placeGrid(SymbolBuilder& b, Library& library, const PageRow& row,
               const std::vector<const Control*>& blocks, const Grid& g, double x0, double y0) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Control& c = *blocks[i];
    int col = static_cast<int>(i) / g.rows, r = static_cast<int>(i) % g.rows;
    const double w = g.blockW, h = g.blockH;
    double x = x0 + col * (w + Grid::kGap), y = y0 + r * (h + Grid::kGap);
    std::string name = c.stem + std::to_string(c.number);
    bool paragraph = c.stem == std::string_view("par");
    auto timed = timedReadButtons().find({std::string(row.symbol), c.number});
    std::string symbol = !paragraph && timed != timedReadButtons().end()
                             ? timed->second
                             : std::string(std::string(row.symbol)) + "_" + name;
    if (paragraph) {
      // The box is drawn beneath its paragraph and a little larger, so that a shown box frames the
      // paragraph without covering it.
      std::string boxSymbol = std::string(std::string(row.symbol)) + "_box" + std::to_string(c.number);
      SymbolBuilder boxArt(library, boxSymbol, 1);
      boxArt.stopOnAll();
      Placement& frame = boxArt.roundRect(0, 0, w + 12, h + 12, 16, rgb(0xffffff, 0));
      frame.shape->stroke = rgb(0xe8731a);
      frame.shape->strokeWidth = 4;
      b.clip("box" + std::to_string(c.number), boxSymbol, x - 6, y - 6);
    }
    makeSpokenControl(library, symbol, c.words, w, h, g.size, paragraph ? kParagraphLook : kReadLook);
    b.clip(name, symbol, x, y);
  }
}

// One page symbol of the size of its place: its read buttons and its paragraphs with their boxes, each
// control a block that shows the words it reads.
void addPageSymbol(Library& library, const PageRow& row, Box box, const std::vector<Control>& controls) {
  SymbolBuilder b(library, std::string(row.symbol), 1);
  b.stopOnAll();
  const double w = box.w, h = box.h;
  Placement& sheet = b.roundRect(0, 0, w, h, 14, rgb(0xfffdf7));
  sheet.shape->stroke = rgb(0xd8cfb4);
  sheet.shape->strokeWidth = 1.5;

  const bool wordPage = std::string(row.symbol) == std::string_view(kWordPage);
  const double pad = 14, areaW = w - 2 * pad, areaH = h - 2 * pad - (wordPage ? kWordRoom : 0);
  std::vector<const Control*> reads, pars;
  for (const Control& c : controls)
    (c.stem == std::string_view("read") ? reads : pars).push_back(&c);

  if (reads.empty() || pars.empty()) {
    const auto& only = reads.empty() ? pars : reads;
    placeGrid(b, library, row, only, gridFor(only, areaW, areaH), pad, pad);
  } else {
    // Read buttons first, paragraphs after: side by side or one above the other, at the share of the
    // room that fits both at the largest size (side by side on a wide page when it is a tie); where
    // nothing fits, the layout that overflows least.
    struct Layout {
      bool side;
      Grid reads, pars;
      double overflow() const { return reads.overflow() + pars.overflow(); }
      double size() const { return std::min(reads.size, pars.size); }
    };
    std::optional<Layout> best;
    const double weight = reads.size() / (reads.size() + 2.0 * pars.size());
    const bool wide = areaW >= 700;
    for (bool side : {wide, !wide}) {
      const double room = (side ? areaW : areaH) - Grid::kGap;
      for (double share : {weight, 0.5, 0.6, 0.4, 0.7, 0.3, 0.8, 0.2}) {
        const double readRoom = room * std::clamp(share, 0.2, 0.8);
        Layout l{side, side ? gridFor(reads, readRoom, areaH) : gridFor(reads, areaW, readRoom), {}};
        const double rest = room - (side ? l.reads.width() : l.reads.height());
        l.pars = side ? gridFor(pars, rest, areaH) : gridFor(pars, areaW, rest);
        const bool better =
            !best || (l.reads.fits && l.pars.fits
                          ? !(best->reads.fits && best->pars.fits) || l.size() > best->size()
                          : !(best->reads.fits && best->pars.fits) && l.overflow() < best->overflow());
        if (better) best = l;
      }
    }
    const Layout& l = *best;
    placeGrid(b, library, row, reads, l.reads, pad, pad);
    placeGrid(b, library, row, pars, l.pars, l.side ? pad + l.reads.width() + Grid::kGap : pad,
              l.side ? pad : pad + l.reads.height() + Grid::kGap);
  }

  if (wordPage) {
    b.text("Press the word to hear it:", pad, h - pad - 90, 320, 30, 20, rgb(0x1e2430));
    b.clip("word", book::NarratedWord::kSymbol, pad + 330, h - pad - 100);
  }
}

// The pictures beside the pages that stand on several frames, one per frame, each with its name: a
// few plain shapes.
struct Picture {
  const char* name;
  unsigned sky;
};
constexpr Picture kPictures[] = {
    {"The Sun", 0xdcefff},   {"A tree", 0xe4f4dc},      {"Rain", 0xd8dde8},    {"A flower", 0xfdeef4},
    {"Mountains", 0xe2ecf6}, {"The Moon", 0x2c3e66},    {"The sea", 0xd6ecf8}, {"A light bulb", 0xfff6d8},
    {"A magnet", 0xf1ede4},  {"A butterfly", 0xeef8e8}, {"Clouds", 0xcfe3f5},  {"A house", 0xf6efe0},
};

void drawPicture(SymbolBuilder& b, int k, int f) {
  const Picture& pic = kPictures[k % std::size(kPictures)];
  const double x = kPictureX, y = kPictureY, w = kPictureW, cx = x + w / 2, cy = y + 250;
  Placement& card = b.roundRect(x, y, w, kPictureH, 14, rgb(pic.sky), f, f);
  card.shape->stroke = rgb(0xd8cfb4);
  card.shape->strokeWidth = 1.5;
  switch (k % std::size(kPictures)) {
    case 0:
      for (int r = 0; r < 8; ++r) {
        double a = r * M_PI / 4;
        b.line({{cx + 70 * std::cos(a), cy + 70 * std::sin(a)},
                {cx + 100 * std::cos(a), cy + 100 * std::sin(a)}},
               rgb(0xf0a020), 6, f, f);
      }
      b.ellipse(cx - 55, cy - 55, 110, 110, rgb(0xf6c945), f, f);
      break;
    case 1:
      b.rect(cx - 14, cy + 10, 28, 120, rgb(0x8a5a2b), f, f);
      b.ellipse(cx - 80, cy - 120, 160, 160, rgb(0x3f9b4f), f, f);
      break;
    case 2:
      b.ellipse(cx - 90, cy - 110, 180, 80, rgb(0x8a94a8), f, f);
      for (int d = 0; d < 5; ++d)
        b.line({{cx - 70 + 35 * d, cy - 10}, {cx - 85 + 35 * d, cy + 60}}, rgb(0x3b7dd8), 5, f, f);
      break;
    case 3:
      b.rect(cx - 4, cy, 8, 140, rgb(0x3f9b4f), f, f);
      for (int p = 0; p < 6; ++p) {
        double a = p * M_PI / 3;
        b.ellipse(cx + 38 * std::cos(a) - 28, cy - 40 + 38 * std::sin(a) - 28, 56, 56, rgb(0xd0408a), f, f);
      }
      b.ellipse(cx - 22, cy - 62, 44, 44, rgb(0xf6c945), f, f);
      break;
    case 4:
      b.polygon({{x + 10, cy + 120}, {cx - 40, cy - 80}, {cx + 10, cy + 120}}, rgb(0x6b7a99), f, f);
      b.polygon({{cx - 30, cy + 120}, {cx + 50, cy - 120}, {x + w - 10, cy + 120}}, rgb(0x5a6478), f, f);
      b.polygon({{cx + 28, cy - 60}, {cx + 50, cy - 120}, {cx + 72, cy - 60}}, rgb(0xffffff), f, f);
      break;
    case 5:
      b.ellipse(cx - 60, cy - 80, 120, 120, rgb(0xf4f1e8), f, f);
      b.ellipse(cx - 20, cy - 100, 120, 120, rgb(pic.sky), f, f);
      for (int st = 0; st < 6; ++st)
        b.ellipse(x + 30 + 33 * st, y + 60 + 40 * (st % 3), 8, 8, rgb(0xffffff), f, f);
      break;
    case 6:
      for (int wv = 0; wv < 4; ++wv)
        b.rect(x + 10, cy - 30 + 40 * wv, w - 20, 22, rgb(wv % 2 ? 0x3b7dd8 : 0x1f5fbf), f, f);
      b.ellipse(cx - 50, cy - 110, 100, 50, rgb(0xe06a00), f, f);
      b.polygon({{cx + 40, cy - 85}, {cx + 80, cy - 110}, {cx + 80, cy - 60}}, rgb(0xe06a00), f, f);
      break;
    case 7:
      b.ellipse(cx - 60, cy - 110, 120, 120, rgb(0xf6c945), f, f);
      b.rect(cx - 30, cy + 5, 60, 50, rgb(0x8a94a8), f, f);
      b.rect(cx - 26, cy + 60, 52, 10, rgb(0x5a6478), f, f);
      break;
    case 8:
      b.rect(cx - 80, cy - 100, 50, 160, rgb(0xc0392b), f, f);
      b.rect(cx + 30, cy - 100, 50, 160, rgb(0x1f5fbf), f, f);
      b.rect(cx - 80, cy + 60, 160, 50, rgb(0x8a94a8), f, f);
      b.rect(cx - 80, cy - 100, 50, 30, rgb(0xe4e4e4), f, f);
      b.rect(cx + 30, cy - 100, 50, 30, rgb(0xe4e4e4), f, f);
      break;
    case 9:
      b.polygon({{cx, cy - 10}, {cx - 90, cy - 100}, {cx - 100, cy + 60}}, rgb(0x7b3fa8), f, f);
      b.polygon({{cx, cy - 10}, {cx + 90, cy - 100}, {cx + 100, cy + 60}}, rgb(0x7b3fa8), f, f);
      b.rect(cx - 6, cy - 70, 12, 130, rgb(0x202020), f, f);
      break;
    case 10:
      b.ellipse(cx - 100, cy - 90, 130, 70, rgb(0xffffff), f, f);
      b.ellipse(cx - 40, cy - 120, 130, 90, rgb(0xffffff), f, f);
      b.ellipse(cx - 60, cy + 20, 150, 70, rgb(0xf4f8fc), f, f);
      break;
    case 11:
      b.rect(cx - 70, cy - 20, 140, 120, rgb(0xe8d8b0), f, f);
      b.polygon({{cx - 90, cy - 20}, {cx, cy - 100}, {cx + 90, cy - 20}}, rgb(0xc0392b), f, f);
      b.rect(cx - 20, cy + 40, 40, 60, rgb(0x8a5a2b), f, f);
      break;
  }
  b.text(pic.name, x, y + kPictureH - 90, w, 36, 26, rgb(k % std::size(kPictures) == 5 ? 0xffffff : 0x1e2430),
         f, f, {}, TextDef::Align::Center);
}

// The timed clips that are not read buttons of a page, and the word button.
void addControls(Library& library) {
  for (const book::AutoRewindRow& row : book::autoRewindTable()) {
    bool onPage = false;
    for (const auto& [at, symbol] : timedReadButtons())
      onPage = onPage || symbol == row.symbol;
    if (!onPage) makeButton(library, std::string(row.symbol), "", 100, 28, rgb(0x6a4fb8), rgb(0xe0402a));
  }

  // The word's button: frame 1 at rest, frames 2 to 12 an animation that ends back on frame 1.
  constexpr int kWordFrames = 12;
  SymbolBuilder read0(library, "WordButtonRead0", kWordFrames);
  read0.stopOn(1);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0x2e9e5b), 1, 1);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0xf0a020), 2, 5);
  read0.roundRect(-6, -4, 232, 64, 16, rgb(0xf6c945), 6, 9);
  read0.roundRect(0, 0, 220, 56, 14, rgb(0xe0602a), 10, kWordFrames);
  read0.text("magnet", 0, 12, 220, 32, 24, rgb(0xffffff), 1, 1, {}, TextDef::Align::Center);
  read0.text("magnet!", 0, 12, 220, 32, 26, rgb(0x202020), 2, kWordFrames, {}, TextDef::Align::Center);

  SymbolBuilder word(library, book::NarratedWord::kSymbol, 1);
  word.stopOnAll();
  word.clip("read0", "WordButtonRead0", 0, 0);
}

// The twelve feedback panels: a right panel of two looks (its first shown for one tick), a wrong panel
// at rest, with the wrong sound, and two further "try again" looks; each with its close button.
void addPanels(Library& library) {
  makeButton(library, "PanelExitTry", "Close", 110, 40, rgb(0x5a6478), rgb(0xf0a020));
  for (const book::PanelRow& row : book::panelTable()) {
    std::string who = unitPartText(row.unitPart);
    if (row.kind == book::PanelKind::Right) {
      SymbolBuilder b(library, std::string(row.symbol), 2);
      b.roundRect(20, 15, 340, 190, 18, rgb(0xdff3e4), 1, 1);
      b.roundRect(0, 0, 380, 220, 20, rgb(0x2e9e5b), 2, 2);
      b.text("Well done!", 0, 40, 380, 44, 34, rgb(0xffffff), 2, 2, {}, TextDef::Align::Center);
      b.text("All your answers are right.", 0, 96, 380, 28, 20, rgb(0xe8f6ec), 2, 2, {},
             TextDef::Align::Center);
      b.clip("exitTry", "PanelExitTry", 190, 172);
    } else {
      SymbolBuilder b(library, std::string(row.symbol), 4);
      const unsigned colours[] = {0x8a94a8, 0xc0392b, 0xd35400, 0x8e44ad};
      const char* looks[] = {"Check your answers", "Not quite right", "Try again", "Try once more"};
      for (int f = 1; f <= 4; ++f) {
        b.roundRect(0, 0, 380, 220, 20, rgb(colours[f - 1]), f, f);
        b.text(looks[f - 1], 0, 40, 380, 40, 30, rgb(0xffffff), f, f, {}, TextDef::Align::Center);
      }
      b.text("Close this and look again.", 0, 96, 380, 28, 20, rgb(0xf6e6e6), 1, 0, {},
             TextDef::Align::Center);
      b.clip("exitTry", "PanelExitTry", 190, 172);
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

  std::vector<const PageRow*> rows;
  std::vector<Box> boxes;
  std::vector<std::vector<Control>> controls;
  for (const PageRow& row : book::pageTable()) {
    auto it = placeOf.find(std::string(row.symbol));
    if (it == placeOf.end())
      throw std::logic_error(std::string("stand-in: page ") + std::string(row.symbol) + " has no place");
    rows.push_back(&row);
    boxes.push_back(boxOf(*it->second));
    controls.push_back(controlsOf(row, *it->second));
  }
  giveWords(controls, rows, boxes);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PageRow& row = *rows[i];
    const PagePlace& place = *placeOf.at(std::string(row.symbol));
    const Box& box = boxes[i];
    addPageSymbol(library, row, box, controls[i]);
    for (const Control& c : controls[i]) {
      for (const std::string& file : c.files)
        sounds.add(file, c.words);
    }

    std::string pager = row.unitPart.lessonPager();
    bool right = place.slot == Slot::Right;
    if (onSeveralFrames(place)) {
      SymbolBuilder p = SymbolBuilder::extend(library, pager);
      for (int f = place.first; f <= place.last; ++f)
        drawPicture(p, row.unitPart.unit * 5 + f, f);
    }
    switch (place.where) {
      case Where::Pager:
        SymbolBuilder::extend(library, pager)
            .clip(right ? "page2" : "page", std::string(row.symbol), box.x, box.y, place.first, place.last);
        break;
      case Where::Holder: {
        std::string holder = std::string("PageHolder_") + std::string(row.symbol);
        SymbolBuilder h(library, holder, 1);
        h.stopOnAll();
        h.clip("page", std::string(row.symbol), 0, 0);
        SymbolBuilder::extend(library, pager)
            .clip(right ? "holder2" : "holder", holder, box.x, box.y, place.first, place.last);
        break;
      }
      case Where::Sub:
        SymbolBuilder::extend(library, place.subPager)
            .clip("page", std::string(row.symbol), box.x, box.y, place.subFirst, place.subLast);
        break;
    }
  }

  sounds.add("AllUn/un1/sounds/word0.mp3", "Magnet.");
}

}  // namespace standin
