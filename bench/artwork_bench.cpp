// Reading the artwork as the book does at start (loadLibraryFile, on the calling thread): the stand-in
// and artworks generated two and four times as large from it, with the peak resident memory that one
// read adds and the heap the library keeps; and loading and playing a symbol that places a clip on each
// of many frames, which should grow with what is shown, not with the frames that exist.
//
//   build/bench/artwork_bench [--benchmark_filter=Read]

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/screens.h"
#include "platform/artwork.h"
#include "platform/headless.h"
#include "tests/hostile_artwork.h"

namespace {

namespace fs = std::filesystem;

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

// A folder beside the stand-in's own, holding an artwork `copies` times the stand-in and the stand-in's
// pictures (linked), made once a run.
std::string artworkFile(int copies) {
  const fs::path book = fs::path(BOOK_DIR);
  if (copies == 1) return (book / "artwork.json").string();
  fs::path dir = fs::temp_directory_path() / ("artwork_bench_x" + std::to_string(copies));
  fs::path file = dir / "artwork.json";
  if (fs::exists(file)) return file.string();
  fs::create_directories(dir);
  for (const fs::directory_entry& e : fs::directory_iterator(book)) {
    fs::path link = dir / e.path().filename();
    if (e.path().filename() != "artwork.json" && !fs::exists(link)) fs::create_symlink(e.path(), link);
  }
  platform::LoadResult standIn = platform::loadLibraryFile((book / "artwork.json").string());
  if (!standIn) return (book / "artwork.json").string();
  std::ofstream(file) << bench::grownArtwork(*standIn.library, copies);
  return file.string();
}

// The resident memory one read adds at its peak, in a fresh process (the peak of this one only grows,
// and a forked child starts from this one's): this program run again with --read-once.
double peakGrowthMb(const std::string& file) {
  std::string command = fs::read_symlink("/proc/self/exe").string() + " --read-once '" + file + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double mb = -1;
  if (std::fscanf(child, "%lf", &mb) != 1) mb = -1;
  pclose(child);
  return mb;
}

double heapInUseMb() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_ReadArtwork(benchmark::State& state) {
  const std::string file = artworkFile(static_cast<int>(state.range(0)));
  const double fileMb = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  double libraryMb = 0;
  for (auto _ : state) {
    double before = heapInUseMb();
    platform::LoadResult loaded = platform::loadLibraryFile(file);
    if (!loaded) {
      state.SkipWithError(loaded.error.c_str());
      return;
    }
    libraryMb = heapInUseMb() - before;
    state.PauseTiming();
    loaded = {};  // freeing the library is not part of the read
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileMb;
  state.counters["library_MB"] = libraryMb;
  state.counters["peak_growth_MB"] = peakGrowthMb(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}
BENCHMARK(BM_ReadArtwork)
    ->ArgName("x")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_LoadManyFrames(benchmark::State& state) {
  const std::string text = hostile::manyFramesArtwork(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::LoadResult loaded = platform::parseLibrary(text, ".");
    benchmark::DoNotOptimize(loaded.library);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadManyFrames)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_TickManyFrames(benchmark::State& state) {
  platform::LoadResult loaded =
      platform::parseLibrary(hostile::manyFramesArtwork(static_cast<int>(state.range(0))), ".");
  platform::ComponentRegistry registry;
  platform::Headless book(loaded.library, registry);
  book.start();
  for (auto _ : state)
    book.step();
}
BENCHMARK(BM_TickManyFrames)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read-once") {
    long before = statusKb("VmHWM");
    platform::LoadResult loaded = platform::loadLibraryFile(argv[2]);
    std::printf("%.2f\n", loaded ? (statusKb("VmHWM") - before) / 1024.0 : -1.0);
    return loaded ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
