// How quickly a click is heard: from Audio::stream() to the first sample of its channel in the mixer,
// for a short and a long narration, on the real mixer under SDL's dummy driver. Also how long stream()
// holds the calling (main) thread, which decodes the first two blocks of the file and nothing more.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/backends/sdl_audio.h"

namespace {

using platform::Audio;
using platform::Channel;
using platform::SdlAudioBackend;
using platform::Sound;
using Clock = std::chrono::steady_clock;

struct Setup {
  std::filesystem::path dir;
  std::unique_ptr<SdlAudioBackend> backend;
  std::unique_ptr<Audio> audio;

  std::atomic<std::uint64_t> blocks{0};
  std::mutex mutex;
  std::condition_variable sounded;
  std::map<std::uint64_t, Clock::time_point> firstSample;
};

Setup* setup = nullptr;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A sweep, 44100 Hz stereo at 128 kbit/s, like a narration at its heaviest to decode.
bool makeNarration(const std::filesystem::path& dir, int seconds) {
  const auto wav = dir / ("narration" + std::to_string(seconds) + ".wav");
  const auto mp3 = dir / ("narration" + std::to_string(seconds) + ".mp3");
  const std::string sox = "sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth " +
                          std::to_string(seconds) + " sine 200-2000 vol 0.5";
  const std::string lame = "lame --quiet -b 128 '" + wav.string() + "' '" + mp3.string() + "'";
  bool ok = std::system(sox.c_str()) == 0 && std::system(lame.c_str()) == 0;
  std::filesystem::remove(wav);
  return ok;
}

// After a stop of every sound: waits for two whole blocks (the stop has then been applied) and no voice.
bool waitQuiet() {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  const std::uint64_t from = setup->blocks;
  while (setup->blocks < from + 2 || setup->backend->playingCount() != 0) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Arguments: narration length in seconds; whether another long narration is still being decoded (a
// sound held by another component) when the click comes.
void BM_ClickToFirstSample(benchmark::State& state) {
  const std::string file = "narration" + std::to_string(state.range(0)) + ".mp3";
  const bool busyDecoder = state.range(1) != 0;
  double latencySum = 0, latencyMax = 0, callSum = 0, callMax = 0;
  std::int64_t count = 0;
  for (auto _ : state) {
    setup->audio->stopAll();
    if (!waitQuiet()) {
      state.SkipWithError("the mixer did not go quiet");
      break;
    }
    // Start away from the block boundary at a varying phase, as a real click does.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + 2311 * (count % 5)));
    Sound other;
    if (busyDecoder) other = setup->audio->load("narration60.mp3");

    const auto clicked = Clock::now();
    Channel channel = setup->audio->stream(file);
    const auto returned = Clock::now();

    Clock::time_point heard;
    {
      std::unique_lock lock(setup->mutex);
      if (!setup->sounded.wait_for(lock, std::chrono::seconds(2),
                                   [&] { return setup->firstSample.count(channel.id) > 0; })) {
        state.SkipWithError("the narration was never mixed");
        break;
      }
      heard = setup->firstSample[channel.id];
      setup->firstSample.erase(channel.id);
    }
    const double latency = ms(heard - clicked);
    const double call = ms(returned - clicked);
    state.SetIterationTime(latency / 1000.0);
    latencySum += latency;
    latencyMax = std::max(latencyMax, latency);
    callSum += call;
    callMax = std::max(callMax, call);
    ++count;
  }
  setup->audio->stopAll();
  if (count == 0) return;
  state.counters["first_sample_ms"] = latencySum / count;
  state.counters["first_sample_max_ms"] = latencyMax;
  state.counters["stream_call_ms"] = callSum / count;
  state.counters["stream_call_max_ms"] = callMax;
}

BENCHMARK(BM_ClickToFirstSample)
    ->ArgNames({"seconds", "busy"})
    ->Args({2, 0})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// stream() back to back, as a handler that starts several sounds does; the mixer is emptied now and then
// outside the timing so voices do not pile up.
void BM_StreamCall(benchmark::State& state) {
  const std::string file = "narration" + std::to_string(state.range(0)) + ".mp3";
  std::int64_t calls = 0;
  double sum = 0, worst = 0;
  for (auto _ : state) {
    const auto before = Clock::now();
    benchmark::DoNotOptimize(setup->audio->stream(file));
    const double call = ms(Clock::now() - before);
    sum += call;
    worst = std::max(worst, call);
    if (++calls % 8 == 0) {
      state.PauseTiming();
      setup->audio->stopAll();
      waitQuiet();
      state.ResumeTiming();
    }
  }
  setup->audio->stopAll();
  waitQuiet();
  state.counters["stream_call_ms"] = sum / calls;
  state.counters["stream_call_max_ms"] = worst;
}

BENCHMARK(BM_StreamCall)->ArgName("seconds")->Arg(60)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Setup s;
  setup = &s;
  s.dir = std::filesystem::temp_directory_path() / ("audio_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(s.dir);
  if (!makeNarration(s.dir, 2) || !makeNarration(s.dir, 60)) {
    std::fprintf(stderr, "audio_bench: sox and lame are needed to make the narrations\n");
    std::filesystem::remove_all(s.dir);
    return 1;
  }
  // The dummy driver mixes in real time with no sound card, so the figures do not depend on one.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  s.backend = std::make_unique<SdlAudioBackend>();
  s.backend->setProbe({[](std::uint64_t channel, Clock::time_point at) {
                         {
                           std::lock_guard lock(setup->mutex);
                           setup->firstSample[channel] = at;
                         }
                         setup->sounded.notify_all();
                       },
                       [](const float*, std::size_t) { ++setup->blocks; }});
  s.audio = std::make_unique<Audio>(*s.backend, s.dir.string(), [](const std::string&) {});

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  s.audio.reset();
  s.backend.reset();
  std::filesystem::remove_all(s.dir);
  return 0;
}
