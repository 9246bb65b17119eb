/*
 * Runs an exercise in which a line follows each dragged item. Start-up names the items and targets
 * for the engine, whose set-up calls back `itemSetUp` to give each item a drawing layer. A press
 * picks that item's layer and starts the per-frame tick, which redraws the line until a wrong
 * check removes it, where the row says so. Again clears the lines, sends the items home and runs
 * the same set-up, which reuses the layers still in place.
 */
#include "exercises/drag/line_match_exercise.h"

#include <string>

#include "platform/runtime.h"

namespace book {

using platform::Clip;
using platform::DrawingItem;
using platform::PointerEvent;
using platform::PointerInfo;

namespace {

DragOptions optionsOf(const LineMatchRow& row) {
  DragOptions o;
  o.exclusiveTargets = row.exclusiveTargets;
  o.placedFrame = PlacedFrame::Off;
  o.check = row.checkArmed;
  o.again = row.againArmed;
  return o;
}

std::string numbered(const char* stem, int k) {
  return stem + std::to_string(k);
}

}  // namespace

LineMatchExercise::LineMatchExercise(Clip& clip, const LineMatchRow& row)
    : EngineExercise(clip, "LineMatchExercise", row.basics, optionsOf(row)), row_(row) {}

DrawingItem* LineMatchExercise::line(std::size_t item) const {
  return item < lines_.size() ? lines_[item].get() : nullptr;
}

// Starting, finding and removing the tick all go through this key, so they must agree on it;
// another tick in this class would need a different tag.
platform::HandlerKey LineMatchExercise::drawLineKey() const {
  // The one per-frame tick of this exercise.
  return platform::taggedKey(this, 1);
}

bool LineMatchExercise::drawing() const {
  return runtime().hasEachFrame(drawLineKey());
}

// The question button's channel is preferred; without a button the exercise makes its own at the
// first call and keeps it, so later calls reach the same channel.
NarrationChannel& LineMatchExercise::startChannel() {
  if (QuestionReadAloud* q = question()) return q->channel();
  if (!startSound_) startSound_.emplace(runtime().audio());
  return *startSound_;
}

platform::Sound LineMatchExercise::mySound() {
  return startChannel().sound();
}

platform::Channel LineMatchExercise::myChannel() {
  return startChannel().channel();
}

void LineMatchExercise::startUp() {
  if (row_.palette) {
    palette_.emplace();
    palette_->init0(clip());
  }
  if (row_.againOnPress) {
    // A press on Again restarts the exercise at once; the click that the press begins runs it again.
    if (Clip* again = againBtn())
      again->on<EngineExercise>(PointerEvent::Press, this, &EngineExercise::playAgain);
  }
  // Played over whatever sounds already, and never stopped by the exercise itself.
  if (row_.startSound) startChannel().playOwn(kLineStartSound);

  std::vector<std::string> dragArr, dropArr;
  for (int k = 0; k < row_.items; ++k)
    dragArr.push_back(numbered("drag", k));
  for (int t : row_.dropArr)
    dropArr.push_back(numbered("drop", t));
  engine_.setLists(dragArr, dropArr);
  acceptedRows_ = row_.acceptedRows();
  // Must come before `init()`: the set-up reaches `giveLine`, which indexes `lines_` without a
  // bounds check.
  lines_.resize(engine_.itemCount());
  flagDrag_ = false;
  init();
}

void LineMatchExercise::init() {
  // The engine's item set-up gives each item its layer (itemSetUp) and arms Again, and Check where the
  // row arms it from the start.
  engine_.setUp();
}

void LineMatchExercise::giveLine(std::size_t item) {
  // A layer is reused only while it is still a child of this exercise. Without this test each
  // Again would add another layer per item.
  if (DrawingItem* layer = lines_[item].get(); layer && layer->parent() == &clip()) {
    layer->clear();
    return;
  }
  std::size_t depth = row_.layerDepth;
  if (depth > clip().childCount()) {
    runtime().traceOnce("artwork: " + clip().symbolName() + " has " + std::to_string(clip().childCount()) +
                        " children, fewer than the depth " + std::to_string(depth) +
                        " of its line layers; they go on top");
    depth = clip().childCount();
  }
  platform::Owned<DrawingItem> made = runtime().makeDrawing();
  made->setName(numbered("line", static_cast<int>(item)));
  // The weak handle is taken while `made` still owns the layer; the next line gives the ownership
  // away, and `lines_` only watches the layer from then on.
  lines_[item] = made->weak<DrawingItem>();
  clip().insertChild(platform::Owned<platform::Item>(made.release()), depth);
}

void LineMatchExercise::clearLine(std::size_t item) {
  if (DrawingItem* layer = line(item)) layer->clear();
}

void LineMatchExercise::itemSetUp(std::size_t item) {
  giveLine(item);
}

void LineMatchExercise::pressed(std::size_t item) {
  lineSprite_ = item < lines_.size() ? lines_[item] : platform::Weak<DrawingItem>();
  if (row_.line.hiddenFrom >= 0) {
    if (Clip* pressedItem = engine_.itemClip(item); pressedItem && !pressedItem->name().empty()) {
      // Only the last character counts, which suits items 0 to 9: "drag7" gives 7, and with
      // `hiddenFrom` at 5 its line gets opacity 0.
      char last = pressedItem->name().back();
      xx_ = last >= '0' && last <= '9' ? last - '0' : 0;
    }
  }
  runtime().onEachFrame(clip(), drawLineKey(), [this] { drawLine(); });
}

void LineMatchExercise::drawLine() {
  DrawingItem* layer = lineSprite_.get();
  if (!layer) return;
  // Cleared before the item is looked up, so the layer holds one line instead of a trail, and none
  // when the item is gone.
  layer->clear();
  std::optional<std::size_t> current = engine_.currentObj();
  Clip* item = current ? engine_.itemClip(*current) : nullptr;
  if (!item) return;
  const DragItem& home = engine_.item(*current);
  double alpha = row_.line.hiddenFrom >= 0 ? row_.line.alphaFor(xx_) : row_.line.alpha;
  layer->lineStyle(row_.line.thickness, row_.line.rgb, alpha);
  layer->moveTo(home.xPos, home.yPos);
  layer->lineTo(item->x(), item->y());
}

bool LineMatchExercise::judgedRight(std::size_t position) const {
  return engine_.onAccepted(position, row_.dropArr, acceptedRows_);
}

void LineMatchExercise::checkWords(const PointerInfo&) {
  flagDrag_ = true;
  // Judged items come first in the list. With seven items and six entries in `dropArrN`, the loop
  // stops after item 5 and drag6 stays where it lies.
  for (std::size_t i = 0; i < row_.judgedCount() && i < engine_.itemCount(); ++i) {
    // An item the artwork lacks was traced at start-up; the pupil is judged on the items there are.
    if (!engine_.itemClip(i) || judgedRight(i)) continue;
    engine_.sendHomeFreeing(i);
    clearLine(i);
    // The loop runs on after a wrong item, so one check sends every wrong item home.
    flagDrag_ = false;
  }
  if (!flagDrag_) {
    checkPostions();
    return;
  }
  showRight();
}

void LineMatchExercise::checkPostions() {
  showWrong();
  // Once removed, the tick returns with the next press.
  if (row_.wrongDetachesTick) runtime().offEachFrame(drawLineKey());
}

void LineMatchExercise::playAgain(const PointerInfo&) {
  if (Clip* again = againBtn()) {
    again->off<EngineExercise>(PointerEvent::Click, this, &EngineExercise::playAgain);
    again->setHandCursor(false);
  }
  // Both click handlers go before `init()`, whose engine set-up arms the buttons again as the row
  // asks; detaching afterwards would strip the fresh ones.
  detachCheck();
  for (std::size_t i = 0; i < engine_.itemCount(); ++i) {
    clearLine(i);
    engine_.sendHomeFreeing(i);
    engine_.unlock(i);
  }
  if (palette_) palette_->paintWhite();
  closePanels();
  resetCounter();
  init();
}

}  // namespace book
