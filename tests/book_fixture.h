#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/book_registry.h"
#include "platform/headless.h"
#include "standin/builder.h"

// The texts drawn inside an item, in drawing order: every visible text item below it (the item itself
// too), except in the subtrees of children named `skip`.
std::vector<std::string> shownTexts(const platform::Item& item, std::string_view skip = {});
// The words shown inside an item, joined by single spaces.
std::string shownWords(const platform::Item& item);
// Whether a text shows an instance or class name of the artwork (read3, par0, skip0, Symbol54copy4_78,
// Unit1_A, exitTry ...), which belong to the code and never to what a pupil reads.
bool showsInstanceName(std::string_view text);

// The real book, headless: the stand-in artwork (through the same loader the program uses), every
// component bound, the recording sound device and a frame clock stepped by hand.
class BookTest : public ::testing::Test {
 protected:
  // The stand-in library, made once per test program.
  static std::shared_ptr<const platform::Library> standinLibrary();

  void SetUp() override;
  // Steps the intro to its last frame, clicks play: the unit menu shows.
  void openBook();
  // From the unit menu: presses the unit button (1..4) and lets the viewer start.
  void openUnit(int unit);
  // From the unit viewer: presses the part button (0 for A, 1 for B).
  void openPart(int partButton);
  // From the start: opens the unit part of an exercise and turns its pager with the Next arrow to the
  // exercise's page, then steps one tick. Returns the exercise's clip (".../loader/exercise"), or null
  // with a test failure.
  platform::Clip* openExercise(std::string_view symbol);

  // Clicks the arrow at `arrowPath` until `clip` has come to `frame` (from before it or from after it),
  // with one tick after each click when `tickEach`. Fails, saying where the clip stands, when a click
  // cannot be made or when as many clicks as the clip has frames have not brought it there.
  ::testing::AssertionResult clickUntilFrame(std::string_view arrowPath, const platform::Clip& clip,
                                             int frame, bool tickEach = false);

  platform::Headless& book() { return *book_; }
  platform::RecordingAudioBackend& sound() { return book_->sound(); }
  // Paths played since the last call (or since the start).
  std::vector<std::string> newlyPlayed();
  // Whether a stop of every sound came since the last newlyPlayed().
  bool stoppedAllSinceMark() const;

  platform::ComponentRegistry registry_;
  book::BookSettings settings_;
  std::unique_ptr<platform::Headless> book_;
  std::size_t mark_ = 0;
};
