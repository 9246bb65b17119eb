/*
 * Checks reading, writing and playback of artwork libraries. One hand-built library is written to
 * JSON and parsed back for equality, reordered field by field, damaged in one place at a time, and
 * cut off at each length; the fixture supplies the picture files that its picture items name. The
 * damage table addresses that library's items by index and relies on their spans, names and point
 * counts, so a change to the sample has to be carried into the table. A separate test works out
 * placings between keyframes directly, without any JSON.
 */
#include "platform/artwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Alpha comes in as a byte and is scaled to 0..1 in floating point: 0x80 becomes 128 / 255, about
// 0.502, and the default 255 becomes exactly 1.
Color rgb(unsigned hex, unsigned alpha = 255) {
  return Color::fromRgb(hex, alpha / 255.0);
}

Keyframe key(int frame, double x = 0, double y = 0) {
  Keyframe k;
  k.frame = frame;
  k.placing.x = x;
  k.placing.y = y;
  return k;
}

// Starts with a single key on the span's first frame, because the loader refuses an item whose
// first key comes later. A caller that replaces the keys has to keep one on `first`. It is also
// what the loader makes for an item without keys, so such items compare equal after a round trip.
Placement item(Placement::Kind kind, std::string name, int first, int last) {
  Placement p;
  p.kind = kind;
  p.name = std::move(name);
  p.firstFrame = first;
  p.lastFrame = last;
  p.keys = {key(first)};
  return p;
}

Placement shape(ShapeDef::Kind kind, std::string name, int first, int last) {
  Placement p = item(Placement::Kind::Shape, std::move(name), first, last);
  p.shape->kind = kind;
  return p;
}

// A small library with every kind of item and every field set away from its default somewhere; the
// items of "Main" keep these indices in the malformed-input table below.
Library sampleLibrary() {
  Library lib;
  lib.stageWidth = 1024;
  lib.stageHeight = 768.5;
  lib.frameRate = 30;
  lib.background = rgb(0x102030);
  lib.root = "Main";

  SymbolDef main;
  main.name = "Main";
  main.frameCount = 3;
  // The labels sit on frames 1 and 3 of three, which the malformed rows build on: a new label on
  // frame 1 collides with "fr0", and one on frame 4 falls outside 1..3.
  main.labels = {{1, "fr0"}, {3, "fr1"}};
  main.stopFrames = {1, 3};

  Placement btn = item(Placement::Kind::Clip, "btn0", 1, 2);  // 0
  btn.symbol = "Button";
  // Two keys fill the span 1..2. Since the symbol itself runs to frame 3, moving the second key to
  // 3 breaks the item's span without leaving the symbol's timeline, which tells the two checks
  // apart.
  btn.keys = {key(1, 10, 20), key(2, 30.25, -4)};
  btn.keys[0].placing.tween = true;
  btn.keys[1].placing.scaleX = 2;
  btn.keys[1].placing.scaleY = 0.5;
  btn.keys[1].placing.rotation = 45;
  btn.keys[1].placing.alpha = 0.25;
  main.placements.push_back(btn);

  Placement rect = shape(ShapeDef::Kind::Rect, "bg", 1, 3);  // 1
  rect.shape->w = 1024;
  rect.shape->h = 768;
  rect.shape->fill = rgb(0xffeedd);
  main.placements.push_back(rect);

  // This item and the polygon below are both unnamed and share frames 2 and 3. The sample still
  // loads, so an empty name does not count as a repeated one; the overlap rule applies to items
  // that have a name.
  Placement round = shape(ShapeDef::Kind::RoundRect, "", 2, 3);  // 2
  round.shape->x = -5, round.shape->y = -6, round.shape->w = 50, round.shape->h = 20, round.shape->radius = 4;
  round.shape->stroke = rgb(0x00ff00, 0x80);
  round.shape->strokeWidth = 3;
  main.placements.push_back(round);

  // Frames 1..3 overlap "btn0" on 1..2. Renaming this item to "btn0" therefore gives a clash on
  // exactly the frames 1..2 that the table expects in the message.
  Placement ellipse = shape(ShapeDef::Kind::Ellipse, "dot", 1, 3);  // 3
  ellipse.shape->w = ellipse.shape->h = 8;
  ellipse.shape->fill = rgb(0xff0000);
  main.placements.push_back(ellipse);

  Placement polygon = shape(ShapeDef::Kind::Polygon, "", 1, 3);  // 4
  // Three points are the fewest a polygon may have, so erasing one is enough to make it invalid.
  // The polyline below likewise stands at its own minimum of two.
  polygon.shape->points = {{0, 0}, {10, 0}, {5, 8.5}};
  polygon.shape->fill = rgb(0x0000ff);
  main.placements.push_back(polygon);

  Placement line = shape(ShapeDef::Kind::Polyline, "", 1, 1);  // 5
  line.shape->points = {{0, 0}, {100, 50}};
  line.shape->stroke = rgb(0x000000);
  main.placements.push_back(line);

  Placement field = item(Placement::Kind::Text, "answer0", 1, 3);  // 6
  field.keys = {key(1, 200, 300)};
  // The quotes have to be escaped in the JSON and the non-ASCII letters have to come back
  // unchanged for the round trip to compare equal.
  field.text->text = "Grüße, \"world\"";
  field.text->w = 220, field.text->h = 32, field.text->font = "DejaVu Serif", field.text->size = 20;
  field.text->bold = true, field.text->color = rgb(0x336699), field.text->align = TextDef::Align::Center;
  field.text->multiline = true, field.text->input = true, field.text->selectable = true,
  field.text->maxChars = 12;
  field.text->background = rgb(0xffffff), field.text->border = rgb(0x999999, 0x40);
  main.placements.push_back(field);

  Placement svg = item(Placement::Kind::Picture, "", 1, 3);  // 7
  svg.picture = PictureDef{"pictures/star.svg", 64, 48};
  main.placements.push_back(svg);

  Placement png = item(Placement::Kind::Picture, "photo", 3, 3);  // 8
  // The upper-case extension is accepted as a picture type. The fixture creates the file with the
  // same spelling, which matters on file systems that tell case apart.
  png.picture = PictureDef{"photo.PNG", 0, 0};
  png.visible = false;
  main.placements.push_back(png);

  Placement inner = item(Placement::Kind::Clip, "inner", 3, 3);  // 9
  inner.symbol = "Inner";
  main.placements.push_back(inner);

  SymbolDef button;
  button.name = "Button";
  button.frameCount = 2;
  button.stopFrames = {1, 2};
  Placement face = shape(ShapeDef::Kind::Rect, "", 1, 2);
  face.shape->w = 40, face.shape->h = 20, face.shape->fill = rgb(0x3b7dd8);
  button.placements.push_back(face);
  Placement caption = item(Placement::Kind::Text, "", 1, 2);
  caption.text->text = "Go";
  caption.text->align = TextDef::Align::Right;
  button.placements.push_back(caption);

  SymbolDef innerDef;
  // Everything but the name stays at its default, so this symbol has one frame and no items. That
  // makes it a plain target for rows that damage a single symbol field or make a symbol contain
  // itself.
  innerDef.name = "Inner";

  lib.symbols.emplace(main.name, main);
  lib.symbols.emplace(button.name, button);
  lib.symbols.emplace(innerDef.name, innerDef);
  return lib;
}

// A folder holding the sample's picture files; the loader checks that pictures exist.
class ArtworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name gives each test of this fixture a folder of its own, so removing one test's
    // folder does not take away the pictures of another.
    dir_ = fs::temp_directory_path() /
           ("artwork_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "pictures");
    std::ofstream(dir_ / "pictures" / "star.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    // These bytes are just the beginning of a PNG signature, not an image. Parsing succeeds with
    // them, since it asks whether the picture exists and does not decode it.
    std::ofstream(dir_ / "photo.PNG") << "\x89PNG\r\n";
  }
  void TearDown() override {
    // With an error code, a failed removal is ignored instead of throwing out of the teardown and
    // failing a test that had passed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  LoadResult parse(std::string_view text) const { return parseLibrary(text, dir_.string()); }

  fs::path dir_;
};

TEST_F(ArtworkTest, WrittenLibraryParsesBackEqualAndWritesTheSameText) {
  Library lib = sampleLibrary();
  std::string text = writeLibrary(lib);
  LoadResult loaded = parse(text);
  ASSERT_TRUE(loaded) << loaded.error;
  // The folder is not part of the JSON; the loader takes it from its second argument. The sample
  // has none set, so it is filled in here, after writing, or the comparison would fail on that
  // field alone.
  lib.baseDir = dir_.string();
  EXPECT_TRUE(*loaded.library == lib) << text;
  // A second write has to give the same bytes, which also shows up differences in order or number
  // format that comparing the libraries would not reveal.
  EXPECT_EQ(writeLibrary(*loaded.library), text);

  // Lookups over what was read.
  const SymbolDef* main = loaded.library->find("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->frameOfLabel("fr1"), 3);
  EXPECT_EQ(main->frameOfLabel("fr2"), std::nullopt);
  EXPECT_EQ(loaded.library->find("Arrow"), nullptr);

  // One item a line, so that the file reads and diffs well.
  EXPECT_NE(
      text.find(
          "\n        {\"kind\": \"clip\", \"name\": \"btn0\", \"symbol\": \"Button\", \"frames\": [1, 2]"),
      std::string::npos)
      << text;
}

// JSON leaves the order of fields open: a symbol whose frame count comes after its items, labels and
// stops reads the same, and is checked against that count as strictly.
TEST_F(ArtworkTest, FieldsAreReadInAnyOrder) {
  const Library lib = sampleLibrary();
  // Writes the sample, moves fields to late positions, applies `change` to "Main" and parses the
  // result. It needs ordered_json, which keeps insertion order; the plain json type sorts its keys
  // and would undo the reordering.
  auto framesLast = [&](std::function<void(nlohmann::ordered_json&)> change) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(writeLibrary(lib));
    nlohmann::ordered_json reordered = nlohmann::ordered_json::object();
    for (auto it = doc.rbegin(); it != doc.rend(); ++it)
      reordered[it.key()] = it.value();  // the document's fields backwards: symbols first, format last
    for (auto& [name, symbol] : reordered["symbols"].items()) {
      // The value is copied before the erase, which would leave a reference to it dangling.
      // Inserting the key again after the erase puts it behind the symbol's other fields;
      // assigning to the existing key would leave it where it was.
      nlohmann::ordered_json frames = symbol["frames"];
      symbol.erase("frames");
      symbol["frames"] = frames;
    }
    // The change comes after the reordering. Assigning a new value to "frames" inside it keeps the
    // key in last place.
    change(reordered["symbols"]["Main"]);
    return parse(reordered.dump());
  };
  LoadResult loaded = framesLast([](nlohmann::ordered_json&) {});
  ASSERT_TRUE(loaded) << loaded.error;
  Library expected = lib;
  expected.baseDir = dir_.string();
  EXPECT_TRUE(*loaded.library == expected);
  EXPECT_EQ(loaded.library->find("Main")->placementsOn(3), expected.find("Main")->placementsOn(3));

  struct Late {
    int frames;
    std::string mustSay;
  };
  // With 2 frames, label "fr1" on frame 3 is the fault reported. With 1 frame that label would be
  // out of range too, so the labels are removed to let the second stop, also on frame 3, be the
  // one named.
  for (const Late& row : {Late{2, "field \"labels.fr1\" is on frame 3, outside the frames 1..2"},
                          Late{1, "field \"stops[1]\" is frame 3, outside the frames 1..1"}}) {
    LoadResult result = framesLast([&](nlohmann::ordered_json& main) {
      main["frames"] = row.frames;
      if (row.frames == 1) main.erase("labels");
    });
    EXPECT_NE(result.error.find("artwork: symbol \"Main\": " + row.mustSay), std::string::npos)
        << result.error;
  }
  // Labels and stops both mention frame 3, so they are removed to leave the item spans as the
  // fault. Item 0 covers 1..2 and still fits two frames; item 1 covers 1..3 and is the first that
  // does not.
  LoadResult span = framesLast([](nlohmann::ordered_json& main) {
    main["frames"] = 2;
    main.erase("labels");
    main.erase("stops");
  });
  EXPECT_NE(span.error.find("item 1 (\"bg\"): field \"frames\" [1, 3] lies outside the frames 1..2"),
            std::string::npos)
      << span.error;
  // The first and last occurrence being the same means that "item" stands once in the message, so
  // the location is not repeated when a check is made after the items were read.
  EXPECT_EQ(span.error.find("item"), span.error.rfind("item")) << span.error;
}

TEST_F(ArtworkTest, AbsentFieldsTakeTheirDefaults) {
  LoadResult loaded = parse(R"({"format": "narrated-book-artwork", "version": 1,
      "stage": {"width": 800, "height": 600}, "root": "A",
      "symbols": {"A": {"frames": 4, "items": [
        {"kind": "clip", "name": "b", "symbol": "B"},
        {"kind": "text", "name": "t", "frames": [2, 3]},
        {"kind": "shape", "name": "t", "frames": [4, 4], "shape": {"type": "rect"}}]},
      "B": {}}})");
  ASSERT_TRUE(loaded) << loaded.error;
  const Library& lib = *loaded.library;
  EXPECT_EQ(lib.frameRate, 24);
  EXPECT_EQ(lib.background, (Color{1, 1, 1, 1}));
  EXPECT_EQ(lib.find("B")->frameCount, 1);
  EXPECT_TRUE(lib.find("B")->placements.empty());
  const auto& items = lib.find("A")->placements;
  ASSERT_EQ(items.size(), 3u);
  // No span: the whole timeline. No keys: one key on the span's first frame, placed as it stands.
  EXPECT_EQ(items[0].firstFrame, 1);
  EXPECT_EQ(items[0].lastFrame, 4);
  ASSERT_EQ(items[0].keys.size(), 1u);
  EXPECT_EQ(items[0].keys[0].frame, 1);
  EXPECT_EQ(items[0].keys[0].placing, Placing{});
  EXPECT_TRUE(items[0].visible);
  ASSERT_EQ(items[1].keys.size(), 1u);
  EXPECT_EQ(items[1].keys[0].frame, 2);
  EXPECT_TRUE(items[1].text == TextDef{});
  // One name on spans that do not meet is allowed: one child of that name stands on each frame.
  EXPECT_EQ(items[2].name, "t");
  EXPECT_FALSE(items[2].shape->fill);
  EXPECT_EQ(items[2].shape->strokeWidth, 1);
}

TEST_F(ArtworkTest, LoadsFromAFileWithPicturesBesideIt) {
  std::string path = (dir_ / "artwork.json").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the loader opens the file.
  std::ofstream(path) << writeLibrary(sampleLibrary());
  LoadResult loaded = loadLibraryFile(path);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(fs::path(loaded.library->baseDir), dir_);

  LoadResult missing = loadLibraryFile((dir_ / "nothing.json").string());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("nothing.json"), std::string::npos) << missing.error;

  // The same text read from elsewhere does not find the pictures.
  LoadResult elsewhere = parseLibrary(writeLibrary(sampleLibrary()), (dir_ / "pictures").string());
  // Picture paths are resolved against the given folder, so "pictures/star.svg" is now looked for
  // under "pictures/pictures", which the fixture does not create.
  EXPECT_FALSE(elsewhere);
  EXPECT_NE(elsewhere.error.find("does not exist"), std::string::npos) << elsewhere.error;
}

TEST(PlacingAt, HoldsKeysAndMovesEvenlyAcrossTweens) {
  Placement p;
  p.firstFrame = 1;
  p.lastFrame = 9;
  Placing a;
  a.tween = true;
  Placing b;
  b.x = 40, b.y = -8, b.scaleX = 3, b.scaleY = 0.5, b.rotation = 90, b.alpha = 0;
  Placing c;
  c.x = 100;
  // Frames 1 to 5 are a tween, frames 5 and 6 hold `b` because its tween flag is off, and from 7
  // on `c` holds to the end of the span. Frame 6 would differ from `b` if movement did not depend
  // on the flag of the key being left.
  p.keys = {{1, a}, {5, b}, {7, c}};

  Placing quarter;  // frame 2: a quarter of the way from frame 1 to frame 5
  // The fraction is (2 - 1) / (5 - 1) = 0.25, applied to each value from its default: scaleX 1 +
  // 0.25 * 2 = 1.5, scaleY 1 - 0.25 * 0.5 = 0.875, rotation 0.25 * 90 = 22.5. These are exact in
  // binary, so plain equality works without a tolerance. The tween flag is that of the key being
  // left.
  quarter.x = 10, quarter.y = -2, quarter.scaleX = 1.5, quarter.scaleY = 0.875, quarter.rotation = 22.5;
  quarter.alpha = 0.75, quarter.tween = true;
  Placing half;
  half.x = 20, half.y = -4, half.scaleX = 2, half.scaleY = 0.75, half.rotation = 45, half.alpha = 0.5;
  half.tween = true;

  struct Row {
    int frame;
    Placing want;
  };
  for (const Row& row : std::vector<Row>{{1, a}, {2, quarter}, {3, half}, {5, b}, {6, b}, {7, c}, {9, c}}) {
    EXPECT_EQ(p.placingAt(row.frame), row.want) << "frame " << row.frame;
  }

  // A tweened last key has nothing to move towards: it holds.
  Placement last;
  last.lastFrame = 4;
  Placing moving;
  moving.x = 5, moving.tween = true;
  last.keys = {{1, Placing{}}, {3, moving}};
  EXPECT_EQ(last.placingAt(4), moving);
  // The first key does not tween, so frame 2 holds it even though the next key moves x to 5.
  EXPECT_EQ(last.placingAt(2), Placing{});
}

// One malformed input a row: the message must name where the fault is (symbol, item, field).
struct BadInput {
  const char* what;
  std::function<void(Json&)> mutate;  // applied to the written sample; unused when `text` is set
  // Each fragment has to occur somewhere in the message; their order and the text between them are
  // left open.
  std::vector<std::string> mustSay;
  const char* text = nullptr;
};

// Returns a reference into `doc`, so assigning through it edits the document. The index has to
// name an existing item, 0 to 9: the non-const operator[] would otherwise extend the array with
// nulls, and the row would test a different fault.
Json& mainItem(Json& doc, int i) {
  return doc["symbols"]["Main"]["items"][i];
}

TEST_F(ArtworkTest, MalformedInputIsRefusedWithAMessageThatSaysWhere) {
  // Byte positions count from 1: in the first row the 49th byte is the comma after the version and
  // the 50th is the second comma, where parsing stops. Rows that change several characters or
  // fields at once would blur which check answered.
  const std::vector<BadInput> rows = {
      {"not JSON",
       nullptr,
       {"artwork: not JSON (at byte 50)"},
       R"({"format": "narrated-book-artwork", "version": 1,,})"},
      {"empty text", nullptr, {"not JSON", "byte"}, ""},
      {"field given twice",
       nullptr,
       {"artwork: field \"stage.width\" is given twice"},
       R"({"format": "narrated-book-artwork", "version": 1, "stage": {"width": 1, "width": 2}})"},
      {"symbol given twice",
       nullptr,
       {"artwork: field \"symbols.A\" is given twice"},
       R"({"format": "narrated-book-artwork", "version": 1, "stage": {"width": 1, "height": 1}, "root": "A",
           "symbols": {"A": {}, "A": {}}})"},
      {"not an object", nullptr, {"the document must be an object"}, "[1, 2]"},
      {"format tag", [](Json& d) { d["format"] = "scroll"; }, {"field \"format\"", "\"scroll\""}},
      {"version", [](Json& d) { d["version"] = 2; }, {"field \"version\"", "2"}},
      {"stage width missing",
       [](Json& d) { d["stage"].erase("width"); },
       {"field \"stage.width\" is missing"}},
      {"stage width negative", [](Json& d) { d["stage"]["width"] = -5; }, {"field \"stage.width\""}},
      {"stage height zero", [](Json& d) { d["stage"]["height"] = 0; }, {"field \"stage.height\""}},
      {"stage width a string", [](Json& d) { d["stage"]["width"] = "1280"; }, {"stage.width", "a number"}},
      {"frame rate low", [](Json& d) { d["stage"]["frameRate"] = 0.5; }, {"field \"stage.frameRate\""}},
      {"frame rate high", [](Json& d) { d["stage"]["frameRate"] = 241; }, {"field \"stage.frameRate\""}},
      {"background colour",
       [](Json& d) { d["stage"]["background"] = "white"; },
       {"stage.background", "white"}},
      {"root missing", [](Json& d) { d.erase("root"); }, {"field \"root\" is missing"}},
      {"root unknown", [](Json& d) { d["root"] = "Nope"; }, {"field \"root\"", "\"Nope\""}},
      {"symbols not an object",
       [](Json& d) { d["symbols"] = Json::array(); },
       {"field \"symbols\"", "an object"}},
      {"symbol not an object",
       [](Json& d) { d["symbols"]["Inner"] = 3; },
       {"symbol \"Inner\": must be an object"}},
      {"zero frames",
       [](Json& d) { d["symbols"]["Inner"]["frames"] = 0; },
       {"symbol \"Inner\": field \"frames\""}},
      {"frames not whole",
       [](Json& d) { d["symbols"]["Inner"]["frames"] = 1.5; },
       {"symbol \"Inner\"", "whole"}},
      {"label past the end",
       [](Json& d) { d["symbols"]["Main"]["labels"]["fr2"] = 4; },
       {"symbol \"Main\": field \"labels.fr2\"", "1..3"}},
      {"two labels on a frame",
       [](Json& d) { d["symbols"]["Main"]["labels"]["again"] = 1; },
       {"symbol \"Main\": field \"labels.", "again", "fr0", "frame 1"}},
      {"labels not an object",
       [](Json& d) { d["symbols"]["Main"]["labels"] = Json::array({1}); },
       {"symbol \"Main\": field \"labels\""}},
      {"stop past the end",
       [](Json& d) {
         d["symbols"]["Main"]["stops"] = {1, 9};
       },
       {"symbol \"Main\": field \"stops[1]\""}},
      {"items not an array",
       [](Json& d) { d["symbols"]["Main"]["items"] = Json::object(); },
       {"symbol \"Main\": field \"items\"", "an array"}},
      {"item not an object",
       [](Json& d) { mainItem(d, 2) = 5; },
       {"symbol \"Main\", item 2 (unnamed): must be"}},
      {"span past the end",
       [](Json& d) {
         mainItem(d, 0)["frames"] = {1, 4};
       },
       {"symbol \"Main\", item 0 (\"btn0\"): field \"frames\"", "1..3"}},
      {"span before frame 1",
       [](Json& d) {
         mainItem(d, 1)["frames"] = {0, 2};
       },
       {"item 1 (\"bg\"): field \"frames\""}},
      {"span reversed",
       [](Json& d) {
         // Both frames lie inside 1..3, so the order of the two is the one thing wrong with this
         // span.
         mainItem(d, 0)["frames"] = {2, 1};
       },
       {"item 0 (\"btn0\")", "reversed"}},
      {"span of one number",
       [](Json& d) { mainItem(d, 0)["frames"] = {1}; },
       {"field \"frames\"", "[first, last]"}},
      {"key outside the span",
       [](Json& d) { mainItem(d, 0)["keys"][1]["frame"] = 3; },
       {"item 0 (\"btn0\"): field \"keys[1].frame\"", "outside"}},
      {"first key late",
       [](Json& d) { mainItem(d, 0)["keys"][0]["frame"] = 2; },
       {"item 0 (\"btn0\"): field \"keys[0].frame\"", "first frame"}},
      {"keys unsorted",
       [](Json& d) { mainItem(d, 1)["keys"] = Json::parse(R"([{"frame": 1}, {"frame": 3}, {"frame": 2}])"); },
       {"item 1 (\"bg\"): field \"keys[2].frame\"", "order"}},
      {"keys duplicated",
       [](Json& d) { mainItem(d, 1)["keys"] = Json::parse(R"([{"frame": 1}, {"frame": 1}])"); },
       {"item 1 (\"bg\"): field \"keys[1].frame\"", "second key"}},
      {"keys empty",
       [](Json& d) { mainItem(d, 1)["keys"] = Json::array(); },
       {"item 1 (\"bg\"): field \"keys\""}},
      {"key field a string",
       [](Json& d) { mainItem(d, 0)["keys"][0]["x"] = "10"; },
       {"item 0 (\"btn0\"): field \"keys[0].x\"", "a number"}},
      {"key field misspelt",
       [](Json& d) { mainItem(d, 0)["keys"][0]["scalex"] = 2; },
       {"item 0 (\"btn0\"): field \"keys[0].scalex\"", "not a field"}},
      {"tween not a flag",
       [](Json& d) { mainItem(d, 0)["keys"][0]["tween"] = 1; },
       {"field \"keys[0].tween\""}},
      {"unknown clip symbol",
       [](Json& d) { mainItem(d, 0)["symbol"] = "Arrow"; },
       {"artwork: symbol \"Main\", item 0 (\"btn0\"): field \"symbol\" names no symbol \"Arrow\""}},
      {"clip without symbol",
       [](Json& d) { mainItem(d, 9).erase("symbol"); },
       {"item 9 (\"inner\"): field \"symbol\" is missing"}},
      {"symbol holds itself",
       [](Json& d) {
         d["symbols"]["Inner"]["items"] = Json::parse(R"([{"kind": "clip", "symbol": "Inner"}])");
       },
       {"symbol \"Inner\", item 0 (unnamed): field \"symbol\"", "(Inner > Inner)"}},
      {"cycle through a later span",
       [](Json& d) {
         // Main's item 0 plays Button, and this new item makes Button play Main. That it appears
         // on frame 2 alone does not excuse it. The message names the item that closes the loop,
         // here the one in Main, with the chain starting and ending at Button.
         d["symbols"]["Button"]["items"].push_back(
             Json::parse(R"({"kind": "clip", "name": "back", "symbol": "Main", "frames": [2, 2]})"));
       },
       {"symbol \"Main\", item 0 (\"btn0\"): field \"symbol\"", "(Button > Main > Button)"}},
      {"unknown kind",
       [](Json& d) { mainItem(d, 1)["kind"] = "sprite"; },
       {"item 1 (\"bg\"): field \"kind\"", "sprite"}},
      {"name not a string",
       [](Json& d) { mainItem(d, 1)["name"] = 7; },
       {"symbol \"Main\", item 1", "field \"name\""}},
      {"visible not a flag",
       [](Json& d) { mainItem(d, 0)["visible"] = "yes"; },
       {"item 0 (\"btn0\"): field \"visible\"", "true or false"}},
      {"field of another kind",
       [](Json& d) { mainItem(d, 0)["shape"] = Json::object(); },
       {"item 0 (\"btn0\"): field \"shape\"", "not a field"}},
      {"shape missing",
       [](Json& d) { mainItem(d, 1).erase("shape"); },
       {"item 1 (\"bg\"): field \"shape\" is missing"}},
      {"unknown shape type",
       [](Json& d) { mainItem(d, 1)["shape"]["type"] = "star"; },
       {"item 1 (\"bg\"): field \"shape.type\"", "star"}},
      {"polygon of two points",
       [](Json& d) { mainItem(d, 4)["shape"]["points"].erase(2); },
       {"item 4 (unnamed): field \"shape.points\"", "3"}},
      {"polyline of one point",
       [](Json& d) { mainItem(d, 5)["shape"]["points"].erase(1); },
       {"item 5 (unnamed): field \"shape.points\"", "2"}},
      {"point of one number",
       [](Json& d) { mainItem(d, 4)["shape"]["points"][0] = {1}; },
       {"item 4 (unnamed): field \"shape.points[0]\""}},
      {"fill colour short",
       [](Json& d) { mainItem(d, 1)["shape"]["fill"] = "#12345"; },
       {"item 1 (\"bg\"): field \"shape.fill\"", "#12345"}},
      {"stroke colour not hex",
       [](Json& d) { mainItem(d, 2)["shape"]["stroke"] = "#00gg00"; },
       {"item 2 (unnamed): field \"shape.stroke\""}},
      {"text colour a number",
       [](Json& d) { mainItem(d, 6)["text"]["color"] = 0; },
       {"item 6 (\"answer0\"): field \"text.color\"", "a string"}},
      {"text align",
       [](Json& d) { mainItem(d, 6)["text"]["align"] = "middle"; },
       {"item 6 (\"answer0\"): field \"text.align\"", "middle"}},
      {"max chars not whole",
       [](Json& d) { mainItem(d, 6)["text"]["maxChars"] = 2.5; },
       {"item 6 (\"answer0\"): field \"text.maxChars\"", "whole"}},
      {"max chars too large",
       [](Json& d) { mainItem(d, 6)["text"]["maxChars"] = 1e12; },
       {"field \"text.maxChars\"", "range"}},
      {"same name on overlapping spans",
       [](Json& d) { mainItem(d, 3)["name"] = "btn0"; },
       {"symbol \"Main\", item 3 (\"btn0\"): field \"name\"", "item 0", "1..2"}},
      {"picture missing",
       [](Json& d) { mainItem(d, 7)["picture"]["file"] = "pictures/none.svg"; },
       {"item 7 (unnamed): field \"picture.file\"", "does not exist"}},
      {"picture absolute",
       [](Json& d) { mainItem(d, 7)["picture"]["file"] = "/etc/star.svg"; },
       {"field \"picture.file\"", "relative"}},
      {"picture climbs out",
       [](Json& d) { mainItem(d, 8)["picture"]["file"] = "../photo.png"; },
       {"item 8 (\"photo\"): field \"picture.file\"", "outside"}},
      {"picture climbs out and back",
       [](Json& d) { mainItem(d, 7)["picture"]["file"] = "pictures/../photo.PNG"; },
       {"field \"picture.file\"", "outside"}},
      {"picture of another type",
       [](Json& d) { mainItem(d, 7)["picture"]["file"] = "pictures/star.gif"; },
       {"field \"picture.file\"", ".svg"}},
      {"picture without file",
       [](Json& d) { mainItem(d, 7)["picture"].erase("file"); },
       {"item 7 (unnamed): field \"picture.file\" is missing"}},
      {"picture width a string",
       [](Json& d) { mainItem(d, 7)["picture"]["w"] = "64"; },
       {"item 7 (unnamed): field \"picture.w\""}},
  };
  const Json valid = Json::parse(writeLibrary(sampleLibrary()));
  // The undamaged document has to load first; otherwise a row could be refused for a fault it did
  // not introduce.
  ASSERT_TRUE(parse(valid.dump())) << parse(valid.dump()).error;
  for (const BadInput& row : rows) {
    std::string text;
    // This tests the pointer, not the content, so the row with an empty string still counts as
    // having text. A row without text has to supply `mutate`, because calling an empty
    // std::function throws.
    if (row.text) {
      text = row.text;
    } else {
      // Each row edits its own copy, so damage does not carry over into later rows.
      Json doc = valid;
      row.mutate(doc);
      text = doc.dump();
    }
    LoadResult result = parse(text);
    EXPECT_FALSE(result) << row.what;
    EXPECT_EQ(result.library, nullptr) << row.what;
    for (const std::string& part : row.mustSay) {
      EXPECT_NE(result.error.find(part), std::string::npos)
          << row.what << ": the message\n  " << result.error << "\ndoes not say\n  " << part;
    }
  }
}

TEST_F(ArtworkTest, EveryTruncatedFileIsRefusedWithAMessage) {
  std::string text = writeLibrary(sampleLibrary());
  // Cutting stops at the last closing brace rather than at the end of the text, because losing
  // whitespace after it would leave valid JSON. For "{}" and a newline, `end` is 1: the prefixes
  // of 0 and 1 bytes have to fail, and the one of 2 bytes has to load.
  std::size_t end = text.find_last_of('}');
  ASSERT_NE(end, std::string::npos);
  for (std::size_t n = 0; n <= end; ++n) {
    LoadResult result = parse(std::string_view(text).substr(0, n));
    // ASSERT ends the test at the first prefix that is accepted, instead of repeating the failure
    // for a long run of lengths.
    ASSERT_FALSE(result) << "prefix of " << n << " bytes";
    ASSERT_NE(result.error.find("artwork: not JSON (at byte "), std::string::npos)
        << n << ": " << result.error;
  }
  EXPECT_TRUE(parse(std::string_view(text).substr(0, end + 1)));
}

}  // namespace
