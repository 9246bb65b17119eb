// Writes the stand-in artwork and the list of stand-in sounds into the book's folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/artwork.h"
#include "standin/builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: standin_artwork <book folder>\n";
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  standin::SoundList sounds;
  platform::Library library = standin::makeStandinLibrary(sounds);
  // What is written must load: the generator checks its own output with the loader the book uses.
  std::string json = platform::writeLibrary(library);
  platform::LoadResult check = platform::parseLibrary(json, dir.string());
  if (!check) {
    std::cerr << "stand-in artwork does not load: " << check.error << "\n";
    return 1;
  }
  auto write = [](const std::filesystem::path& path, const std::string& text) {
    // Only rewritten when changed, so that the sound step and the tests do not rerun needlessly.
    std::ifstream in(path, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (old == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
  };
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Real artwork put in place of the stand-in is left alone: artwork.json is only written when it is
  // missing or still the stand-in that an earlier run wrote (kept as standin-artwork.json). An
  // artwork.json without that record was put there by someone else.
  std::filesystem::path artwork = dir / "artwork.json", previous = dir / "standin-artwork.json";
  bool ours = !std::filesystem::exists(artwork) ||
              (std::filesystem::exists(previous) && read(artwork) == read(previous));
  if (!write(previous, json) || !write(dir / "standin-sounds.tsv", sounds.tsv()) ||
      (ours && !write(artwork, json))) {
    std::cerr << "cannot write into " << dir << "\n";
    return 1;
  }
  if (!ours) std::cerr << "stand-in: " << artwork.string() << " is not the stand-in; it is left as it is\n";
  return 0;
}
