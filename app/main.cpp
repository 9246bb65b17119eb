// The book: reads its artwork and settings from the folder it stands in, binds the components, and runs
// full screen with sound until the pupil quits.

#include <malloc.h>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/book_registry.h"
#include "platform/artwork.h"
#include "platform/audio.h"
#include "platform/backends/renderer.h"
#include "platform/backends/sdl_app.h"
#include "platform/backends/sdl_audio.h"
#include "platform/host.h"
#include "platform/runtime.h"

namespace {

namespace fs = std::filesystem;

// The window's title: the program as its README names it.
constexpr const char* kTitle = "Narrated science book";

// The program's own folder, where its content lies.
fs::path programFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

// The sound device's lines, held back until the window is open: a book that cannot open its window says
// that in one line and nothing of its sound. Once released, lines pass straight through.
class HeldTrace {
 public:
  explicit HeldTrace(platform::TraceSink out) : state_(std::make_shared<State>()) {
    state_->out = std::move(out);
  }

  platform::TraceSink sink() const {
    return [state = state_](const std::string& line) {
      std::lock_guard lock(state->mutex);
      if (state->released) {
        state->out(line);
      } else {
        state->held.push_back(line);
      }
    };
  }

  void release() {
    std::lock_guard lock(state_->mutex);
    for (const std::string& line : state_->held)
      state_->out(line);
    state_->held.clear();
    state_->released = true;
  }

 private:
  struct State {
    std::mutex mutex;
    platform::TraceSink out;
    std::vector<std::string> held;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = programFolder(argc > 0 ? argv[0] : "book");
  const platform::TraceSink trace = platform::stderrTrace();

  // What does not wait for anything else starts at once: the artwork is read on a thread of its own
  // and the sound device opens on another while the window is made.
  std::future<platform::LoadResult> artwork =
      std::async(std::launch::async,
                 [file = (folder / "artwork.json").string()] { return platform::loadLibraryFile(file); });
  HeldTrace soundTrace(trace);
  platform::SdlAudioBackend sound(soundTrace.sink());

  std::string error;
  std::unique_ptr<platform::SdlWindow> window = platform::SdlWindow::open(kTitle, trace, error);
  std::unique_ptr<platform::CairoRenderer> renderer;
  if (window) {
    soundTrace.release();
    renderer = std::make_unique<platform::CairoRenderer>(trace);
    renderer->warmUp();
  }

  platform::LoadResult loaded = artwork.get();
  // The reader leaves nothing behind but the library; what its thread's heap freed on the way (its
  // scratch, the file buffer) is given back to the system: about 0.5 MB less on the intro.
  malloc_trim(0);
  if (!loaded) {
    std::cerr << "book: " << loaded.error << "\n";
    return 1;
  }
  const book::BookSettings settings = book::readSettings((folder / "settings.json").string(), trace);
  if (!window) {
    std::cerr << "book: " << error << "\n";
    return 1;
  }

  platform::ComponentRegistry registry;
  book::registerBook(registry, settings);
  platform::Audio audio(sound, folder.string(), trace);
  platform::SdlHost host(trace);
  {
    platform::Runtime runtime(loaded.library, registry, audio, host, trace);
    runtime.start();
    platform::runWindowed(*window, host, runtime, *renderer);
  }
  // Quitting ends at once: the sound device closes with the backend, nothing is asked or saved.
  return 0;
}
