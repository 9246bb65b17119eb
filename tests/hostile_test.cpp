// Content that is not what it seems: artwork that would nest or multiply without end, a symbol placed
// on tens of thousands of frames, a narration that is a named pipe, and a file that grows while it is
// read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hostile_artwork.h"
#include "platform/artwork.h"
#include "platform/backends/sdl_audio.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "tests/each_row.h"
#include "tests/test_files.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ArtworkBounds, ClipsThatNestOrMultiplyPastTheBoundsAreRefusedNamingTheSymbol) {
  struct Case {
    const char* what;
    std::string artwork;
    const char* message;  // null: loads
  };
  const Case cases[] = {
      {"nested to the bound", hostile::deepArtwork(kDeepestNesting), nullptr},
      {"one level past the bound", hostile::deepArtwork(kDeepestNesting + 1),
       "artwork: symbol \"L1\": holds clips nested 101 levels deep; this book builds at most 100"},
      // The symbol named is the one where the chain first grows too deep, far from the root.
      {"nested 13,000 deep", hostile::deepArtwork(13000),
       "artwork: symbol \"L12900\": holds clips nested 101"},
      {"ten wide, four deep", hostile::wideArtwork(10, 4), nullptr},
      {"ten wide, five deep", hostile::wideArtwork(10, 5),
       "artwork: symbol \"W1\": makes 111110 items on one frame of one clip; this book makes at most 100000"},
      {"twelve wide, eight deep", hostile::wideArtwork(12, 8), "artwork: symbol \"W4\": makes 271452 items"},
  };
  forEachRow(cases, &Case::what, [&](const Case& c) {
    LoadResult loaded = parseLibrary(c.artwork, ".");
    if (!c.message) {
      ASSERT_TRUE(loaded) << loaded.error;
      return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error.rfind(c.message, 0), 0u) << loaded.error;
  });
}

TEST(ArtworkBounds, ItemsOnDifferentFramesAreNotAddedUp) {
  // Four clips of 30,000 items each, one a frame: no frame holds more than one of them.
  std::string inner = "\"Inner\": {\"items\": [";
  for (int i = 0; i < 30000; ++i)
    inner += (i ? ", " : "") + hostile::dot();
  inner += "]}";
  std::string outer = R"("Outer": {"frames": 4, "items": [)";
  for (int f = 1; f <= 4; ++f) {
    std::string at = std::to_string(f);
    outer += std::string(f > 1 ? ", " : "") + R"({"kind": "clip", "symbol": "Inner", "frames": [)" + at +
             ", " + at + R"(], "keys": [{"frame": )" + at + "}]}";
  }
  outer += "]}";
  LoadResult loaded = parseLibrary(hostile::artworkWith("Outer", inner + ", " + outer), ".");
  EXPECT_TRUE(loaded) << loaded.error;
}

TEST(ArtworkBounds, TheDeepestArtworkAllowedBuildsItsFirstFrame) {
  LoadResult loaded = parseLibrary(hostile::deepArtwork(kDeepestNesting), ".");
  ASSERT_TRUE(loaded) << loaded.error;
  ComponentRegistry registry;
  Headless book(loaded.library, registry);
  book.start();
  book.step();
  Item* at = book.runtime().root();
  int depth = 0;
  while (at && at->kind() == Item::Kind::Clip && static_cast<Clip*>(at)->childCount() == 1) {
    at = static_cast<Clip*>(at)->childAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDeepestNesting);
  EXPECT_TRUE(at && at->kind() == Item::Kind::Shape);
}

TEST(FrameIndex, FindsTheSameItemsAsAWalkOverEveryPlacement) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    SymbolDef def;
    def.frameCount = 1 + static_cast<int>(random() % 60);
    int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      Placement p;
      p.firstFrame = 1 + static_cast<int>(random() % def.frameCount);
      p.lastFrame = p.firstFrame + static_cast<int>(random() % (def.frameCount - p.firstFrame + 1));
      def.placements.push_back(p);
    }
    def.frameIndex = FrameIndex(def.placements);
    for (int frame = 0; frame <= def.frameCount + 1; ++frame) {
      std::vector<int> walked;
      for (int i = 0; i < count; ++i) {
        if (def.placements[i].standsOn(frame)) walked.push_back(i);
      }
      ASSERT_EQ(def.placementsOn(frame), walked) << "round " << round << ", frame " << frame;
    }
  }
}

TEST(FrameIndex, AClipPlacedOnFortyThousandFramesShowsOneItemAFrameAsItPlays) {
  LoadResult loaded = parseLibrary(hostile::manyFramesArtwork(40000), ".");
  ASSERT_TRUE(loaded) << loaded.error;
  ComponentRegistry registry;
  Headless book(loaded.library, registry);
  book.start();
  for (int frame = 2; frame <= 200; ++frame) {
    book.step();
    Clip* root = book.runtime().root();
    ASSERT_EQ(root->currentFrame(), frame);
    ASSERT_EQ(root->childCount(), 1u);
    ASSERT_NE(book.find("ball"), nullptr);
    ASSERT_DOUBLE_EQ(book.find("ball")->x(), frame % 90);
  }
}

// A folder of its own with a named pipe where a narration should be.
class PipeSound : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::mkfifo((dir_ / "narration.mp3").c_str(), 0600), 0); }

  // Whether `work` ends within a few seconds. Should it wait on the pipe after all, a writer opened
  // and closed lets it go on, so that the test fails rather than hangs.
  template <class T>
  bool endsSoon(std::future<T>& work) {
    if (work.wait_for(5s) == std::future_status::ready) return true;
    int writer = ::open((dir_ / "narration.mp3").c_str(), O_RDWR | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    work.wait();
    return false;
  }

  testfiles::ScratchFolder scratch_{"hostile_pipe"};
  const fs::path& dir_ = scratch_.path();
};

// Plays the narration when the book starts, as a page does.
class Narrator : public Component {
 public:
  explicit Narrator(Clip& clip) : Component(clip) { runtime().audio().stream("narration.mp3"); }
};

TEST_F(PipeSound, ANarrationThatIsANamedPipeIsRefusedWithoutHoldingUpTheFrame) {
  LoadResult loaded = parseLibrary(hostile::deepArtwork(1), ".");
  ASSERT_TRUE(loaded) << loaded.error;
  ComponentRegistry registry;
  registry.bind("L1", [](Clip& clip) { return std::make_unique<Narrator>(clip); });
  Headless book(loaded.library, registry, dir_.string());
  book.sound().setCheckFiles(true);
  auto frame = std::async(std::launch::async, [&] {
    book.start();
    book.step();
  });
  ASSERT_TRUE(endsSoon(frame)) << "the frame waits on the pipe";
  EXPECT_TRUE(book.traced("sound: cannot read narration.mp3: not a file"));
  EXPECT_FALSE(book.traced("sound: play narration.mp3 channel 1")) << "one line for the request";
}

TEST_F(PipeSound, TheSoundDeviceRefusesANamedPipeWithoutWaitingOnIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioBackend backend([](const std::string&) {});
  std::string error;
  auto open =
      std::async(std::launch::async, [&] { return backend.open((dir_ / "narration.mp3").string(), error); });
  ASSERT_TRUE(endsSoon(open)) << "the device waits on the pipe";
  EXPECT_EQ(open.get(), nullptr);
  EXPECT_EQ(error, "not a file");
}

// The system's status of this process is a regular file that reports no size when it is opened and
// gives its lines when it is read: a file that grew between its open and its read.
TEST(FileBounds, AFileThatGrowsPastTheLimitAfterItWasOpenedIsRefused) {
  const std::string grows = "/proc/self/status";
  OpenedFile opened = openRegularFile(grows);
  ASSERT_TRUE(opened.isFile()) << opened.error;
  ASSERT_EQ(opened.size, 0u);
  FileText within = readRegularFile(grows, 1 << 20);
  ASSERT_TRUE(within.text) << within.error;
  EXPECT_EQ(within.text->rfind("Name:", 0), 0u) << "read past the size it had when opened";
  ASSERT_GT(within.text->size(), 64u);
  FileText past = readRegularFile(grows, 64);
  EXPECT_FALSE(past.text);
  EXPECT_EQ(past.error, "larger than 64 bytes");
}

}  // namespace
