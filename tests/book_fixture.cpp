#include "tests/book_fixture.h"

#include "platform/artwork.h"
#include "shell/lesson_pager.h"
#include "standin/exercise_pages.h"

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
  for (const book::LessonPagerRow& r : book::kLessonPagers) {
    if (r.symbol == page->pager) row = &r;
  }
  if (!row) {
    ADD_FAILURE() << "no lesson pager " << page->pager;
    return nullptr;
  }
  openBook();
  openUnit(row->part.unit);
  openPart(row->part.part == 'a' ? 0 : 1);
  platform::Clip* pager = book().clip("book/exer/loader/loader");
  if (!pager) return nullptr;
  while (pager->currentFrame() < page->frame) {
    int before = pager->currentFrame();
    if (!book().click("book/exer/loader/loader/next_mc")) break;
    book().step();
    if (pager->currentFrame() == before) break;
  }
  if (pager->currentFrame() != page->frame) {
    ADD_FAILURE() << "cannot turn " << page->pager << " to frame " << page->frame;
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
