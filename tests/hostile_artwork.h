#pragma once

// Artwork that is valid in form but hostile in size: what a half-written or runaway artwork file can
// put beside the program. Shared by the loader tests and the program's start-up tests.

#include <string>

namespace hostile {

inline std::string artworkWith(const std::string& root, const std::string& symbols) {
  return R"({"format": "narrated-book-artwork", "version": 1, "stage": {"width": 100, "height": 100}, "root": ")" +
         root + R"(", "symbols": {)" + symbols + "}}";
}

inline std::string dot() {
  return R"({"kind": "shape", "shape": {"type": "rect", "w": 2, "h": 2}})";
}

// Clips nested `levels` deep: L1 holds L2 holds ... L<levels>, which holds a shape.
inline std::string deepArtwork(int levels) {
  std::string symbols;
  for (int i = 1; i <= levels; ++i) {
    std::string items =
        i < levels ? R"({"kind": "clip", "symbol": "L)" + std::to_string(i + 1) + R"("})" : dot();
    symbols += (i > 1 ? ", " : "") + std::string(R"(")") + "L" + std::to_string(i) + R"(": {"items": [)" +
               items + "]}";
  }
  return artworkWith("L1", symbols);
}

// `width` clips of the next level on every level, `levels` levels: width^levels items on one frame.
inline std::string wideArtwork(int width, int levels) {
  std::string symbols;
  for (int i = 1; i <= levels; ++i) {
    std::string items;
    for (int k = 0; k < width; ++k) {
      if (k > 0) items += ", ";
      items += i < levels ? R"({"kind": "clip", "symbol": "W)" + std::to_string(i + 1) + R"("})" : dot();
    }
    symbols += (i > 1 ? ", " : "") + std::string(R"(")") + "W" + std::to_string(i) + R"(": {"items": [)" +
               items + "]}";
  }
  return artworkWith("W1", symbols);
}

// A playing root of `frames` frames that places one clip named "ball" on each frame of its own.
inline std::string manyFramesArtwork(int frames) {
  std::string items;
  for (int f = 1; f <= frames; ++f) {
    if (f > 1) items += ", ";
    std::string at = std::to_string(f);
    items += R"({"kind": "clip", "name": "ball", "symbol": "Ball", "frames": [)" + at + ", " + at +
             R"(], "keys": [{"frame": )" + at + R"(, "x": )" + std::to_string(f % 90) + "}]}";
  }
  return artworkWith("Root", R"("Root": {"frames": )" + std::to_string(frames) + R"(, "items": [)" + items +
                                 R"(]}, "Ball": {"items": [)" + dot() + "]}");
}

}  // namespace hostile
