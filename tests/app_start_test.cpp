// The program's start with faulty content beside it: a copy of the real program in a folder of its own,
// run without a display so that it ends after reading what it reads first.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class AppStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("book_start_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(fs::path(BOOK_DIR) / "book", dir_ / "book");
    fs::permissions(dir_ / "book", fs::perms::owner_exec, fs::perm_options::add);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void copyArtwork() { fs::copy_file(fs::path(BOOK_DIR) / "artwork.json", dir_ / "artwork.json"); }

  // Runs the copy; returns its exit code and keeps what it wrote on stderr. `env` holds further
  // NAME=value words for env(1).
  int run(const std::string& env = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER " + env +
                      " '" + (dir_ / "book").string() + "' 2>'" + (dir_ / "stderr").string() + "' >/dev/null";
    int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(dir_ / "stderr").rdbuf();
    stderr_ = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  fs::path dir_;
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
    const char* message;  // null: nothing is said about the settings
  };
  const Case cases[] = {
      {"not JSON", "publisherAddress = x", "is not a JSON object"},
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
      EXPECT_NE(stderr_.find(c.message), std::string::npos) << stderr_;
    } else {
      EXPECT_EQ(stderr_.find("settings:"), std::string::npos) << stderr_;
    }
  }
}

// Without a display and without a sound card the book says so, once each and in its own words (no
// lines of SDL's or ALSA's), and ends: it never runs on unseen.
TEST_F(AppStart, NoDisplayAndNoSoundCardAreOneLineEachAndEndTheProgram) {
  copyArtwork();
  struct Case {
    const char* name;
    const char* env;
    bool silent;  // the sound line is expected
  };
  const Case cases[] = {
      {"no display, SDL chooses", "SDL_AUDIODRIVER=dummy", false},
      {"no display, x11 asked for", "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy", false},
      // ALSA with a card that no machine has: what a machine without a sound card meets.
      {"no sound card either", "SDL_AUDIODRIVER=alsa AUDIODEV=hw:99", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.env), 1);
    std::istringstream lines(stderr_);
    int window = 0, silent = 0, other = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("book: cannot start the display, so the book cannot open its window: ", 0) == 0) {
        ++window;
      } else if (line.rfind("sound: the book is silent: no sound device can be opened (", 0) == 0) {
        ++silent;
      } else {
        ++other;
      }
    }
    EXPECT_EQ(window, 1) << stderr_;
    EXPECT_EQ(silent, c.silent ? 1 : 0) << stderr_;
    EXPECT_EQ(other, 0) << stderr_;
  }
}

}  // namespace
