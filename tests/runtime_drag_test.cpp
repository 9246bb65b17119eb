// Dragging an item with the pointer, and the overlap of bounding boxes that a drop is judged by.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/runtime_fixture.h"

using namespace platform;
using namespace platform::testing;

namespace {

// Items "a" and "b" (50 x 50) in the clip "area" at (100, 50), scaled by 2, above a plain background,
// with the button "btn" beside it on the root.
class DragTest : public RuntimeTest {
 protected:
  void SetUp() override {
    add(symbol("Item", 1, {box(0, 0, 50, 50)}));
    add(symbol("Area", 1, {clipItem("a", "Item", 1, 1, 0, 0), clipItem("b", "Item", 1, 1, 60, 0)}));
    add(symbol("Root", 1,
               {box(0, 0, 400, 300), clipItem("area", "Area", 1, 1, 100, 50),
                clipItem("btn", "Item", 1, 1, 300, 200)}));
    boot("Root");
    headless_->clip("area")->setScale(0.5);
    for (const char* path : {"area/a", "area/b", "btn"}) {
      Item* item = headless_->find(path);
      for (PointerEvent e : {PointerEvent::Press, PointerEvent::Release, PointerEvent::Click}) {
        item->on(e, HandlerKey{item, {static_cast<std::uintptr_t>(e)}}, [this, path, e](const PointerInfo&) {
          static const char* names[] = {"press", "release", "click"};
          events.push_back(std::string(names[static_cast<int>(e)]) + " " + path);
        });
      }
    }
    rt().onReleaseAnywhere(root(), {this, {1}}, [this](const PointerInfo& e) {
      events.push_back("released at " + std::to_string(int(e.stage.x)) + "," +
                       std::to_string(int(e.stage.y)));
      rt().stopDrag();
    });
  }
  Runtime& rt() { return headless_->runtime(); }
  Item& item(const char* path) { return *headless_->find(path); }
  // Presses the item at a stage point and starts dragging it, as a drag exercise does.
  void grab(const char* path, Point at) {
    item(path).on(PointerEvent::Press, HandlerKey{this, {7}},
                  [this, path](const PointerInfo&) { rt().startDrag(item(path)); });
    headless_->step();  // the handler counts from the next event on
    headless_->pressAt(at);
  }
  std::vector<std::string> take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
};

TEST_F(DragTest, ItemFollowsThePointerKeepingItsGrabOffsetWithoutBoundsOrRaising) {
  Headless& h = *headless_;
  grab("area/a", {110, 60});  // 10, 10 on the stage into a, that is 20, 20 in the area
  ASSERT_EQ(rt().dragged(), &item("area/a"));
  h.moveToPoint({160, 110});
  EXPECT_EQ(item("area/a").x(), 100);
  EXPECT_EQ(item("area/a").y(), 100);
  h.moveToPoint({-40, -90});
  EXPECT_EQ(item("area/a").x(), -300) << "no bounds: off the stage as far as the pointer goes";
  EXPECT_EQ(item("area/a").y(), -300);
  EXPECT_EQ(h.clip("area")->depthOf(item("area/a")), 0u) << "not raised above b";
  h.leave();
  h.moveToPoint({1000, 900});  // outside the window, as the window reports it while the button is held
  EXPECT_EQ(item("area/a").x(), 1780);
  rt().stopDrag();
  h.moveToPoint({50, 50});
  EXPECT_EQ(item("area/a").x(), 1780);
  EXPECT_EQ(rt().dragged(), nullptr);
}

TEST_F(DragTest, ReleaseEndingADragArrivesWhereverItIsAndIsNoClick) {
  Headless& h = *headless_;
  grab("btn", {310, 210});
  take();
  h.releaseAt({315, 215});  // still over the dragged item itself
  EXPECT_EQ(take(), (std::vector<std::string>{"release btn", "released at 315,215"}));
  rt().stopDrag();
  grab("area/a", {110, 60});
  take();
  h.moveToPoint({-500, 2000});
  h.releaseAt({-500, 2000});
  EXPECT_EQ(take(), (std::vector<std::string>{"release area/a", "released at -500,2000"}))
      << "the item came along under the pointer";
  // Without a drag, the same press and release are a click again.
  item("btn").off(PointerEvent::Press, HandlerKey{this, {7}});
  h.step();
  ASSERT_TRUE(h.click("btn"));
  std::vector<std::string> got = take();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], "click btn");
}

TEST_F(DragTest, OneDragAtATime) {
  Headless& h = *headless_;
  grab("area/a", {110, 60});
  rt().startDrag(item("area/b"));
  EXPECT_EQ(rt().dragged(), &item("area/b"));
  h.moveToPoint({120, 60});
  EXPECT_EQ(item("area/a").x(), 0) << "the first drag ended";
  EXPECT_EQ(item("area/b").x(), 80);
}

// A drag whose release never comes gets it at the last pointer position.
TEST_F(DragTest, LostReleaseArrivesAtTheLastPointerPosition) {
  Headless& h = *headless_;
  grab("area/a", {110, 60});
  h.moveToPoint({150, 80});
  take();
  h.loseFocus();
  EXPECT_EQ(take(), (std::vector<std::string>{"released at 150,80"}));
  h.loseFocus();
  EXPECT_TRUE(take().empty()) << "once";

  grab("area/b", {140, 60});
  h.moveToPoint({150, 70});
  take();
  // The button came up outside, unseen; the next press first ends the drag.
  h.pressAt({390, 290});
  EXPECT_EQ(take(), (std::vector<std::string>{"released at 150,70"}));
  EXPECT_EQ(item("area/b").x(), 80) << "the new press moved nothing";
}

TEST_F(DragTest, DragEndsWithTheDraggedItem) {
  Headless& h = *headless_;
  grab("area/b", {140, 60});
  Weak<Item> b = item("area/b").weak<Item>();
  h.clip("area")->removeChild(item("area/b")).reset();
  EXPECT_FALSE(b);
  EXPECT_EQ(rt().dragged(), nullptr);
  h.moveToPoint({10, 10});
  h.releaseAt({10, 10});
  EXPECT_EQ(rt().dragged(), nullptr);
}

// Two boxes of 50 x 50 in one clip: where the second stands and whether they overlap.
struct OverlapCase {
  const char* name;
  double x, y;
  bool overlaps;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

class Overlap : public RuntimeTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlap, PositiveAreaOnly) {
  add(symbol("Item", 1, {box(0, 0, 50, 50)}));
  add(symbol("Area", 1, {clipItem("a", "Item", 1, 1), clipItem("b", "Item", 1, 1)}));
  add(symbol("Root", 1, {clipItem("area", "Area", 1, 1, 10, 10)}));
  Headless& h = boot("Root");
  h.clip("area")->setRotation(30);  // the stage's boxes of the two would grow; the area's do not
  h.find("area/b")->setPosition(GetParam().x, GetParam().y);
  EXPECT_EQ(h.find("area/a")->overlaps(*h.find("area/b")), GetParam().overlaps);
  EXPECT_EQ(h.find("area/b")->overlaps(*h.find("area/a")), GetParam().overlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, Overlap,
    ::testing::Values(OverlapCase{"Same", 0, 0, true}, OverlapCase{"Partly", 49, 49, true},
                      OverlapCase{"EdgesTouch", 50, 0, false}, OverlapCase{"CornersTouch", 50, 50, false},
                      OverlapCase{"TouchFromAbove", 0, -50, false}, OverlapCase{"Apart", 120, 0, false},
                      OverlapCase{"Inside", 10, 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, OverlapTakesTheFramesItemsShow) {
  // An item whose frame 2 look reaches further; the target in another clip of the same parent.
  add(symbol("Item", 2, {box(0, 0, 50, 50, 1, 1), box(0, 0, 90, 50, 2, 2)}));
  add(symbol("Holder", 1, {clipItem("target", "Item", 1, 1, 20, 0)}));
  add(symbol("Root", 1, {clipItem("item", "Item", 1, 1), clipItem("holder", "Holder", 1, 1, 60, 0)}));
  Headless& h = boot("Root");
  Clip& item = *h.clip("item");
  item.stop();
  h.clip("holder/target")->stop();
  EXPECT_FALSE(item.overlaps(*h.find("holder/target")));
  item.showAndStop(2);
  EXPECT_TRUE(item.overlaps(*h.find("holder/target")));
  EXPECT_EQ(item.boundsIn(h.clip("holder")).x, -60);
}

}  // namespace
