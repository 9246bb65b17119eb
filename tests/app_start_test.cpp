// The program's start with faulty content beside it: a copy of the real program in a folder of its own,
// run without a display so that it ends after reading what it reads first.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "hostile_artwork.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;

class AppStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(BOOK_DIR) / "book", dir_ / "book");
    fs::permissions(dir_ / "book", fs::perms::owner_exec, fs::perm_options::add);
  }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void copyArtwork() { fs::copy_file(fs::path(BOOK_DIR) / "artwork.json", dir_ / "artwork.json"); }

  // Runs the copy; returns its exit code and keeps what it wrote on stderr. `env` holds further
  // NAME=value words for env(1). A run that hangs is ended after a while and ends with code 124.
  int run(const std::string& env = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy") {
    return testfiles::runCommand(
        "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER " + env + " '" +
            (dir_ / "book").string() + "'",
        dir_ / "stderr", stderr_);
  }

  testfiles::ScratchFolder scratch_{"book_start"};
  const fs::path& dir_ = scratch_.path();
  std::string stderr_;
};

TEST_F(AppStart, FaultyArtworkIsReportedAndEndsTheProgramWithCode1) {
  struct Case {
    const char* name;
    const char* artwork;  // null: no file at all
  };
  for (Case c :
       {Case{"missing", nullptr}, Case{"not JSON", "{\"stage\": "}, Case{"not an object", "[1, 2]"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "artwork.json");
    if (c.artwork) write("artwork.json", c.artwork);
    EXPECT_EQ(run(), 1);
    EXPECT_NE(stderr_.find("book: "), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("artwork.json"), std::string::npos) << stderr_;
  }
}

TEST_F(AppStart, FaultySettingsAreReportedAndTheDefaultsStand) {
  copyArtwork();
  struct Case {
    const char* name;
    const char* settings;
    const char* message;       // null: nothing is said about the settings
    const char* further = "";  // what the same line says after it
  };
  const Case cases[] = {
      {"not JSON", "publisherAddress = x", "is not valid JSON (at line 1, column 1)"},
      {"broken on its third line", "{\n  \"publisherAddress\": \"https://example.org/\"\n  \"extra\": 1\n}",
       "is not valid JSON (at line 3, column 9)"},
      {"cut short", "{\"publisherAddress\": \"https://ex", "is not valid JSON (at line 1, column 33)"},
      {"a misspelt key", "{\"publisherAdress\": \"https://example.org/\"}",
       "settings: \"publisherAdress\" in ",
       "settings.json is not a setting of the book and is ignored (the book knows only "
       "\"publisherAddress\")"},
      {"not an object", "\"https://example.org/\"", "is not a JSON object"},
      {"not a web address", "{\"publisherAddress\": \"file:///etc/passwd\"}",
       "is not an http or https address"},
      {"not a string", "{\"publisherAddress\": 7}", "is not an http or https address"},
      {"good", "{\"publisherAddress\": \"https://example.org/books\"}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("settings.json", c.settings);
    // Without a display the program ends once it tries to open its window, after the settings.
    EXPECT_EQ(run(), 1);
    EXPECT_NE(stderr_.find("cannot start the display"), std::string::npos) << stderr_;
    if (c.message) {
      EXPECT_NE(stderr_.find(std::string("settings: ")), std::string::npos) << stderr_;
      const std::size_t at = stderr_.find(c.message);
      ASSERT_NE(at, std::string::npos) << stderr_;
      EXPECT_LT(stderr_.find(c.further, at), stderr_.find('\n', at)) << stderr_;
    } else {
      EXPECT_EQ(stderr_.find("settings:"), std::string::npos) << stderr_;
    }
  }
}

// Without a display the book says so in one line of its own words (no lines of SDL's or ALSA's, and
// nothing of its sound, even without a sound card), and ends: it never runs on unseen.
TEST_F(AppStart, NoDisplayIsOneLineAndEndsTheProgram) {
  copyArtwork();
  struct Case {
    const char* name;
    const char* env;
  };
  const Case cases[] = {
      {"SDL chooses", "SDL_AUDIODRIVER=dummy"},
      {"x11 asked for", "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy"},
      // ALSA with a card that no machine has: what a machine without a sound card meets.
      {"no sound card either", "SDL_AUDIODRIVER=alsa AUDIODEV=hw:99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.env), 1);
    EXPECT_EQ(stderr_.rfind("book: cannot start the display, so the book cannot open its window: ", 0), 0u)
        << stderr_;
    EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
  }
}

// The X server going away under the running book: the book ends with its own line, not Xlib's.
TEST_F(AppStart, TheDisplayGoingAwayEndsTheBookWithItsOwnLine) {
  copyArtwork();
  // Xvfb chooses a free display itself and names it on fd 3. Exits with the book's code, or 97 when
  // Xvfb does not start, 98 when the book never shows its first picture, 99 when it outlives its display.
  write("lose_display.sh", R"sh(cd "$(dirname "$0")"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>display 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s display ] && break; sleep 0.1; done
if [ ! -s display ]; then kill $xvfb; exit 97; fi
DISPLAY=":$(cat display)" SDL_AUDIODRIVER=dummy ./book 2>book.err &
book=$!
for _ in $(seq 1 300); do grep -q "first picture is on the screen" book.err && break; sleep 0.1; done
if ! grep -q "first picture is on the screen" book.err; then kill $book $xvfb; exit 98; fi
kill $xvfb
for _ in $(seq 1 100); do kill -0 $book 2>/dev/null || break; sleep 0.1; done
if kill -0 $book 2>/dev/null; then kill $book; exit 99; fi
wait $book
)sh");
  std::string err;
  EXPECT_EQ(testfiles::runCommand("bash '" + (dir_ / "lose_display.sh").string() + "'", dir_ / "stderr", err),
            1)
      << testfiles::readFile(dir_ / "book.err");
  const std::string display = testfiles::readFile(dir_ / "display");
  const std::string book = testfiles::readFile(dir_ / "book.err");
  const std::string line =
      "book: the display :" + display.substr(0, display.find('\n')) + " went away; the book ends\n";
  ASSERT_GE(book.size(), line.size()) << book;
  EXPECT_EQ(book.substr(book.size() - line.size()), line) << book;
}

std::string settingsWithAddress(std::size_t length) {
  std::string address = "https://example.org/";
  address.resize(length, 'a');
  return "{\"publisherAddress\": \"" + address + "\"}";
}

// Content that is something else under its name, or far too large: each ends with one line on stderr and
// either a clean exit or the defaults, never a hang, a crash or memory run out.
TEST_F(AppStart, HostileContentEndsWithOneLineAndACleanExitOrTheDefaults) {
  const fs::path art = dir_ / "artwork.json";
  const fs::path settings = dir_ / "settings.json";
  const std::string realArt = (fs::path(BOOK_DIR) / "artwork.json").string();
  auto pipe = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); };
  auto zero = [](const fs::path& at) { fs::create_symlink("/dev/zero", at); };
  struct Case {
    const char* name;
    std::function<void()> lay;  // puts the content beside the program
    std::string line;           // what stderr must say
    int code;
    bool saysNothingOfSettings = false;
  };
  // Without a display the program ends with 1 once it tries to open its window, after reading the
  // artwork and the settings: "cannot start the display" is the line of content that was taken.
  const std::string display = "cannot start the display";
  const std::string defaults = "; the defaults are used";
  const Case cases[] = {
      {"artwork a folder", [&] { fs::create_directory(art); },
       "book: artwork: cannot read \"" + art.string() + "\": a folder", 1},
      {"artwork a named pipe", [&] { pipe(art); },
       "book: artwork: cannot read \"" + art.string() + "\": a named pipe", 1},
      {"artwork a link to /dev/zero", [&] { zero(art); },
       "book: artwork: cannot read \"" + art.string() + "\": a device", 1},
      {"artwork 13,000 clips deep", [&] { write("artwork.json", hostile::deepArtwork(13000)); },
       "book: artwork: symbol \"L12900\": holds clips nested 101 levels deep; this book builds at most 100",
       1},
      {"artwork twelve clips wide, eight deep", [&] { write("artwork.json", hostile::wideArtwork(12, 8)); },
       "book: artwork: symbol \"W4\": makes 271452 items on one frame of one clip; this book makes at most "
       "100000",
       1},
      {"artwork of 40,000 frames", [&] { write("artwork.json", hostile::manyFramesArtwork(40000)); }, display,
       1, true},
      {"settings a folder", [&] { fs::create_directory(settings); },
       "settings: cannot read " + settings.string() + " (a folder)" + defaults, 1},
      {"settings a named pipe", [&] { pipe(settings); },
       "settings: cannot read " + settings.string() + " (a named pipe)" + defaults, 1},
      {"settings a link to /dev/zero", [&] { zero(settings); },
       "settings: cannot read " + settings.string() + " (a device)" + defaults, 1},
      {"settings above 64 kB", [&] { write("settings.json", settingsWithAddress(64 * 1024)); },
       "settings: cannot read " + settings.string() + " (larger than 65536 bytes)" + defaults, 1},
      {"settings of a 10 MB address", [&] { write("settings.json", settingsWithAddress(10'000'000)); },
       "settings: cannot read " + settings.string() + " (larger than 65536 bytes)" + defaults, 1},
      {"address of 2,001 characters", [&] { write("settings.json", settingsWithAddress(2001)); },
       "is longer than 2000 characters; https://www.example.com/ is used", 1},
      // Each control character is shown as four bytes: the line is cut by its bytes.
      {"address of six letters and 160 DEL characters",
       [&] { write("settings.json", "{\"publisherAddress\": \"https:" + std::string(160, '\x7f') + "\"}"); },
       "is not an http or https address; https://www.example.com/ is used", 1},
      {"address of 2,000 characters", [&] { write("settings.json", settingsWithAddress(2000)); }, display, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(art);
    fs::remove_all(settings);
    // The settings cases run with the real artwork beside them.
    if (std::string(c.name).rfind("artwork", 0) != 0) fs::copy_file(realArt, art);
    c.lay();
    EXPECT_EQ(run(), c.code) << stderr_;
    EXPECT_NE(stderr_.find(c.line), std::string::npos) << stderr_;
    if (c.saysNothingOfSettings) {
      EXPECT_EQ(stderr_.find("settings:"), std::string::npos) << stderr_;
    }
    // Long values are cut in the trace: every line stays short enough to read.
    std::istringstream lines(stderr_);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LT(line.size(), 500u) << line.substr(0, 200);
  }
}

}  // namespace
