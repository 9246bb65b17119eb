// The stand-in content as a pupil and a teacher meet it: what it shows and says, and that it never takes
// the place of real content laid beside the program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pages/page_table.h"
#include "shell/lesson_pager.h"
#include "standin/builder.h"
#include "standin/exercise_pages.h"
#include "tests/book_fixture.h"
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
      out.push_back(p.text.text);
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
        EXPECT_FALSE(showsInstanceName(p.text.text)) << name << " shows \"" << p.text.text << "\"";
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
      ASSERT_NE(it, library.symbols.end()) << symbol;
      for (const Placement& p : it->second.placements) {
        if (p.kind == Placement::Kind::Clip) todo.push_back(p.symbol);
        if (p.kind != Placement::Kind::Text || p.text.text.empty()) continue;
        EXPECT_GE(p.text.size, 18) << page.symbol << ": " << symbol << " \"" << p.text.text << "\"";
        EXPECT_FALSE(showsInstanceName(p.text.text))
            << page.symbol << ": " << symbol << " shows \"" << p.text.text << "\"";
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
    const platform::ShapeDef& sheet = page.placements.front().shape;
    int controls = 0;
    for (const Placement& p : page.placements) {
      if (p.kind != Placement::Kind::Clip || (p.name.rfind("read", 0) != 0 && p.name.rfind("par", 0) != 0))
        continue;
      ++controls;
      const platform::ShapeDef& plate = library.symbols.at(p.symbol).placements.front().shape;
      const platform::Placing& at = p.keys.front().placing;
      EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + plate.w <= sheet.w && at.y + plate.h <= sheet.h)
          << row.symbol << "/" << p.name << " at " << at.x << "," << at.y << " size " << plate.w << "x"
          << plate.h << " in " << sheet.w << "x" << sheet.h;
      for (const Placement& t : library.symbols.at(p.symbol).placements) {
        if (t.kind == Placement::Kind::Text) {
          EXPECT_GE(t.text.size, 18) << row.symbol << "/" << p.name;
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
      ASSERT_NE(sound, sounds.entries().end());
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
  EXPECT_NE(stderr_.find("2 sound files"), std::string::npos) << stderr_;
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
