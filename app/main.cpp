// The book: reads its artwork and settings from the folder it stands in, binds the components, and runs
// full screen with sound until the pupil quits.

#include <filesystem>
#include <iostream>
#include <memory>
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

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = programFolder(argc > 0 ? argv[0] : "book");
  const platform::TraceSink trace = platform::stderrTrace();

  platform::LoadResult loaded = platform::loadLibraryFile((folder / "artwork.json").string());
  if (!loaded) {
    std::cerr << "book: " << loaded.error << "\n";
    return 1;
  }
  const book::BookSettings settings = book::readSettings((folder / "settings.json").string(), trace);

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
