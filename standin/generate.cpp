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
    if (old == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
  };
  if (!write(dir / "artwork.json", json) || !write(dir / "standin-sounds.tsv", sounds.tsv())) {
    std::cerr << "cannot write into " << dir << "\n";
    return 1;
  }
  return 0;
}
