#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/backends/sdl_audio.h"
#include "platform/recorders.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

const std::string kSoundData = std::string(BOOK_TEST_DATA) + "/sound";

// Traces may come from the decoder thread.
class TraceLog {
 public:
  TraceSink sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& part) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Stops are checked with the 2 s tone and waits of at most 1 s, so a stop that did nothing cannot pass
// by the tone ending on its own.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = 1000ms) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// ------------------------------------------------------------------------------------ front

class AudioFront : public ::testing::Test {
 protected:
  AudioFront() { backend.setContentRoot(kSoundData); }

  RecordingAudioBackend backend;
  std::vector<std::string> lines;
  Audio audio{backend, kSoundData, [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(AudioFront, TracesOneLinePerRequestAndNumbersChannels) {
  Sound pop = audio.load("AllUn/effect/pop.mp3");
  EXPECT_TRUE(lines.empty());
  Channel first = audio.play(pop);
  Channel second = audio.play(pop);
  Sound made;
  Channel narration = audio.stream("AllUn/un1/sounds/btn3.mp3", &made);
  audio.stop(second);
  audio.stopAll();

  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(second.id, 2u);
  EXPECT_EQ(narration.id, 3u);
  EXPECT_EQ(made.path(), "AllUn/un1/sounds/btn3.mp3");
  EXPECT_THAT(lines, ElementsAre("sound: play AllUn/effect/pop.mp3 channel 1",
                                 "sound: play AllUn/effect/pop.mp3 channel 2",
                                 "sound: play AllUn/un1/sounds/btn3.mp3 channel 3", "sound: stop channel 2",
                                 "sound: stop all"));
  EXPECT_THAT(backend.played(),
              ElementsAre("AllUn/effect/pop.mp3", "AllUn/effect/pop.mp3", "AllUn/un1/sounds/btn3.mp3"));
}

TEST_F(AudioFront, ResolvesPathsAgainstTheContentFolder) {
  for (std::string root : {"/book", "/book/"}) {
    RecordingAudioBackend raw;
    Audio front(raw, root, [](const std::string&) {});
    front.stream("AllUn/effect/pop.mp3");
    EXPECT_THAT(raw.played(), ElementsAre("/book/AllUn/effect/pop.mp3")) << root;
  }
}

TEST_F(AudioFront, StopOfAnIdleUnknownOrEndedChannelIsTracedAndHarmless) {
  Channel playing = audio.stream("AllUn/effect/pop.mp3");
  Channel stopped = audio.stream("AllUn/effect/button.mp3");
  audio.stop(stopped);
  lines.clear();

  audio.stop(Channel{});
  audio.stop(Channel{99});
  audio.stop(stopped);

  EXPECT_THAT(lines, ElementsAre("sound: stop channel 0", "sound: stop channel 99", "sound: stop channel 2"));
  EXPECT_THAT(backend.heard(), ElementsAre("AllUn/effect/pop.mp3"));
  // Sounds started after a stop of every sound play normally, under fresh channels.
  audio.stopAll();
  Channel next = audio.stream("AllUn/effect/true.mp3");
  EXPECT_EQ(playing.id, 1u);
  EXPECT_EQ(next.id, 3u);
  EXPECT_THAT(backend.heard(), ElementsAre("AllUn/effect/true.mp3"));
}

TEST_F(AudioFront, UnreadableFileIsTracedSilentAndTheNextRequestPlays) {
  backend.setCheckFiles(true);
  struct Case {
    const char* path;
    const char* reason;
  };
  for (const Case& c : {Case{"missing.mp3", "No such file or directory"}, Case{"empty.mp3", "empty file"}}) {
    lines.clear();
    backend.clearLog();
    Sound made;
    Channel channel = audio.stream(c.path, &made);
    EXPECT_FALSE(channel.idle());
    EXPECT_EQ(made.path(), c.path);
    // One request, one line: the file that cannot be read, and no play.
    EXPECT_THAT(lines, ElementsAre(std::string("sound: cannot read ") + c.path + ": " + c.reason));
    // Played again, the failed sound is traced as a play but reaches no device and is not re-read.
    audio.play(made);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(backend.played().empty());

    audio.stream("tone_0_5s.mp3");
    EXPECT_THAT(backend.heard(), ElementsAre("tone_0_5s.mp3")) << c.path;
    audio.stopAll();
  }
}

TEST(RecordingBackend, HeardKeepsStartedInstancesUntilStopped) {
  RecordingAudioBackend backend;
  backend.setContentRoot("/book");
  Audio audio(backend, "/book", [](const std::string&) {});
  Sound pop = audio.load("AllUn/effect/pop.mp3");
  audio.play(pop);
  Channel word = audio.stream("AllUn/un1/sounds/word0.mp3");
  audio.play(pop);

  EXPECT_THAT(backend.heard(),
              ElementsAre("AllUn/effect/pop.mp3", "AllUn/un1/sounds/word0.mp3", "AllUn/effect/pop.mp3"));
  audio.stop(word);
  audio.stop(word);
  EXPECT_THAT(backend.heard(), ElementsAre("AllUn/effect/pop.mp3", "AllUn/effect/pop.mp3"));
  audio.stopAll();
  EXPECT_TRUE(backend.heard().empty());
  EXPECT_THAT(backend.played(),
              ElementsAre("AllUn/effect/pop.mp3", "AllUn/un1/sounds/word0.mp3", "AllUn/effect/pop.mp3"));

  using Kind = RecordingAudioBackend::Kind;
  std::vector<Kind> kinds;
  for (const auto& entry : backend.log())
    kinds.push_back(entry.kind);
  EXPECT_THAT(kinds, ElementsAre(Kind::Play, Kind::Play, Kind::Play, Kind::Stop, Kind::Stop, Kind::StopAll));
  EXPECT_EQ(backend.log()[3].channel, word.id);
}

// --------------------------------------------------------------------------------- SDL mixer

// Watches the mixer's output: which channels have sounded, and whether the latest blocks were silent.
class MixMeter {
 public:
  SdlAudioBackend::Probe probe() {
    return {[this](std::uint64_t channel, std::chrono::steady_clock::time_point) {
              std::lock_guard lock(mutex_);
              sounded_[channel] = true;
              if (leadIn_ < 0) counting_ = true;
            },
            [this](const float* samples, std::size_t frames) {
              countLeadIn(samples, frames);
              float peak = 0;
              for (std::size_t i = 0; i < frames * 2; ++i)
                peak = std::max(peak, std::fabs(samples[i]));
              if (peak > 0.05f) {
                loudFrames_ += frames;
                silentBlocks_ = 0;
              } else if (peak == 0.0f) {
                ++silentBlocks_;
              }
            }};
  }
  bool sounded(Channel channel) const {
    std::lock_guard lock(mutex_);
    return sounded_.count(channel.id) > 0;
  }
  std::uint64_t loudFrames() const { return loudFrames_; }
  // True once a few whole blocks in a row were mixed as silence.
  bool quiet() const { return silentBlocks_ >= 3; }
  void resetQuiet() { silentBlocks_ = 0; }
  // Frames from the first mixed sample of the first voice to its first non-zero one; -1 until known.
  long leadIn() const { return leadIn_; }

 private:
  // A voice starts at the beginning of the block in which it is first mixed.
  void countLeadIn(const float* samples, std::size_t frames) {
    if (!counting_) return;
    for (std::size_t i = 0; i < frames; ++i) {
      if (samples[2 * i] != 0.0f || samples[2 * i + 1] != 0.0f) {
        leadIn_ = zeroFrames_ + static_cast<long>(i);
        counting_ = false;
        return;
      }
    }
    zeroFrames_ += static_cast<long>(frames);
  }

  mutable std::mutex mutex_;
  std::map<std::uint64_t, bool> sounded_;
  std::atomic<std::uint64_t> loudFrames_{0};
  std::atomic<int> silentBlocks_{0};
  std::atomic<bool> counting_{false};
  long zeroFrames_ = 0;  // audio thread only
  std::atomic<long> leadIn_{-1};
};

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend = std::make_unique<SdlAudioBackend>(backendTrace.sink());
    ASSERT_TRUE(backend->hasDevice());
    backend->setProbe(meter.probe());
    audio = std::make_unique<Audio>(*backend, kSoundData, frontTrace.sink());
  }

  // Waits until the mixer has been silent for a few blocks with no voice left.
  bool becomesQuiet(std::chrono::milliseconds timeout = 1000ms) {
    meter.resetQuiet();
    return waitUntil([&] { return meter.quiet() && backend->playingCount() == 0; }, timeout);
  }

  TraceLog backendTrace;
  TraceLog frontTrace;
  MixMeter meter;
  std::unique_ptr<SdlAudioBackend> backend;
  std::unique_ptr<Audio> audio;
};

TEST_F(SdlAudio, ToneIsMixedAtDeviceRateAndEndsByItself) {
  // The file is 22050 Hz mono; half a second of it must come out as half a second at the device rate.
  Channel channel = audio->stream("tone_0_5s.mp3");
  ASSERT_TRUE(waitUntil([&] { return meter.sounded(channel); }));
  ASSERT_TRUE(becomesQuiet(2000ms));
  EXPECT_GT(meter.loudFrames(), 20000u);
  EXPECT_LT(meter.loudFrames(), 24500u);
}

TEST_F(SdlAudio, StandinToneSoundsFromItsFirstSample) {
  // Made by standin/make-sounds as "tone:660:90": the encoder's delay, recorded in the file's tag, is
  // removed by the decoder, so a click is heard at once (without the tag: 50 ms of near silence).
  Channel channel = audio->stream("click_tone.mp3");
  ASSERT_TRUE(waitUntil([&] { return meter.leadIn() >= 0; }));
  EXPECT_TRUE(meter.sounded(channel));
  EXPECT_LT(meter.leadIn(), SdlAudioBackend::kRate / 1000) << "frames of silence before the tone";
}

// Numbers the mixed blocks and notes in which block each channel first sounded.
class BlockCounter {
 public:
  SdlAudioBackend::Probe probe() {
    return {[this](std::uint64_t channel, std::chrono::steady_clock::time_point) {
              std::lock_guard lock(mutex_);
              // Called within the mix of the block that `mixed` is about to count.
              firstBlock_[channel] = blocks_ + 1;
            },
            [this](const float*, std::size_t) {
              {
                std::lock_guard lock(mutex_);
                ++blocks_;
              }
              ended_.notify_all();
            }};
  }
  // Waits for the end of a block and returns its number.
  std::uint64_t waitForBlockEnd() {
    std::unique_lock lock(mutex_);
    const std::uint64_t from = blocks_;
    ended_.wait_for(lock, 1s, [&] { return blocks_ > from; });
    return blocks_;
  }
  std::uint64_t blocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
  }
  // 0 until the channel has sounded.
  std::uint64_t firstBlock(Channel channel) const {
    std::lock_guard lock(mutex_);
    auto it = firstBlock_.find(channel.id);
    return it == firstBlock_.end() ? 0 : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::uint64_t blocks_ = 0;
  std::map<std::uint64_t, std::uint64_t> firstBlock_;
};

TEST_F(SdlAudio, RequestedSoundIsHeardInTheNextBlock) {
  // A request made anywhere in a block, up to just before the next one begins, is in that next block:
  // its first samples do not wait for the decoder thread. A block boundary that falls within the
  // request itself leaves nothing to judge, so each phase is tried until a request falls clear of one.
  BlockCounter counter;
  backend->setProbe(counter.probe());
  const std::chrono::microseconds blockTime(1'000'000 * 512 / SdlAudioBackend::kRate);
  int judged = 0;
  for (const char* file : {"click_tone.mp3", "tone_0_5s.mp3", "tone_2s.mp3"}) {
    for (int eighth = 0; eighth < 8; ++eighth) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(eighth) + "/8 of a block");
      for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uint64_t ended = counter.waitForBlockEnd();
        std::this_thread::sleep_for(blockTime * eighth / 8);
        const std::uint64_t before = counter.blocks();
        Channel channel = audio->stream(file);
        const std::uint64_t after = counter.blocks();
        ASSERT_TRUE(waitUntil([&] { return counter.firstBlock(channel) != 0; }));
        audio->stopAll();
        if (before != ended || after != before) continue;
        ++judged;
        EXPECT_EQ(counter.firstBlock(channel), before + 1) << "blocks mixed before the first sample";
        break;
      }
    }
  }
  EXPECT_GE(judged, 12);
}

TEST_F(SdlAudio, InstancesOfOneSoundOverlapAndStopOneByOne) {
  Sound tone = audio->load("tone_2s.mp3");
  Channel first = audio->play(tone);
  ASSERT_TRUE(waitUntil([&] { return meter.sounded(first); }));
  Channel second = audio->play(tone);
  ASSERT_TRUE(waitUntil([&] { return meter.sounded(second); }));
  EXPECT_TRUE(waitUntil([&] { return backend->playingCount() == 2; }));

  audio->stop(first);
  ASSERT_TRUE(waitUntil([&] { return backend->playingCount() == 1; }));
  const auto loud = meter.loudFrames();
  EXPECT_TRUE(waitUntil([&] { return meter.loudFrames() > loud; })) << "the second instance went quiet";
  audio->stop(first);

  audio->stopAll();
  EXPECT_TRUE(becomesQuiet());

  // A stop of every sound leaves later plays alone; this one still sounds when the backend goes.
  Channel third = audio->play(tone);
  EXPECT_TRUE(waitUntil([&] { return meter.sounded(third); }));
}

TEST_F(SdlAudio, BadFilesPlayNothingAndTheNextFilePlays) {
  struct Case {
    const char* file;
    std::string trace;  // from the front for files that cannot be read, from the decoder for corrupt ones
  };
  for (const Case& c : {Case{"missing.mp3", "sound: cannot read missing.mp3: No such file or directory"},
                        Case{"empty.mp3", "sound: cannot read empty.mp3: empty file"},
                        Case{"corrupt.mp3", "sound: cannot decode " + kSoundData + "/corrupt.mp3"}}) {
    SCOPED_TRACE(c.file);
    Channel bad = audio->stream(c.file);
    EXPECT_TRUE(waitUntil([&] { return frontTrace.contains(c.trace) || backendTrace.contains(c.trace); }));
    Channel good = audio->stream("tone_0_5s.mp3");
    EXPECT_TRUE(waitUntil([&] { return meter.sounded(good); }));
    EXPECT_FALSE(meter.sounded(bad));
    audio->stopAll();
    ASSERT_TRUE(becomesQuiet());
  }
}

TEST_F(SdlAudio, SamplesAreFreedWithTheLastSoundObjectAndVoice) {
  std::string error;
  std::weak_ptr<SoundData> played;
  std::weak_ptr<SoundData> stopped;
  std::weak_ptr<SoundData> unused;
  {
    auto data = backend->open(kSoundData + "/tone_0_5s.mp3", error);
    ASSERT_TRUE(data);
    played = data;
    backend->play(data, 1);
    auto longer = backend->open(kSoundData + "/tone_2s.mp3", error);
    stopped = longer;
    backend->play(longer, 2);
    backend->stop(2);
    unused = backend->open(kSoundData + "/tone_2s.mp3", error);
  }
  // The one-shot sound outlives its maker: it still plays.
  EXPECT_TRUE(waitUntil([&] { return meter.sounded(Channel{1}); }));
  EXPECT_TRUE(waitUntil([&] { return stopped.expired() && unused.expired(); }));
  EXPECT_FALSE(played.expired());
  EXPECT_TRUE(waitUntil([&] { return played.expired(); }, 2000ms));
}

TEST(SdlAudioDevice, HonoursTheChosenDriverAndIsSilentWithoutOne) {
  const auto rawFile =
      std::filesystem::temp_directory_path() / ("book_audio_test_" + std::to_string(getpid()));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
  struct Case {
    const char* requested;
    const char* used;  // empty: no device
  };
  for (const Case& c : {Case{"dummy", "dummy"}, Case{"disk", "disk"}, Case{"nosuchdriver", ""}}) {
    SCOPED_TRACE(c.requested);
    setenv("SDL_AUDIODRIVER", c.requested, 1);
    TraceLog trace, front;
    {
      SdlAudioBackend backend(trace.sink());
      // Asked for at once, while the device may still be opening: kept for it, or dropped without one.
      Audio audio(backend, kSoundData, front.sink());
      Channel early = audio.stream("tone_0_5s.mp3");
      EXPECT_FALSE(early.idle());
      const bool device = *c.used != 0;
      EXPECT_EQ(backend.hasDevice(), device);
      EXPECT_EQ(backend.driver(), c.used);
      MixMeter meter;
      backend.setProbe(meter.probe());
      if (device) {
        EXPECT_TRUE(waitUntil([&] { return meter.loudFrames() > 0; }, 2000ms));
      }
      audio.stopAll();
    }
    std::size_t silent = 0;
    for (const std::string& line : trace.lines())
      silent += line.find("sound: the book is silent: no sound device") != std::string::npos;
    EXPECT_EQ(silent, *c.used ? 0u : 1u);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::remove(rawFile);
}

}  // namespace
