#include "platform/backends/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backends/sdl_init.h"
#include "platform/files.h"

namespace platform {

namespace {

// Decoded samples are kept in chunks that never move, so the audio thread can read what is already
// there while the decoder appends more.
constexpr std::size_t kChunkFrames = 16384;
// About 12 ms per block at 44100 Hz: the delay between a click and its first sample.
constexpr int kDeviceFrames = 512;
// How much the decoder produces for one file before it turns to the next one, so that a click's sound
// is not queued behind a long narration.
constexpr std::size_t kSliceFrames = 8192;
// The first slice of a file, decoded by the caller that opens it: two blocks, so the mixer's next block
// and the one after have their samples whenever the decoder thread gets to run.
constexpr std::size_t kFirstSliceFrames = 2 * kDeviceFrames;
// One read from the decoder: about one mp3 frame of 16-bit stereo, so the first slice decodes little
// more than it needs.
constexpr std::size_t kReadBytes = 4608;
// Why a sound stops early when its samples cannot be kept; what was kept still plays.
constexpr const char* kNoMemory = "no memory left for its samples";

// ALSA writes its own complaints to stderr when there is no sound card; they are said once, in our own
// words, instead. SDL loads libasound itself: the handler is set in the same library before it does.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaComplaints() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&quietAlsa);
    // Kept open: SDL's own dlopen of the library finds this one and its handler.
  });
}

// Chunks of samples come straight from the system and go back to it when their sound goes, so that
// resident memory follows the sounds held: freed into the allocator's arenas, the samples of a long
// narration stayed resident long after it. A few freed chunks are kept for the next sounds, whose first
// samples are then written without touching fresh pages.
class ChunkPool {
 public:
  static constexpr std::size_t kBytes = kChunkFrames * 2 * sizeof(std::int16_t);

  // Shared by every backend, and never freed: a sound object may outlive its backend.
  static ChunkPool& shared() {
    static ChunkPool* pool = new ChunkPool;
    return *pool;
  }

  // Null when the system has no memory left.
  std::int16_t* take() {
    {
      std::lock_guard lock(mutex_);
      if (!kept_.empty()) {
        std::int16_t* chunk = kept_.back();
        kept_.pop_back();
        return chunk;
      }
    }
    void* chunk = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return chunk == MAP_FAILED ? nullptr : static_cast<std::int16_t*>(chunk);
  }
  void give(std::int16_t* chunk) {
    {
      std::lock_guard lock(mutex_);
      if (kept_.size() < kKept) {
        kept_.push_back(chunk);
        return;
      }
    }
    munmap(chunk, kBytes);
  }

 private:
  // Half a megabyte: the first chunks of a page's sounds.
  static constexpr std::size_t kKept = 8;
  ChunkPool() { kept_.reserve(kKept); }
  std::mutex mutex_;
  std::vector<std::int16_t*> kept_;
};

// The samples of one file at the device's rate, stereo, 16 bit. Written only by the decoder thread and
// read by the audio thread without a lock: the decoder fills samples, then publishes how many frames
// are ready with a release store; the reader never looks past that count.
class PcmData : public SoundData {
 public:
  explicit PcmData(std::string path) : path(std::move(path)) {
    auto table = std::make_unique<Table>();
    table->chunks.resize(4, nullptr);
    table_.store(table.get(), std::memory_order_release);
    tables_.push_back(std::move(table));
  }
  ~PcmData() override {
    for (std::int16_t* chunk : chunks_)
      ChunkPool::shared().give(chunk);
  }
  PcmData(const PcmData&) = delete;
  PcmData& operator=(const PcmData&) = delete;

  const std::string path;

  // ----- audio thread
  std::size_t ready() const { return framesReady_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }

  // Adds frames [pos, pos + count) to `out`; the caller keeps pos + count within ready().
  void mixInto(float* out, std::size_t pos, std::size_t count) const {
    const Table* table = table_.load(std::memory_order_acquire);
    constexpr float kScale = 1.0f / 32768.0f;
    while (count > 0) {
      std::size_t offset = pos % kChunkFrames;
      std::size_t n = std::min(count, kChunkFrames - offset);
      const std::int16_t* src = table->chunks[pos / kChunkFrames] + offset * 2;
      for (std::size_t i = 0; i < n * 2; ++i)
        out[i] += src[i] * kScale;
      out += n * 2;
      pos += n;
      count -= n;
    }
  }

  // ----- decoder thread (or the caller that opens the file, before the decoder thread has it)
  // False when there was no memory for the samples: what is kept still plays.
  bool append(const std::int16_t* frames, std::size_t count) {
    if (count == 0) return true;
    while (count > 0) {
      std::size_t offset = written_ % kChunkFrames;
      if (offset == 0 && written_ / kChunkFrames == chunks_.size() && !addChunk()) return false;
      std::size_t n = std::min(count, kChunkFrames - offset);
      std::memcpy(chunks_[written_ / kChunkFrames] + offset * 2, frames, n * 2 * sizeof(std::int16_t));
      frames += n * 2;
      count -= n;
      written_ += n;
      framesReady_.store(written_, std::memory_order_release);
    }
    return true;
  }
  void finish() { finished_.store(true, std::memory_order_release); }
  std::size_t written() const { return written_; }

 private:
  struct Table {
    std::vector<const std::int16_t*> chunks;
  };

  // A full table is replaced by a copy twice its size; the old one stays alive (a reader may hold it)
  // until the sound goes.
  bool addChunk() {
    std::int16_t* chunk = ChunkPool::shared().take();
    if (!chunk) return false;
    chunks_.push_back(chunk);
    Table* table = tables_.back().get();
    if (chunks_.size() > table->chunks.size()) {
      auto bigger = std::make_unique<Table>();
      bigger->chunks = table->chunks;
      bigger->chunks.resize(table->chunks.size() * 2, nullptr);
      table = bigger.get();
      tables_.push_back(std::move(bigger));
    }
    table->chunks[chunks_.size() - 1] = chunks_.back();
    table_.store(table, std::memory_order_release);
    return true;
  }

  std::atomic<std::size_t> framesReady_{0};
  std::atomic<bool> finished_{false};
  std::atomic<const Table*> table_{nullptr};
  std::vector<std::int16_t*> chunks_;
  std::vector<std::unique_ptr<Table>> tables_;
  std::size_t written_ = 0;
};

// Decoders set up for our format, reused from file to file: each is some 60 kB in many pieces, and a
// page's worth of them made and freed at every turn left the allocator's arenas fragmented.
class DecoderPool {
 public:
  // Shared by every backend, and never freed.
  static DecoderPool& shared() {
    static DecoderPool* pool = new DecoderPool;
    return *pool;
  }

  // Null, with `error` set, when no decoder can be made.
  mpg123_handle* take(int& error) {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        mpg123_handle* mh = idle_.back();
        idle_.pop_back();
        return mh;
      }
    }
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh) return nullptr;
    // Gapless: the encoder's delay and padding that the file's tag records are cut, so a sound starts at
    // its first sample (the library's default, asked for in case a build differs).
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // 16-bit samples at the file's own rate and channels; our converter does the rest.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
      mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    return mh;
  }
  // Takes back a decoder whose file is closed.
  void give(mpg123_handle* mh) {
    {
      std::lock_guard lock(mutex_);
      if (idle_.size() < kKept) {
        idle_.push_back(mh);
        return;
      }
    }
    mpg123_delete(mh);
  }

 private:
  static constexpr std::size_t kKept = 8;
  DecoderPool() { idle_.reserve(kKept); }
  std::mutex mutex_;
  std::vector<mpg123_handle*> idle_;
};

// The decoding of one file. It holds its sound weakly: once no sound object and no voice uses the
// samples, decoding stops and the memory goes.
struct DecodeJob {
  std::weak_ptr<PcmData> data;
  std::string path;
  int fd = -1;
  mpg123_handle* mh = nullptr;
  SDL_AudioStream* convert = nullptr;

  DecodeJob() = default;
  DecodeJob(const DecodeJob&) = delete;
  DecodeJob& operator=(const DecodeJob&) = delete;
  ~DecodeJob() {
    if (convert) SDL_FreeAudioStream(convert);
    if (mh) {
      mpg123_close(mh);
      DecoderPool::shared().give(mh);
    }
    if (fd >= 0) ::close(fd);
  }
};

enum class CommandKind { Play, Stop, StopAll };

struct Command {
  CommandKind kind;
  std::uint64_t channel = 0;
  std::shared_ptr<PcmData> data;
};

// What one thread decodes into before the samples are kept, allocated once and reused for every file.
struct Scratch {
  std::vector<unsigned char> read = std::vector<unsigned char>(kReadBytes);
  std::vector<std::int16_t> convert = std::vector<std::int16_t>(kSliceFrames * 2);
};

struct Voice {
  std::uint64_t channel;
  std::shared_ptr<PcmData> data;
  std::size_t pos = 0;
  bool sounded = false;
};

void initMpg123Once() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

struct SdlAudioBackend::Impl {
  explicit Impl(TraceSink trace);
  ~Impl();

  void openDevice();
  // Blocks until the device is open or known to be missing.
  void waitOpened() const;
  static void SDLCALL audioCallback(void* user, Uint8* stream, int len);
  void mix(float* out, std::size_t frames);
  void retire(std::shared_ptr<PcmData>&& data) { ended.push_back(std::move(data)); }
  void push(Command command);

  void decoderLoop();
  // One slice of decoding into `scratch`; true when the job is over.
  bool step(DecodeJob& job, Scratch& scratch);
  bool startDecoding(DecodeJob& job, PcmData& data);
  bool useFormat(DecodeJob& job, PcmData& data, Scratch& scratch);
  // Both false when there is no memory for the samples.
  bool deliver(DecodeJob& job, PcmData& data, Scratch& scratch, const unsigned char* bytes, std::size_t size);
  bool drainConverter(DecodeJob& job, PcmData& data, Scratch& scratch);
  bool fail(DecodeJob& job, PcmData& data, const std::string& reason);

  TraceSink trace;
  // Written by the opener thread before `opened` is set, read-only after.
  SDL_AudioDeviceID device = 0;
  bool subsystem = false;
  std::string driver;
  // The device opens on its own thread, so that nothing at the start waits for it. Until it is open,
  // requests are queued; once it is known to be missing they are dropped.
  enum class DeviceState { Opening, Open, Missing };
  std::atomic<DeviceState> state{DeviceState::Opening};
  mutable std::mutex openedMutex;
  mutable std::condition_variable opened;
  std::thread opener;

  // Everything the three threads hand each other, all behind this one lock, held only to move a few
  // pointers: commands (main -> audio), ended sounds (audio -> decoder, which frees them off the audio
  // thread) and new files (main -> decoder).
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Command> pending;
  std::vector<std::shared_ptr<PcmData>> retired;
  std::vector<std::unique_ptr<DecodeJob>> incoming;
  bool quit = false;

  // Owned by the audio thread (or by whoever holds the device lock).
  std::vector<Command> applying;
  std::vector<Voice> voices;
  std::vector<std::shared_ptr<PcmData>> ended;
  Probe probe;
  std::atomic<std::size_t> playing{0};

  // Owned by the decoder thread.
  Scratch decoderScratch;
  std::thread decoder;

  // The first slice of every file is decoded by the thread that opens it, one caller at a time.
  std::mutex openMutex;
  Scratch openScratch;
};

SdlAudioBackend::Impl::Impl(TraceSink traceSink) : trace(std::move(traceSink)) {
  pending.reserve(64);
  applying.reserve(64);
  voices.reserve(64);
  ended.reserve(64);
  retired.reserve(64);
  initMpg123Once();
  decoder = std::thread([this] { decoderLoop(); });
  // SDL keeps an error buffer per thread, freed at the end of the threads it starts itself only: this one
  // gives its own back when it is done.
  opener = std::thread([this] {
    openDevice();
    SDL_TLSCleanup();
  });
}

SdlAudioBackend::Impl::~Impl() {
  opener.join();
  // Closing the device waits for a running callback, so nothing mixes past this line.
  if (device) SDL_CloseAudioDevice(device);
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  wake.notify_all();
  decoder.join();
  if (subsystem) {
    std::lock_guard lock(sdlSubsystemLock());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioBackend::Impl::openDevice() {
  silenceAlsaComplaints();
  // The driver named in SDL_AUDIODRIVER (disk, dummy, ...) is honoured as SDL's default.
  std::string failure;
  {
    // SDL reads its hints while it opens the device, and the window sets some: one at a time.
    std::lock_guard lock(sdlSubsystemLock());
    subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem) {
      SDL_AudioSpec want{};
      want.freq = kRate;
      want.format = AUDIO_F32SYS;
      want.channels = kChannels;
      want.samples = kDeviceFrames;
      want.callback = &Impl::audioCallback;
      want.userdata = this;
      SDL_AudioSpec have{};
      // Nothing may change, not even the block size: SDL converts to whatever the hardware wants, and a
      // larger block would be a longer wait between a click and its sound.
      device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (device == 0) failure = SDL_GetError();
  }
  if (device) {
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    state.store(DeviceState::Open, std::memory_order_release);
    SDL_PauseAudioDevice(device, 0);
  } else {
    trace("sound: the book is silent: no sound device can be opened (" + failure + ")");
    state.store(DeviceState::Missing, std::memory_order_release);
    // What was asked for while the device was opening will never play.
    {
      std::lock_guard lock(mutex);
      pending.clear();
    }
    wake.notify_one();
  }
  { std::lock_guard lock(openedMutex); }
  opened.notify_all();
}

void SdlAudioBackend::Impl::waitOpened() const {
  std::unique_lock lock(openedMutex);
  opened.wait(lock, [this] { return state.load(std::memory_order_acquire) != DeviceState::Opening; });
}

// ------------------------------------------------------------------------------------------ mixing

void SDLCALL SdlAudioBackend::Impl::audioCallback(void* user, Uint8* stream, int len) {
  static_cast<Impl*>(user)->mix(reinterpret_cast<float*>(stream),
                                static_cast<std::size_t>(len) / (sizeof(float) * kChannels));
}

void SdlAudioBackend::Impl::mix(float* out, std::size_t frames) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex);
    std::swap(pending, applying);
  }
  for (Command& command : applying) {
    switch (command.kind) {
      case CommandKind::Play:
        voices.push_back({command.channel, std::move(command.data)});
        break;
      case CommandKind::Stop:
        for (auto it = voices.begin(); it != voices.end(); ++it) {
          if (it->channel == command.channel) {
            retire(std::move(it->data));
            voices.erase(it);
            break;
          }
        }
        break;
      case CommandKind::StopAll:
        for (Voice& voice : voices)
          retire(std::move(voice.data));
        voices.clear();
        break;
    }
  }
  applying.clear();

  std::fill(out, out + frames * kChannels, 0.0f);
  for (auto it = voices.begin(); it != voices.end();) {
    Voice& voice = *it;
    // Read "finished" before the count: once it is set, the count is final.
    const bool finished = voice.data->finished();
    const std::size_t ready = voice.data->ready();
    if (voice.pos < ready) {
      // A voice that has caught up with its decoder is silent until more arrives.
      std::size_t n = std::min(frames, ready - voice.pos);
      voice.data->mixInto(out, voice.pos, n);
      voice.pos += n;
      if (!voice.sounded) {
        voice.sounded = true;
        if (probe.firstSample) probe.firstSample(voice.channel, now);
      }
    }
    if (finished && voice.pos >= ready) {
      retire(std::move(voice.data));
      it = voices.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t i = 0; i < frames * kChannels; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (probe.mixed) probe.mixed(out, frames);
  playing.store(voices.size(), std::memory_order_relaxed);

  if (!ended.empty()) {
    {
      std::lock_guard lock(mutex);
      for (auto& data : ended)
        retired.push_back(std::move(data));
    }
    ended.clear();
    wake.notify_one();
  }
}

void SdlAudioBackend::Impl::push(Command command) {
  std::lock_guard lock(mutex);
  // Checked under the lock that the opener clears the queue under: nothing is left queued for a device
  // that will never take it.
  if (state.load(std::memory_order_acquire) == DeviceState::Missing) return;
  pending.push_back(std::move(command));
}

// ---------------------------------------------------------------------------------------- decoding

void SdlAudioBackend::Impl::decoderLoop() {
  std::vector<std::unique_ptr<DecodeJob>> active;
  std::vector<std::unique_ptr<DecodeJob>> arrived;
  std::vector<std::shared_ptr<PcmData>> toFree;
  for (;;) {
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return quit || !active.empty() || !incoming.empty() || !retired.empty(); });
      if (quit) break;
      std::swap(arrived, incoming);
      std::swap(toFree, retired);
    }
    // The last owner of a finished or stopped sound may be the mixer; its samples are freed here.
    toFree.clear();
    if (state.load(std::memory_order_acquire) == DeviceState::Missing) {
      for (auto& job : arrived)
        active.push_back(std::move(job));
      arrived.clear();
      for (auto& job : active) {
        if (auto data = job->data.lock()) data->finish();
      }
      active.clear();
      continue;
    }
    // New files, whose first slice is there already, come before older ones: a click's sound goes on
    // before a narration does.
    active.insert(active.begin(), std::make_move_iterator(arrived.begin()),
                  std::make_move_iterator(arrived.end()));
    arrived.clear();
    std::erase_if(active,
                  [this](const std::unique_ptr<DecodeJob>& job) { return step(*job, decoderScratch); });
  }
}

bool SdlAudioBackend::Impl::fail(DecodeJob& job, PcmData& data, const std::string& reason) {
  trace("sound: cannot decode " + job.path + ": " + reason);
  data.finish();
  return true;
}

bool SdlAudioBackend::Impl::startDecoding(DecodeJob& job, PcmData& data) {
  int error = MPG123_OK;
  job.mh = DecoderPool::shared().take(error);
  if (!job.mh) return !fail(job, data, mpg123_plain_strerror(error));
  if (mpg123_open_fd(job.mh, job.fd) != MPG123_OK) return !fail(job, data, mpg123_strerror(job.mh));
  return true;
}

bool SdlAudioBackend::Impl::useFormat(DecodeJob& job, PcmData& data, Scratch& scratch) {
  if (!drainConverter(job, data, scratch)) return !fail(job, data, kNoMemory);
  if (job.convert) {
    SDL_FreeAudioStream(job.convert);
    job.convert = nullptr;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(job.mh, &rate, &channels, &encoding) != MPG123_OK) {
    return !fail(job, data, mpg123_strerror(job.mh));
  }
  if (rate == kRate && channels == kChannels) return true;
  job.convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                   AUDIO_S16SYS, kChannels, kRate);
  if (!job.convert) return !fail(job, data, SDL_GetError());
  return true;
}

bool SdlAudioBackend::Impl::deliver(DecodeJob& job, PcmData& data, Scratch& scratch,
                                    const unsigned char* bytes, std::size_t size) {
  if (size == 0) return true;
  if (!job.convert) {
    return data.append(reinterpret_cast<const std::int16_t*>(bytes),
                       size / (sizeof(std::int16_t) * kChannels));
  }
  SDL_AudioStreamPut(job.convert, bytes, static_cast<int>(size));
  return drainConverter(job, data, scratch);
}

bool SdlAudioBackend::Impl::drainConverter(DecodeJob& job, PcmData& data, Scratch& scratch) {
  if (!job.convert) return true;
  for (;;) {
    int got = SDL_AudioStreamGet(job.convert, scratch.convert.data(),
                                 static_cast<int>(scratch.convert.size() * sizeof(std::int16_t)));
    if (got <= 0) return true;
    if (!data.append(scratch.convert.data(),
                     static_cast<std::size_t>(got) / (sizeof(std::int16_t) * kChannels)))
      return false;
  }
}

bool SdlAudioBackend::Impl::step(DecodeJob& job, Scratch& scratch) {
  std::shared_ptr<PcmData> data = job.data.lock();
  if (!data) return true;
  if (!job.mh && !startDecoding(job, *data)) return true;
  const std::size_t target = data->written() + (data->written() == 0 ? kFirstSliceFrames : kSliceFrames);
  while (data->written() < target) {
    std::size_t done = 0;
    int result = mpg123_read(job.mh, scratch.read.data(), scratch.read.size(), &done);
    if (result == MPG123_NEW_FORMAT) {
      if (!useFormat(job, *data, scratch)) return true;
      continue;
    }
    if (!deliver(job, *data, scratch, scratch.read.data(), done)) return fail(job, *data, kNoMemory);
    if (result == MPG123_OK) continue;
    if (result == MPG123_DONE) {
      if (job.convert) {
        SDL_AudioStreamFlush(job.convert);
        if (!drainConverter(job, *data, scratch)) return fail(job, *data, kNoMemory);
      }
      if (data->written() == 0) return fail(job, *data, "no audio in the file");
      data->finish();
      return true;
    }
    // What was decoded before the fault still plays.
    if (job.convert) {
      SDL_AudioStreamFlush(job.convert);
      drainConverter(job, *data, scratch);
    }
    return fail(job, *data, mpg123_strerror(job.mh));
  }
  return false;
}

// ------------------------------------------------------------------------------------------ front

SdlAudioBackend::SdlAudioBackend(TraceSink trace) : impl_(std::make_unique<Impl>(std::move(trace))) {}

SdlAudioBackend::~SdlAudioBackend() = default;

std::shared_ptr<SoundData> SdlAudioBackend::open(const std::string& path, std::string& error) {
  // The file is opened without waiting on a named pipe. Its first slice is decoded here, so a sound
  // asked for now has its samples in the mixer's next block whether or not the decoder thread has run;
  // the rest is decoded on that thread.
  OpenedFile opened = openSoundFile(path, error);
  if (!opened.isFile()) return nullptr;
  int fd = opened.file.release();
  auto data = std::make_shared<PcmData>(path);
  if (impl_->state.load(std::memory_order_acquire) == Impl::DeviceState::Missing) {
    ::close(fd);
    data->finish();
    return data;
  }
  auto job = std::make_unique<DecodeJob>();
  job->data = data;
  job->path = path;
  job->fd = fd;
  {
    std::lock_guard lock(impl_->openMutex);
    // A file that is over in its first slice (or bad) needs nothing more.
    if (impl_->step(*job, impl_->openScratch)) return data;
  }
  {
    std::lock_guard lock(impl_->mutex);
    impl_->incoming.push_back(std::move(job));
  }
  impl_->wake.notify_one();
  return data;
}

void SdlAudioBackend::play(const std::shared_ptr<SoundData>& data, std::uint64_t channel) {
  auto pcm = std::dynamic_pointer_cast<PcmData>(data);
  if (pcm) impl_->push({CommandKind::Play, channel, std::move(pcm)});
}

void SdlAudioBackend::stop(std::uint64_t channel) {
  impl_->push({CommandKind::Stop, channel, nullptr});
}

void SdlAudioBackend::stopAll() {
  impl_->push({CommandKind::StopAll, 0, nullptr});
}

bool SdlAudioBackend::hasDevice() const {
  impl_->waitOpened();
  return impl_->device != 0;
}

const std::string& SdlAudioBackend::driver() const {
  impl_->waitOpened();
  return impl_->driver;
}

void SdlAudioBackend::setProbe(Probe probe) {
  impl_->waitOpened();
  if (impl_->device) SDL_LockAudioDevice(impl_->device);
  impl_->probe = std::move(probe);
  if (impl_->device) SDL_UnlockAudioDevice(impl_->device);
}

std::size_t SdlAudioBackend::playingCount() const {
  return impl_->playing.load(std::memory_order_relaxed);
}

}  // namespace platform
