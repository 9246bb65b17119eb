// Loading and playing a symbol that places a clip on each of many frames: both should grow with what
// is shown, not with the frames that exist.
//
//   build/bench/artwork_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/artwork.h"
#include "platform/headless.h"
#include "tests/hostile_artwork.h"

namespace {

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

BENCHMARK_MAIN();
