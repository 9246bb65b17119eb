/*
 * Drives the headless book as a pupil would, from the intro through the unit and part buttons to
 * one exercise, and reads back what was played and shown. Each navigation step expects the book
 * where the step before left it, so openBook, openUnit and openPart run in that order, as
 * openExercise does. One position in the sound log, mark_, splits old sounds from new. The free
 * functions at the end use nothing of the fixture: they gather visible text and judge whether a
 * string looks like a code name.
 */
#include "tests/book_fixture.h"

#include "platform/artwork.h"
#include "shell/lesson_pager.h"
#include "standin/exercise_pages.h"

// The lambda runs on the first call only, so a load error is reported once; later tests get the
// same null pointer and stop at the assertion in SetUp.
std::shared_ptr<const platform::Library> BookTest::standinLibrary() {
  static std::shared_ptr<const platform::Library> library = [] {
    standin::SoundList sounds;
    platform::Library made = standin::makeStandinLibrary(sounds);
    // Through the loader, as the program reads it.
    platform::LoadResult loaded = platform::parseLibrary(platform::writeLibrary(made), BOOK_DIR);
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded.library;
  }();
  return library;
}

::testing::AssertionResult BookTest::clickUntilFrame(std::string_view arrowPath, const platform::Clip& clip,
                                                     int frame, bool tickEach) {
  // The direction is fixed before the first click. An arrow that jumps past the target therefore
  // ends the loop with success, and a caller that needs the exact frame must compare it
  // afterwards, as openExercise does.
  const bool forward = clip.currentFrame() < frame;
  auto short_ = [&] { return forward ? clip.currentFrame() < frame : clip.currentFrame() > frame; };
  for (int clicks = 0; short_(); ++clicks) {
    // Reached only while the clip is still short, so on a 5-frame clip the fifth click may succeed
    // and a sixth is never made.
    if (clicks == clip.frameCount())
      return ::testing::AssertionFailure()
             << clicks << " clicks of " << arrowPath << " leave " << clip.name() << " on frame "
             << clip.currentFrame() << ", not come to " << frame;
    if (!book().click(arrowPath))
      return ::testing::AssertionFailure() << "cannot click " << arrowPath << " with " << clip.name()
                                           << " on frame " << clip.currentFrame();
    if (tickEach) book().step();
  }
  return ::testing::AssertionSuccess();
}

void BookTest::SetUp() {
  auto library = standinLibrary();
  ASSERT_TRUE(library);
  book::registerBook(registry_, settings_);
  book_ = std::make_unique<platform::Headless>(library, registry_, BOOK_DIR);
  book_->start();
}

void BookTest::openBook() {
  platform::Clip* intro = book().clip("intro");
  ASSERT_TRUE(intro) << "no intro on the main screen";
  // The bound of 400 ticks turns an intro that stalls into a failed assertion below instead of an
  // endless loop.
  for (int i = 0; i < 400 && intro->currentFrame() < 95; ++i)
    book().step();
  ASSERT_EQ(intro->currentFrame(), 95);
  ASSERT_TRUE(book().click("intro/play_btn"));
  book().step();
  ASSERT_TRUE(book().clip("book/index")) << "the unit menu does not show";
}

void BookTest::openUnit(int unit) {
  ASSERT_TRUE(book().press("book/index/btn" + std::to_string(unit - 1)));
  book().release();
  book().step();
  ASSERT_TRUE(book().clip("book/exer")) << "the unit viewer does not show";
}

void BookTest::openPart(int partButton) {
  ASSERT_TRUE(book().press("book/exer/loader/btn" + std::to_string(partButton)));
  book().release();
  book().step();
  ASSERT_TRUE(book().clip("book/exer/loader/loader")) << "the lesson pager does not show";
}

platform::Clip* BookTest::openExercise(std::string_view symbol) {
  const standin::ExercisePage* page = standin::exercisePage(symbol);
  if (!page) {
    ADD_FAILURE() << symbol << " has no exercise page";
    return nullptr;
  }
  const book::LessonPagerRow* row = nullptr;
  for (const book::LessonPagerRow& r : book::lessonPagerTable()) {
    if (r.symbol == page->pager) row = &r;
  }
  if (!row) {
    ADD_FAILURE() << "no lesson pager " << page->pager;
    return nullptr;
  }
  // A failed assertion in these helpers returns from that helper alone and the next one still
  // runs, so the pager is tested for null below.
  openBook();
  openUnit(row->part.unit);
  openPart(row->part.part == 'a' ? 0 : 1);
  platform::Clip* pager = book().clip("book/exer/loader/loader");
  if (!pager) return nullptr;
  ::testing::AssertionResult turned =
      clickUntilFrame("book/exer/loader/loader/next_mc", *pager, page->frame, true);
  if (!turned || pager->currentFrame() != page->frame) {
    ADD_FAILURE() << "cannot turn " << page->pager << " to frame " << page->frame << " " << turned.message();
    return nullptr;
  }
  book().step();
  platform::Clip* exercise = book().clip("book/exer/loader/loader/exercise");
  if (!exercise)
    ADD_FAILURE() << symbol << " does not stand on frame " << page->frame << " of " << page->pager;
  return exercise;
}

std::vector<std::string> BookTest::newlyPlayed() {
  std::vector<std::string> out;
  const auto& log = sound().log();
  for (std::size_t i = mark_; i < log.size(); ++i) {
    if (log[i].kind == platform::RecordingAudioBackend::Kind::Play) out.push_back(log[i].path);
  }
  // Moving the mark hides earlier stops from stoppedAllSinceMark(), so a test that wants both for
  // the same stretch must ask about the stop first.
  mark_ = log.size();
  return out;
}

bool BookTest::stoppedAllSinceMark() const {
  const auto& log = book_->sound().log();
  for (std::size_t i = mark_; i < log.size(); ++i) {
    if (log[i].kind == platform::RecordingAudioBackend::Kind::StopAll) return true;
  }
  return false;
}

namespace {
// Walks depth-first in child order. A hidden item drops its whole subtree, and skip is compared
// with children only, so the item passed in first is never skipped by name.
void collectTexts(const platform::Item& item, std::string_view skip, std::vector<std::string>& out) {
  if (!item.visible()) return;
  if (item.kind() == platform::Item::Kind::Text) {
    const auto& text = static_cast<const platform::TextItem&>(item).text();
    if (!text.empty()) out.push_back(text);
    return;
  }
  if (item.kind() != platform::Item::Kind::Clip) return;
  const auto& clip = static_cast<const platform::Clip&>(item);
  for (std::size_t i = 0; i < clip.childCount(); ++i) {
    const platform::Item* child = clip.childAt(i);
    // Without the empty check, the default skip would leave out children whose name is empty.
    if (skip.empty() || child->name() != skip) collectTexts(*child, skip, out);
  }
}
}  // namespace

std::vector<std::string> shownTexts(const platform::Item& item, std::string_view skip) {
  std::vector<std::string> out;
  collectTexts(item, skip, out);
  return out;
}

std::string shownWords(const platform::Item& item) {
  std::string out;
  for (const std::string& text : shownTexts(item))
    out += (out.empty() ? "" : " ") + text;
  return out;
}

namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
  return isLetter(c) || isDigit(c) || c == '_';
}

// A control's name: a prefix that no letter stands before, then a number that ends the word ("read3",
// "x_ch12"; not "bread3" nor "read3a").
bool hasNumberedName(std::string_view text) {
  static constexpr std::string_view kPrefixes[] = {"read", "par", "box", "btn", "ch", "drag", "word", "skip"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && isLetter(text[i - 1])) continue;
    for (std::string_view prefix : kPrefixes) {
      if (text.substr(i, prefix.size()) != prefix) continue;
      std::size_t j = i + prefix.size();
      if (j >= text.size() || !isDigit(text[j])) continue;
      while (j < text.size() && isDigit(text[j]))
        ++j;
      // For "x_ch12" the match starts at index 2 and the digits run to the end. For "read3_b" they
      // stop at an underscore, a word character, so the search goes on.
      if (j == text.size() || !isWordChar(text[j])) return true;
    }
  }
  return false;
}

// A symbol's or instance's name with an underscore in it ("Unit1_A", "next_mc", "InputExecopy4_614"):
// a word of letters, maybe digits, an underscore and more.
bool isUnderscoredName(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && isLetter(word[i]))
    ++i;
  if (i == 0) return false;
  while (i < word.size() && isDigit(word[i]))
    ++i;
  // In "Unit1_A" the scan stops at index 5, the underscore, and index 6 exists. "Unit1_" has
  // nothing after it, and a gap such as "____" already failed for want of a leading letter.
  return i + 1 < word.size() && word[i] == '_';
}

}  // namespace

bool showsInstanceName(std::string_view text) {
  for (std::string_view name : {"Symbol", "exitTry", "titel"}) {
    if (text.find(name) != std::string_view::npos) return true;
  }
  if (hasNumberedName(text)) return true;
  for (std::size_t i = 0; i < text.size();) {
    if (!isWordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isWordChar(text[end]))
      ++end;
    std::string_view word = text.substr(i, end - i);
    // The suffix test catches names that isUnderscoredName rejects for letters after the digits,
    // such as "go2page_mc". The length is tested first because substr would throw if size() - 3
    // wrapped round.
    if (isUnderscoredName(word) || (word.size() >= 3 && word.substr(word.size() - 3) == "_mc")) return true;
    i = end;
  }
  return false;
}
