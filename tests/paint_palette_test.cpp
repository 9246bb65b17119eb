// The colouring board of the line exercise of unit 4 part A, as the pupil sees it: the colour of a board
// read from a rendered picture after a colour button and the board are clicked; Again paints white.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exercises/drag/line_table.h"
#include "exercises/drag/paint_palette.h"
#include "tests/line_fixture.h"

namespace {

using platform::Clip;
using platform::Point;

constexpr const char* kColouring = "InputExecopy_262";

class PaintPaletteTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    ASSERT_TRUE(open(kColouring));
    ASSERT_NE(exercise().palette(), nullptr);
  }
  Clip* board(int k) { return clip().clipByName("paintBoard" + std::to_string(k)); }
  // A point of the board where only its own background shape is drawn (the art's corner).
  Point plainSpot(int k) { return board(k)->localToStage({104, 5}); }
  // The colour the board shows there, read from the screen drawn at the stage's own size.
  unsigned shown(int k) {
    platform::SurfacePtr s = picture(1280, 800);
    return pixel(s.get(), plainSpot(k));
  }
  // A colour drawn with the board's own opacity over the exercise's background.
  static unsigned over(unsigned rgb, double alpha) {
    const unsigned background = 0xfbf8ef;
    unsigned out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      double c = ((rgb >> shift) & 0xff) * alpha + ((background >> shift) & 0xff) * (1 - alpha);
      out |= static_cast<unsigned>(std::lround(c)) << shift;
    }
    return out;
  }
  static bool near(unsigned a, unsigned b) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 3) return false;
    }
    return true;
  }
};

TEST_F(PaintPaletteTest, EachColourButtonThenABoardTintsThatBoardFlatKeepingItsTransparency) {
  const unsigned untouched = shown(1);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("btn" + std::to_string(k));
    const int b = k % book::kPaintBoards;
    ASSERT_TRUE(book().click(path("btn" + std::to_string(k))));
    EXPECT_EQ(exercise().palette()->currentColor(), book::kPaintColors[k]);
    EXPECT_EQ(exercise().palette()->currentClicked(), clip().clipByName("btn" + std::to_string(k)));
    ASSERT_TRUE(book().click(path("paintBoard" + std::to_string(b))));
    EXPECT_EQ(exercise().palette()->currentClicked(), board(b));
    EXPECT_TRUE(near(shown(b), over(book::kPaintColors[k], 0.75)))
        << std::hex << shown(b) << " for " << book::kPaintColors[k];
  }
  // Boards 0 and 1 were tinted twice: the later tint replaces the earlier one.
  EXPECT_TRUE(near(shown(0), over(book::kPaintColors[6], 0.75)));
  EXPECT_TRUE(near(shown(1), over(book::kPaintColors[1], 0.75)));
  EXPECT_FALSE(near(shown(1), untouched));
}

TEST_F(PaintPaletteTest, AColourButtonAloneChangesNothingOnScreenAndABoardClickedFirstTurnsWhite) {
  platform::SurfacePtr before = picture(1280, 800);
  ASSERT_TRUE(book().click(path("btn3")));
  platform::SurfacePtr after = picture(1280, 800);
  for (int k = 0; k < book::kPaintBoards; ++k)
    EXPECT_EQ(pixel(before.get(), plainSpot(k)), pixel(after.get(), plainSpot(k)));

  SetUp();  // a fresh book: white is the colour until a button is clicked
  ASSERT_TRUE(book().click(path("paintBoard2")));
  EXPECT_TRUE(near(shown(2), over(0xffffff, 0.75))) << std::hex << shown(2);
}

TEST_F(PaintPaletteTest, AClickOnWhatABoardDrawsCountsAsAClickOnTheBoard) {
  ASSERT_TRUE(book().click(path("btn5")));
  // The board's picture of a sun: a child clip that takes the pointer itself.
  Point sun = board(4)->localToStage({30 + 8, 30});
  ASSERT_EQ(book().runtime().targetAt(sun), board(4)->clipByName("sun")) << "the sun, not the board, is hit";
  book().clickAt(sun);
  EXPECT_EQ(exercise().palette()->currentClicked(), board(4));
  EXPECT_TRUE(near(shown(4), over(book::kPaintColors[5], 0.75)));
}

TEST_F(PaintPaletteTest, AgainPaintsEveryBoardWhiteAndKeepsTheChosenColour) {
  ASSERT_TRUE(book().click(path("btn2")));
  ASSERT_TRUE(book().click(path("paintBoard0")));
  ASSERT_TRUE(again());
  for (int k = 0; k < book::kPaintBoards; ++k) {
    EXPECT_TRUE(near(shown(k), over(0xffffff, 0.75))) << "board " << k << ", tinted or not";
    EXPECT_EQ(board(k)->colorAdjust(), platform::ColorAdjust::tint({1, 1, 1, 1}))
        << "no transparency adjustment is left";
  }
  EXPECT_EQ(exercise().palette()->currentColor(), book::kPaintColors[2]);
  ASSERT_TRUE(book().click(path("paintBoard3")));
  EXPECT_TRUE(near(shown(3), over(book::kPaintColors[2], 0.75)));
}

TEST_F(PaintPaletteTest, AgainRunsOnThePressAndAgainOnTheClickLeavingTheSameState) {
  const int checks = checkTraces();
  place(2, 2);
  ASSERT_TRUE(book().press(path("againBtn")));
  EXPECT_TRUE(atHome(2)) << "the press runs Again at once";
  // Let go elsewhere: no click, Again ran once.
  book().releaseAt({5, 795});
  EXPECT_TRUE(atHome(2));
  place(2, 2);
  ASSERT_TRUE(again());
  EXPECT_TRUE(atHome(2));
  EXPECT_TRUE(clip().clipByName("againBtn")->hasHandlers(platform::PointerEvent::Click));
  EXPECT_EQ(checkTraces(), checks);
}

TEST_F(PaintPaletteTest, TheBoardStaysLiveAfterARightCheckAndTheTickStaysAfterAWrongOne) {
  place(0, 6);  // drop6 is right for none
  ASSERT_TRUE(check());
  ASSERT_NE(book().clip(path("feedBack")), nullptr);
  EXPECT_TRUE(exercise().drawing()) << "the colouring exercise keeps its tick at a wrong check";
  EXPECT_TRUE(atHome(0));
  ASSERT_TRUE(book().click(path("feedBack/exitTry")));
  for (std::size_t i = 0; i < 6; ++i)
    place(i, static_cast<int>(i));
  place(6, 3);  // never judged, wherever it lies
  ASSERT_TRUE(check());
  ASSERT_NE(book().clip(path("fullAnswer")), nullptr);
  EXPECT_FALSE(atHome(6));
  ASSERT_TRUE(book().click(path("fullAnswer/exitTry")));
  ASSERT_TRUE(book().click(path("btn4")));
  ASSERT_TRUE(book().click(path("paintBoard5")));
  EXPECT_TRUE(near(shown(5), over(book::kPaintColors[4], 0.75)));
}

}  // namespace
