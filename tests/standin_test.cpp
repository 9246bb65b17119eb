// The stand-in content as a pupil and a teacher meet it: what it shows and says, and that it never takes
// the place of real content laid beside the program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exercises/choice/choice_exercise.h"
#include "exercises/choice/multi_select_exercise.h"
#include "exercises/choice/typing_exercise.h"
#include "exercises/drag/drag_table.h"
#include "exercises/drag/line_table.h"
#include "pages/page_table.h"
#include "shell/lesson_pager.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"
#include "standin/exercise_questions.h"
#include "tests/book_fixture.h"
#include "tests/each_row.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::Library;
using platform::Placement;

// The stand-in of the shell, the navigation and the pages alone (the exercise areas draw their own).
const Library& readingArt(standin::SoundList* soundsOut = nullptr) {
  static standin::SoundList sounds;
  static const Library library = [] {
    Library made;
    made.stageWidth = 1280;
    made.stageHeight = 800;
    standin::addShellArt(made, sounds);
    standin::addNavigationArt(made, sounds);
    standin::addPageArt(made, sounds);
    return made;
  }();
  if (soundsOut) *soundsOut = sounds;
  return library;
}

// The texts that a symbol itself places on one of its frames.
std::vector<std::string> textsOn(const Library& library, std::string_view symbol, int frame) {
  std::vector<std::string> out;
  auto it = library.symbols.find(symbol);
  if (it == library.symbols.end()) return out;
  for (const Placement& p : it->second.placements) {
    if (p.kind == Placement::Kind::Text && p.firstFrame <= frame && frame <= p.lastFrame)
      out.push_back(p.text->text);
  }
  return out;
}

// The words of a text, without punctuation, as a listener hears them.
std::string words(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xb7) {
      ++i;  // the middle dot between the parts of a title
      continue;
    }
    if (c == ',' || c == '.') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += static_cast<char>(c);
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

TEST(StandinArt, ShowsNoInstanceOrClassName) {
  for (const auto& [name, symbol] : readingArt().symbols) {
    for (const Placement& p : symbol.placements) {
      if (p.kind == Placement::Kind::Text) {
        EXPECT_FALSE(showsInstanceName(p.text->text)) << name << " shows \"" << p.text->text << "\"";
      }
    }
  }
  // The check itself knows what it looks for.
  for (const char* name : {"read0", "par12", "skip0", "Symbol54copy4_78", "Unit1_A01_9", "next_mc", "btn3",
                           "InputExecopy4_614", "(ch12)", "x_drag3", "exitTry", "3_mc"})
    EXPECT_TRUE(showsInstanceName(name)) << name;
  for (const char* text : {"Unit 1 \xc2\xb7 Life Science \xc2\xb7 page 4", "Press Next to begin", "Part B",
                           "bread3", "read3a", "card 8 \xe2\x86\x92 7, 8 or 19", "box_"})
    EXPECT_FALSE(showsInstanceName(text)) << text;
}

// Every exercise as a pupil reads it on the 1280x800 stage: each text that the exercise or one of its
// parts draws is at least 18 px and names no instance or class, and no question it speaks names one.
TEST(StandinArt, EveryExerciseReadsAtEighteenPixelsAndShowsNoName) {
  static standin::SoundList sounds;
  static const Library library = standin::makeStandinLibrary(sounds);
  for (const standin::ExercisePage& page : standin::exercisePages()) {
    std::vector<std::string> todo{std::string(page.symbol)};
    std::set<std::string> seen;
    while (!todo.empty()) {
      std::string symbol = todo.back();
      todo.pop_back();
      if (!seen.insert(symbol).second) continue;
      auto it = library.symbols.find(symbol);
      if (it == library.symbols.end()) {
        ADD_FAILURE() << "no symbol " << symbol;
        continue;
      }
      for (const Placement& p : it->second.placements) {
        if (p.kind == Placement::Kind::Clip) todo.push_back(p.symbol);
        if (p.kind != Placement::Kind::Text || p.text->text.empty()) continue;
        EXPECT_GE(p.text->size, 18) << page.symbol << ": " << symbol << " \"" << p.text->text << "\"";
        EXPECT_FALSE(showsInstanceName(p.text->text))
            << page.symbol << ": " << symbol << " shows \"" << p.text->text << "\"";
      }
    }
  }
  for (const auto& [path, text] : sounds.entries()) {
    if (path.find("Qus") != std::string::npos || path.find("word9") != std::string::npos) {
      EXPECT_FALSE(showsInstanceName(text)) << path << " says \"" << text << "\"";
    }
  }
}

// Every read button and paragraph lies inside its page: the words of the fullest pages still fit at a
// size a pupil reads easily.
TEST(StandinArt, EveryControlLiesInsideItsPage) {
  const Library& library = readingArt();
  for (const book::PageRow& row : book::pageTable()) {
    const platform::SymbolDef& page = library.symbols.at(std::string(row.symbol));
    const platform::ShapeDef& sheet = *page.placements.front().shape;
    int controls = 0;
    for (const Placement& p : page.placements) {
      if (p.kind != Placement::Kind::Clip || (p.name.rfind("read", 0) != 0 && p.name.rfind("par", 0) != 0))
        continue;
      ++controls;
      const platform::ShapeDef& plate = *library.symbols.at(p.symbol).placements.front().shape;
      const platform::Placing& at = p.keys.front().placing;
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + plate.w <= sheet.w && at.y + plate.h <= sheet.h)
          << row.symbol << "/" << p.name << " at " << at.x << "," << at.y << " size " << plate.w << "x"
          << plate.h << " in " << sheet.w << "x" << sheet.h;
      for (const Placement& t : library.symbols.at(p.symbol).placements) {
        if (t.kind == Placement::Kind::Text) {
          EXPECT_GE(t.text->size, 18) << row.symbol << "/" << p.name;
        }
      }
    }
    EXPECT_EQ(controls, row.voicesNum + row.parNum) << row.symbol;
  }
}

bool isExerciseFrame(std::string_view pager, int frame) {
  for (const standin::ExercisePage& page : standin::exercisePages()) {
    if (page.pager == pager && page.frame == frame) return true;
  }
  return false;
}

TEST(StandinArt, EveryPageTitleSaysTheWordsItShows) {
  standin::SoundList sounds;
  const Library& library = readingArt(&sounds);
  for (const book::LessonPagerRow& row : book::lessonPagerTable()) {
    for (int f = row.firstNarrated; f <= row.lastNarrated; ++f) {
      if (!row.narrated(f) || isExerciseFrame(row.symbol, f)) continue;
      SCOPED_TRACE(std::string(row.symbol) + " frame " + std::to_string(f));
      auto sound = sounds.entries().find(row.titleFile(f));
      if (sound == sounds.entries().end()) {
        ADD_FAILURE() << "no title sound";
        continue;
      }
      std::set<std::string> shown;
      for (const std::string& text : textsOn(library, row.symbol, f))
        shown.insert(words(text));
      EXPECT_TRUE(shown.count(words(sound->second))) << "the title says \"" << sound->second << "\"";
      EXPECT_NE(sound->second.find("page " + std::to_string(f - 1)), std::string::npos) << sound->second;
    }
  }
}

TEST(StandinArt, EveryPagerOpensOnACoverAndEndsOnAnEndPageAfterItsExercises) {
  Library library = [] {
    standin::SoundList sounds;
    return standin::makeStandinLibrary(sounds);
  }();
  for (const book::LessonPagerRow& row : book::lessonPagerTable()) {
    SCOPED_TRACE(std::string(row.symbol));
    const platform::SymbolDef& pager = library.symbols.at(std::string(row.symbol));
    const int last = pager.frameCount;
    for (const auto& page : standin::exercisePages()) {
      if (page.pager == row.symbol) {
        EXPECT_LT(page.frame, last) << page.symbol << " stands on the end page";
      }
    }
    EXPECT_GT(last, row.lastNarrated);
    auto has = [&](int frame, std::string_view text) {
      for (const std::string& t : textsOn(library, row.symbol, frame))
        if (t.find(text) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(has(1, "Press Next to begin"));
    EXPECT_TRUE(has(1, row.part.part == 'a' ? "Part A" : "Part B"));
    EXPECT_TRUE(has(last, "The end of Part"));
    EXPECT_FALSE(has(last - 1, "The end of Part"));
  }
}

// ------------------------------------------------------------------- The exercises as a pupil works them

const Library& wholeArt(standin::SoundList* soundsOut = nullptr) {
  static standin::SoundList sounds;
  static const Library library = standin::makeStandinLibrary(sounds);
  if (soundsOut) *soundsOut = sounds;
  return library;
}

// Every text an exercise draws, through all the clips it holds.
std::vector<std::string> exerciseTexts(const Library& library, std::string_view exercise) {
  std::vector<std::string> out, todo{std::string(exercise)};
  std::set<std::string> seen;
  while (!todo.empty()) {
    std::string symbol = todo.back();
    todo.pop_back();
    if (!seen.insert(symbol).second) continue;
    for (const Placement& p : library.symbols.at(symbol).placements) {
      if (p.kind == Placement::Kind::Clip) todo.push_back(p.symbol);
      if (p.kind == Placement::Kind::Text && !p.text->text.empty()) out.push_back(p.text->text);
    }
  }
  return out;
}

const Placement* child(const Library& library, std::string_view symbol, std::string_view name) {
  for (const Placement& p : library.symbols.at(std::string(symbol)).placements) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Whether `word` stands in `text` as a word of its own, in any case.
bool hasWord(const std::string& text, const std::string& word) {
  std::string lower;
  for (char c : text)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
    const std::size_t end = at + word.size();
    const bool after = end == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]));
    if (before && after) return true;
  }
  return false;
}

// "box 5", "card 8": a text that names a card or a box by its number.
bool namesANumber(const std::string& text) {
  for (const char* stem : {"box ", "card "}) {
    for (std::size_t at = text.find(stem); at != std::string::npos; at = text.find(stem, at + 1)) {
      const std::size_t end = at + std::string_view(stem).size();
      if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) return true;
    }
  }
  return false;
}

std::string questionSpoken(const standin::SoundList& sounds, const book::UnitPart& up, int question) {
  auto it = sounds.entries().find(book::questionFile(up, question));
  return it == sounds.entries().end() ? std::string() : it->second;
}

// The answers come from the instance tables alone: the choice that shows a row's right answer is the
// one the table names, the letters a typing field accepts complete the word it shows, and no text on a
// page or in a spoken question gives an answer away.
TEST(StandinExercises, AskQuestionsWhoseAnswersTheTablesFixAndNameNone) {
  standin::SoundList sounds;
  const Library& library = wholeArt(&sounds);
  forEachRow(book::choiceTable(), &book::ChoiceRow::symbol, [&](const book::ChoiceRow& row) {
    const standin::ChoiceSheet* sheet = standin::choiceSheet(row.symbol);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(int(sheet->rows.size()), row.numOfQuestion);
    for (int r = 1; r <= row.numOfQuestion; ++r) {
      const int right = row.rightAns[r - 1] - '0';
      const std::string symbol = std::string(row.symbol) + "_ch" + std::to_string(r) + std::to_string(right);
      EXPECT_EQ(textsOn(library, symbol, 1), std::vector<std::string>{sheet->rows[r - 1].right})
          << "row " << r;
    }
    for (const std::string& text : exerciseTexts(library, row.symbol)) {
      EXPECT_EQ(text.find("Right"), std::string::npos) << text;
      EXPECT_EQ(text.find("Choice "), std::string::npos) << text;
    }
  });
  forEachRow(book::typingTable(), &book::TypingRow::symbol, [&](const book::TypingRow& row) {
    const standin::TypingSheet* sheet = standin::typingSheet(row.symbol);
    ASSERT_NE(sheet, nullptr);
    std::istringstream accepted(row.words);
    std::vector<std::string> words;
    for (std::string w; accepted >> w;)
      words.push_back(w);
    ASSERT_EQ(sheet->fields.size(), words.size());
    const std::vector<std::string> shown = exerciseTexts(library, row.symbol);
    const std::string spoken = questionSpoken(sounds, row.basics.unitPart, row.basics.question);
    for (std::size_t k = 0; k < words.size(); ++k) {
      const std::string word = sheet->fields[k].word,
                        gapped = standin::gappedWord(sheet->fields[k], words[k]);
      // Typed into the gap, the accepted letters make the word.
      const std::size_t gap = gapped.find('_');
      ASSERT_NE(gap, std::string::npos) << word << " lacks " << words[k];
      EXPECT_EQ(gapped.substr(0, gap) + words[k] + gapped.substr(gap + words[k].size()), word);
      for (const std::string& text : shown)
        EXPECT_FALSE(hasWord(text, word)) << "\"" << text << "\" shows " << word;
      EXPECT_FALSE(hasWord(spoken, word)) << spoken;
    }
  });
  for (const book::DragRow& row : book::dragTable()) {
    for (const std::string& text : exerciseTexts(library, row.symbol)) {
      EXPECT_EQ(text.find("\xe2\x86\x92"), std::string::npos) << row.symbol << ": " << text;
      EXPECT_FALSE(namesANumber(text)) << row.symbol << ": " << text;
    }
  }
  for (const book::LineMatchRow& row : book::lineMatchTable()) {
    for (const std::string& text : exerciseTexts(library, row.symbol)) {
      EXPECT_EQ(text.find("\xe2\x86\x92"), std::string::npos) << row.symbol << ": " << text;
      EXPECT_EQ(text.find("Cards "), std::string::npos) << row.symbol << ": " << text;
    }
  }
}

// Where the data gives cards several boxes, a card and every box that takes it show the same look, and
// a box shows no look of a card it does not take.
TEST(StandinExercises, CardsOfSeveralBoxesShareTheirLookWithEveryBoxThatTakesThem) {
  const Library& library = wholeArt();
  // The looks a symbol draws, by their colours.
  auto coloursOf = [&](const std::string& symbol) {
    std::set<unsigned> out;
    for (const Placement& p : library.symbols.at(symbol).placements) {
      if (p.kind != Placement::Kind::Shape || !p.shape->fill) continue;
      const platform::Color& c = *p.shape->fill;
      const unsigned rgb = unsigned(std::lround(c.r * 255)) << 16 | unsigned(std::lround(c.g * 255)) << 8 |
                           unsigned(std::lround(c.b * 255));
      for (const standin::Look& look : standin::looks())
        if (look.colour == rgb) out.insert(rgb);
    }
    return out;
  };
  forEachRow(book::dragTable(), &book::DragRow::symbol, [&](const book::DragRow& row) {
    if (row.mode == book::DragMode::singleTarget) return;
    for (std::size_t i = 0; i < row.DragArr.size(); ++i) {
      const std::set<unsigned> card =
          coloursOf(std::string(row.symbol) + "_drag" + std::to_string(row.DragArr[i]));
      if (i >= book::judgedCount(row)) {
        EXPECT_TRUE(card.empty());
        EXPECT_EQ(textsOn(library, std::string(row.symbol) + "_drag" + std::to_string(row.DragArr[i]), 1),
                  std::vector<std::string>{"any box"});
        continue;
      }
      ASSERT_EQ(card.size(), 1u) << "card " << row.DragArr[i];
      std::set<int> accepted;
      for (const std::vector<int>& r : row.acceptedRows)
        accepted.insert(r[i]);
      for (int t : row.DropArr) {
        const bool shows =
            coloursOf(std::string(row.symbol) + "_drop" + std::to_string(t)).count(*card.begin()) > 0;
        EXPECT_EQ(shows, accepted.count(t) > 0) << "card " << row.DragArr[i] << ", box " << t;
      }
    }
  });
}

double luminance(const platform::Color& c) {
  auto f = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
}
platform::Color over(const platform::Color& top, const platform::Color& below) {
  const double a = top.a;
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}
double contrast(const platform::Color& a, const platform::Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A picked choice stays readable: its words against its ground, both under the mark's highlighter laid
// on top (the worst case of the marks' depths), reach the contrast of 4.5 : 1.
TEST(StandinExercises, APickedChoiceIsReadableUnderItsMark) {
  const Library& library = wholeArt();
  forEachRow(book::choiceTable(), &book::ChoiceRow::symbol, [&](const book::ChoiceRow& row) {
    const platform::Color sheet = *library.symbols.at(std::string(row.symbol)).placements.front().shape->fill;
    const auto& choice = library.symbols.at(std::string(row.symbol) + "_ch11").placements;
    const platform::Color ground = over(*choice.front().shape->fill, sheet);
    platform::Color ink{};
    for (const Placement& p : choice)
      if (p.kind == Placement::Kind::Text) ink = p.text->color;
    const platform::Color* highlighter = nullptr;
    for (const Placement& p : library.symbols.at(row.mark).placements)
      if (p.kind == Placement::Kind::Shape && p.firstFrame == 2 && p.shape->fill && !highlighter)
        highlighter = &*p.shape->fill;
    ASSERT_NE(highlighter, nullptr);
    EXPECT_GE(contrast(over(*highlighter, ink), over(*highlighter, ground)), 4.5);
  });
}

// Check and Again stand at one place of the page in every exercise, Check on the left; the question
// button too; and the right and wrong panels open beside the work, over none of its texts or items.
TEST(StandinExercises, CheckAgainAndThePanelsStandAtTheSamePlaceBesideTheWork) {
  const Library& library = wholeArt();
  std::set<std::pair<double, double>> checks, agains;
  forEachRow(
      standin::exercisePages(), &standin::ExercisePage::symbol, [&](const standin::ExercisePage& page) {
        const Placement* on = nullptr;
        for (const Placement& p : library.symbols.at(std::string(page.pager)).placements)
          if (p.symbol == page.symbol && p.firstFrame == page.frame) on = &p;
        ASSERT_NE(on, nullptr);
        const double ox = on->keys.front().placing.x, oy = on->keys.front().placing.y;
        auto at = [&](std::string_view name) {
          const Placement* c = child(library, page.symbol, name);
          return c ? std::pair{ox + c->keys.front().placing.x, oy + c->keys.front().placing.y}
                   : std::pair{-1.0, -1.0};
        };
        // Check's and Again's symbols differ in origin between kinds; their centres are what a pupil sees.
        auto centre = [&](std::string_view name) {
          auto [x, y] = at(name);
          const Placement* c = child(library, page.symbol, name);
          const platform::ShapeDef& plate = *library.symbols.at(c->symbol).placements.front().shape;
          return std::pair{x + plate.x + plate.w / 2, y + plate.y + plate.h / 2};
        };
        checks.insert(centre("checkBtn"));
        agains.insert(centre("againBtn"));
        EXPECT_LT(centre("checkBtn").first, centre("againBtn").first);

        // The panel's box in page coordinates, and every text and item of the exercise but its sheet.
        platform::Point offset = book::kPanelOffset;
        if (const auto* r = book::findChoiceRow(page.symbol)) offset = r->basics.rightOffset;
        if (const auto* r = book::findTypingRow(page.symbol)) offset = r->basics.rightOffset;
        if (const auto* r = book::findDragRow(page.symbol)) offset = r->basics.rightOffset;
        if (const auto* r = book::findLineMatch(page.symbol)) offset = r->basics.rightOffset;
        if (const auto* r = book::findRow(book::multiSelectTable(), page.symbol))
          offset = r->basics.rightOffset;
        const double px = ox + offset.x, py = oy + offset.y;
        EXPECT_GE(px, standin::layout::kSheetRight) << "the panel opens beside the sheet";
        for (const Placement& p : library.symbols.at(std::string(page.symbol)).placements) {
          if (p.name == "checkBtn" || p.name == "againBtn" || p.name == "read0") continue;
          const double x = ox + p.keys.front().placing.x;
          if (p.kind == Placement::Kind::Text) {
            EXPECT_FALSE(x + p.text->w > px && x < px + 380 && oy + p.keys.front().placing.y < py + 220 &&
                         oy + p.keys.front().placing.y + p.text->h > py)
                << "the panel covers \"" << p.text->text << "\"";
          } else if (p.kind == Placement::Kind::Clip) {
            EXPECT_LT(x, px - 40) << "the panel covers " << p.name;
          }
        }
      });
  EXPECT_EQ(checks.size(), 1u);
  EXPECT_EQ(agains.size(), 1u);
}

// Drawn to fit a 1024 x 768 screen (the 1280 x 800 stage at 0.8), every text of the book is at least
// 12 pixels high, at the smallest scale at which any clip that holds it is placed.
TEST(StandinExercises, EveryTextIsAtLeastTwelvePixelsOnA1024By768Screen) {
  const Library& library = wholeArt();
  const double screen = std::min(1024 / library.stageWidth, 768 / library.stageHeight);
  std::map<std::string, double> smallest{{library.root, 1.0}};
  std::vector<std::string> todo{library.root};
  while (!todo.empty()) {
    const std::string symbol = todo.back();
    todo.pop_back();
    const double scale = smallest.at(symbol);
    for (const Placement& p : library.symbols.at(symbol).placements) {
      double least = 1;
      // A key where the item is not seen (fading in from nothing) does not count.
      for (const platform::Keyframe& k : p.keys)
        if (k.placing.alpha > 0) least = std::min({least, k.placing.scaleX, k.placing.scaleY});
      if (p.kind == Placement::Kind::Text && !p.text->text.empty()) {
        EXPECT_GE(p.text->size * scale * least * screen, 12) << symbol << " \"" << p.text->text << "\"";
      }
      if (p.kind != Placement::Kind::Clip) continue;
      auto [it, fresh] = smallest.emplace(p.symbol, scale * least);
      if (fresh || scale * least < it->second) {
        it->second = std::min(it->second, scale * least);
        todo.push_back(p.symbol);
      }
    }
  }
  // Clips made by code (part menus, pagers, panels) are placed at full size.
  for (const auto& [name, symbol] : library.symbols) {
    if (smallest.count(name)) continue;
    for (const Placement& p : symbol.placements) {
      if (p.kind == Placement::Kind::Text && !p.text->text.empty()) {
        EXPECT_GE(p.text->size * screen, 12) << name << " \"" << p.text->text << "\"";
      }
    }
  }
}

// Turning to the next page always shows something new: no two neighbouring frames of a lesson pager
// show the same drawing but for the page number.
TEST(StandinArt, NoTwoNeighbouringPagesLookTheSame) {
  const Library& library = wholeArt();
  for (const book::LessonPagerRow& row : book::lessonPagerTable()) {
    const platform::SymbolDef& pager = library.symbols.at(std::string(row.symbol));
    auto look = [&](int frame) {
      std::vector<std::string> out;
      for (const Placement& p : pager.placements) {
        if (p.firstFrame > frame || frame > p.lastFrame) continue;
        if (p.kind == Placement::Kind::Text && p.text->text.rfind("page ", 0) == 0) continue;
        if (p.kind == Placement::Kind::Text && p.text->text.find(" \xc2\xb7 page ") != std::string::npos)
          continue;
        out.push_back(std::to_string(int(p.kind)) + p.symbol + p.text->text +
                      std::to_string(&p - &pager.placements[0]));
      }
      return out;
    };
    for (int f = 2; f + 1 < pager.frameCount; ++f)
      EXPECT_NE(look(f), look(f + 1)) << row.symbol << " frames " << f << " and " << f + 1;
  }
}

// ------------------------------------------------------------------- Real content beside the program

class ContentFolder : public ::testing::Test {
 protected:
  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const fs::path& file) { return testfiles::readFile(file); }
  // Runs a command line; returns its exit code and keeps what it wrote on stderr.
  int run(const std::string& command) { return testfiles::runCommand(command, dir_ / "stderr", stderr_); }
  int makeSounds(const std::string& list) {
    write(dir_ / "list.tsv", list);
    return run(std::string("'") + BOOK_SOURCE_DIR + "/standin/make-sounds' '" + (dir_ / "list.tsv").string() +
               "' '" + (dir_ / "book").string() + "'");
  }

  testfiles::ScratchFolder scratch_{"book_content"};
  const fs::path& dir_ = scratch_.path();
  std::string stderr_;
};

TEST_F(ContentFolder, RealArtworkSurvivesTheStandinAndTheStandinItsOwnRebuild) {
  const fs::path book = dir_ / "book", artwork = book / "artwork.json";
  const std::string generate = std::string("'") + STANDIN_ARTWORK_PROGRAM + "' '" + book.string() + "'";
  // Real artwork laid in the folder before the first build: no stand-in record beside it.
  write(artwork, "{\"real\": true}");
  ASSERT_EQ(run(generate), 0) << stderr_;
  EXPECT_EQ(read(artwork), "{\"real\": true}");
  EXPECT_NE(stderr_.find("left as it is"), std::string::npos) << stderr_;
  // The same after the stand-in has a record: real artwork is never the stand-in's.
  ASSERT_EQ(run(generate), 0) << stderr_;
  EXPECT_EQ(read(artwork), "{\"real\": true}");

  // With no artwork the stand-in is written, and rewritten while nobody has changed it.
  fs::remove(artwork);
  ASSERT_EQ(run(generate), 0) << stderr_;
  const std::string standin = read(artwork);
  EXPECT_EQ(standin, read(book / "standin-artwork.json"));
  write(artwork, standin);
  write(book / "standin-artwork.json", standin + " ");  // an older stand-in than the one in place
  ASSERT_EQ(run(generate), 0) << stderr_;
  EXPECT_EQ(read(artwork), standin) << "artwork.json differs from the record, so it is left alone";
}

TEST_F(ContentFolder, ASoundIsMadeAgainWhenItsTextChangesAndRealSoundsAreNeverTouched) {
  const fs::path book = dir_ / "book";
  ASSERT_EQ(makeSounds("a/one.mp3\tOne.\na/two.mp3\ttone:440:60\nb/three.mp3\tThree.\n"), 0) << stderr_;
  const std::string one = read(book / "a/one.mp3"), two = read(book / "a/two.mp3");
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  // A real sound put over a stand-in one, and one laid where the stand-in has none yet.
  write(book / "b/three.mp3", "real three");
  write(book / "c/four.mp3", "real four");

  ASSERT_EQ(makeSounds("a/one.mp3\tOne, again.\na/two.mp3\ttone:440:60\nb/three.mp3\tThree, again.\n"
                       "c/four.mp3\tFour.\n"),
            0)
      << stderr_;
  EXPECT_NE(read(book / "a/one.mp3"), one) << "its text changed, so it is made anew";
  EXPECT_EQ(read(book / "a/two.mp3"), two) << "its text is the same, so it is kept";
  EXPECT_EQ(read(book / "b/three.mp3"), "real three");
  EXPECT_EQ(read(book / "c/four.mp3"), "real four");
  EXPECT_NE(stderr_.find("left alone 2 sound files"), std::string::npos) << stderr_;

  // A real sound put over a stand-in one whose text stays the same is left alone, and said so.
  write(book / "a/two.mp3", "real two");
  ASSERT_EQ(makeSounds("a/one.mp3\tOne, again.\na/two.mp3\ttone:440:60\n"), 0) << stderr_;
  EXPECT_EQ(read(book / "a/two.mp3"), "real two");
  EXPECT_NE(stderr_.find("left alone 1 sound file that"), std::string::npos) << stderr_;
}

TEST_F(ContentFolder, InstallLaysTheStandinBesideTheProgramAndLeavesRealContent) {
  const fs::path to = dir_ / "installed";
  const std::string install =
      std::string("cmake --install '") + BOOK_BINARY_DIR + "' --prefix '" + to.string() + "'";
  ASSERT_EQ(run(install), 0) << stderr_;
  EXPECT_TRUE(fs::exists(to / "book"));
  EXPECT_EQ(read(to / "artwork.json"), read(fs::path(BOOK_DIR) / "standin-artwork.json"));
  const fs::path pop = to / "AllUn/effect/pop.mp3", button = to / "AllUn/effect/button.mp3";
  ASSERT_TRUE(fs::exists(pop));
  ASSERT_TRUE(fs::exists(button));

  // Real content laid over the stand-in; a stand-in file that went missing.
  write(to / "artwork.json", "{\"real\": true}");
  write(pop, "real pop");
  fs::remove(button);
  ASSERT_EQ(run(install), 0) << stderr_;
  EXPECT_EQ(read(to / "artwork.json"), "{\"real\": true}");
  EXPECT_EQ(read(pop), "real pop");
  EXPECT_TRUE(fs::exists(button)) << "a missing stand-in file is laid again";
}

}  // namespace
