// The book: reads its artwork and settings from the folder it stands in, binds the components, and runs
// full screen with sound until the pupil quits.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/artwork.h"
#include "platform/audio.h"
#include "platform/backends/renderer.h"
#include "platform/backends/sdl_app.h"
#include "platform/backends/sdl_audio.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "shell/book.h"

namespace {

namespace fs = std::filesystem;

// The program's own folder, where its content lies.
fs::path programFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

// The optional settings beside the program. A file that is there but cannot be used is reported and the
// defaults stand; a value that is wrong is reported and its default stands.
book::BookSettings readSettings(const fs::path& file) {
  book::BookSettings settings;
  std::error_code ec;
  if (!fs::exists(file, ec)) return settings;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "settings: cannot read " << file.string() << "; the defaults are used\n";
    return settings;
  }
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    std::cerr << "settings: " << file.string() << " is not a JSON object; the defaults are used\n";
    return settings;
  }
  if (auto it = json.find("publisherAddress"); it != json.end()) {
    if (it->is_string() && platform::isWebAddress(it->get<std::string>())) {
      settings.publisherAddress = it->get<std::string>();
    } else {
      std::cerr << "settings: \"publisherAddress\" in " << file.string()
                << " is not an http or https address; " << settings.publisherAddress << " is used\n";
    }
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = programFolder(argc > 0 ? argv[0] : "book");
  const platform::TraceSink trace = platform::stderrTrace();

  platform::LoadResult loaded = platform::loadLibraryFile((folder / "artwork.json").string());
  if (!loaded) {
    std::cerr << "book: " << loaded.error << "\n";
    return 1;
  }
  const book::BookSettings settings = readSettings(folder / "settings.json");

  platform::ComponentRegistry registry;
  book::registerBook(registry, settings);

  platform::SdlAudioBackend sound(trace);
  platform::Audio audio(sound, folder.string(), trace);

  std::string error;
  std::unique_ptr<platform::SdlWindow> window = platform::SdlWindow::open("book", error);
  if (!window) {
    std::cerr << "book: " << error << "\n";
    return 1;
  }
  platform::SdlHost host(*window, trace);
  platform::CairoRenderer renderer(trace);
  renderer.warmUp();

  {
    platform::Runtime runtime(loaded.library, registry, audio, host, trace);
    runtime.start();
    platform::runWindowed(*window, host, runtime, renderer);
  }
  // Quitting ends at once: the sound device closes with the backend, nothing is asked or saved.
  return 0;
}
