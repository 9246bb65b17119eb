#pragma once

#include <string>
#include <string_view>

#include "tests/book_fixture.h"

// The stand-in book opened at one of its choice or typing exercises.
class ExerciseBookTest : public BookTest {
 protected:
  static inline const std::string kEx = "book/exer/loader/loader/exercise";

  // The exercise's component, started; null with a test failure.
  template <class Kind>
  Kind* openAs(std::string_view symbol) {
    platform::Clip* clip = openExercise(symbol);
    auto* ex = clip ? clip->componentAs<Kind>() : nullptr;
    EXPECT_TRUE(ex && ex->started()) << symbol;
    newlyPlayed();
    return ex && ex->started() ? ex : nullptr;
  }
  // The last check traced, empty before the first.
  std::string lastCheck() const {
    for (auto it = book_->traces().rbegin(); it != book_->traces().rend(); ++it) {
      if (it->rfind("check: ", 0) == 0) return *it;
    }
    return {};
  }
};
