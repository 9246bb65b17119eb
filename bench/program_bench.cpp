// The real program as a pupil meets it, measured from outside: its own X server (Xvfb at 1920x1080, no
// window manager, no GPU), the program started with fork and exec, driven with real X input (XTest),
// its memory and CPU time read from /proc, its sound read from SDL's disk driver through a pipe.
//
//   start      fork -> first content on the screen, judged from the X server's picture of the screen in
//              the same way for every program (half of a 32 x 9 grid of points neither black nor white),
//              and the peak resident memory (VmHWM) one second later: the floor program, the book with and
//              without a sound device (SDL's disk driver; no sound card), and the book with its artwork
//              grown two and four times (a scratch copy of the book folder), in turn, several rounds;
//              ratios to the floor and the growth per MB of artwork
//   memory     resident memory on the intro, and the peak over a walk of every page of every part,
//              VmRSS sampled by phase to show where the peak is reached; the floor's peak beside it
//   cpu        CPU time while the intro animates
//   click      from the X button release on a pager arrow to the first non-silent sample the disk driver
//              writes, the release at a random moment of the mixer's block (a pupil's click falls
//              anywhere in it; a click at one moment measures only part of the block). SDL's disk
//              driver writes through a stdio buffer of two blocks, which would hold every other block
//              back by one: the book is started with unbuffered_disk_audio preloaded, which makes that
//              file unbuffered, so a block reaches the pipe when it is written, as a sound card takes it.
//
// Where to click comes from the same book run headless beside it (the positions of its items).
// usage: program_bench [--floor=PATH] [runs [start|memory|click]]   (the book and its content from the
// build's
//        book folder; the floor program, ../shared/perf/floor.c built, from --floor or FLOOR_PROGRAM: without
//        it, start and memory are measured with no ratio to it)

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <mpg123.h>

#include "bench/screens.h"

// Last: its macros (FocusIn, None, Bool) would clash with the names of the book.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

const std::string kWork = "/tmp/program_bench_" + std::to_string(::getpid());

// ------------------------------------------------------------------------------------------ X server

class XServer {
 public:
  ~XServer() { stop(); }
  bool start() {
    for (int n = 72; n <= 79; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
      name_ = ":" + std::to_string(n);
      break;
    }
    if (name_.empty()) return false;
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1), dup2(null, 2);
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "1920x1080x24", "-br", "-nolisten", "tcp",
             nullptr);
      _exit(127);
    }
    for (int i = 0; i < 100; ++i) {
      if ((display_ = XOpenDisplay(name_.c_str()))) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  void stop() {
    if (display_) XCloseDisplay(display_), display_ = nullptr;
    if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0), pid_ = -1;
  }
  const std::string& name() const { return name_; }
  Display* display() const { return display_; }

  // Real input, as a pointer device would give it.
  bool loadInput() {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst) return false;
    motion_ = reinterpret_cast<MotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<ButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
    return motion_ && button_;
  }
  void move(int x, int y) {
    motion_(display_, -1, x, y, 0);
    XFlush(display_);
  }
  void button(bool down) {
    button_(display_, 1, down ? True : False, 0);
    XFlush(display_);
  }
  void click(int x, int y) {
    move(x, y);
    std::this_thread::sleep_for(30ms);
    button(true);
    std::this_thread::sleep_for(30ms);
    button(false);
  }
  // How many of a grid of points on the screen are not black.
  int litPoints() {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, 1920, 1080, AllPlanes, ZPixmap);
    if (!image) return 0;
    int lit = 0;
    for (int y = 54; y < 1080; y += 108) {
      for (int x = 96; x < 1920; x += 192)
        lit += (XGetPixel(image, x, y) & 0xffffff) != 0;
    }
    XDestroyImage(image);
    return lit;
  }
  // The share of a 32 x 9 grid of screen points that is neither black (the empty root of Xvfb -br) nor
  // white: the test of a first frame that judges every program alike, from the X server's own picture.
  double paintedShare() {
    constexpr int kRows = 9, kCols = 32;
    int painted = 0;
    for (int r = 0; r < kRows; ++r) {
      const int y = (2 * r + 1) * 1080 / (2 * kRows);
      XImage* row = XGetImage(display_, DefaultRootWindow(display_), 0, y, 1920, 1, AllPlanes, ZPixmap);
      if (!row) continue;
      for (int c = 0; c < kCols; ++c) {
        const unsigned long p = XGetPixel(row, (2 * c + 1) * 1920 / (2 * kCols), 0) & 0xffffff;
        painted += p != 0 && p != 0xffffff;
      }
      XDestroyImage(row);
    }
    return static_cast<double>(painted) / (kRows * kCols);
  }

 private:
  using MotionFn = int (*)(Display*, int, int, int, unsigned long);
  using ButtonFn = int (*)(Display*, unsigned int, Bool, unsigned long);
  std::string name_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
  MotionFn motion_ = nullptr;
  ButtonFn button_ = nullptr;
};

// ------------------------------------------------------------------------------------------ the book

// The program, with its stderr read line by line (and time-stamped) on a thread of its own, so that it
// never waits for its pipe.
class Program {
 public:
  ~Program() { stop(); }

  // The book of the build's book folder, or `program` (with `arg`) when given.
  bool start(const std::string& display, const std::map<std::string, std::string>& env,
             const std::string& program = std::string(BOOK_DIR) + "/book", const std::string& arg = {}) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      dup2(fds[1], 2);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_AUDIODRIVER");
      for (const auto& [k, v] : env)
        setenv(k.c_str(), v.c_str(), 1);
      if (arg.empty()) {
        execl(program.c_str(), program.c_str(), nullptr);
      } else {
        execl(program.c_str(), program.c_str(), arg.c_str(), nullptr);
      }
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { read(); });
    return pid_ > 0;
  }

  // When a line holding `text` arrived (after fork), or a negative number on timeout.
  double waitFor(const std::string& text, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    double at = -1;
    arrived_.wait_for(lock, timeout, [&] {
      for (const auto& [t, line] : lines_) {
        if (line.find(text) != std::string::npos) {
          at = ms(t - started_);
          return true;
        }
      }
      return done_;
    });
    return at;
  }
  // The time of the first line holding `text` that arrived after `since`, or none.
  std::optional<Clock::time_point> lineAfter(const std::string& text, Clock::time_point since) {
    std::lock_guard lock(mutex_);
    for (const auto& [t, line] : lines_) {
      if (t >= since && line.find(text) != std::string::npos) return t;
    }
    return std::nullopt;
  }
  std::size_t count(const std::string& text) {
    std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const auto& l) { return l.second.find(text) != std::string::npos; });
  }
  std::string lines() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& l : lines_)
      all += l.second + "\n";
    return all;
  }

  Clock::time_point startedAt() const { return started_; }

  // A field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"), -1 when gone.
  long statusKb(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
  }
  // User and system CPU time so far, in seconds.
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoul(field);
      if (i == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 40 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(50ms);
      if (waitpid(pid_, nullptr, WNOHANG) == 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_), fd_ = -1;
  }

 private:
  void read() {
    std::string partial;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      auto now = Clock::now();
      partial.append(buffer, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex_);
      for (std::size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
        lines_.emplace_back(now, partial.substr(0, nl));
        partial.erase(0, nl + 1);
      }
      arrived_.notify_all();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    arrived_.notify_all();
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  Clock::time_point started_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<Clock::time_point, std::string>> lines_;
  bool done_ = false;
};

// ------------------------------------------------------------------------------------- what is heard

// Reads what SDL's disk driver writes into a pipe (float stereo) and notes when sound follows a click.
class Listener {
 public:
  explicit Listener(std::string fifo) : fifo_(std::move(fifo)) {
    mkfifo(fifo_.c_str(), 0600);
    // The driver opens the pipe for writing when the device opens, and waits for this reader.
    reader_ = std::thread([this] { read(); });
  }
  ~Listener() {
    stop_ = true;
    // A reader still waiting in open() is released by a writer that comes and goes.
    int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    reader_.join();
    unlink(fifo_.c_str());
  }
  // Waits until the output has been silent for `quiet` in a row.
  bool waitSilent(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (Clock::now() - lastLoud_.load() > quiet && blocks_ > 0) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Waits for the next block from the mixer and returns when it arrived.
  Clock::time_point nextBlock() {
    std::unique_lock lock(mutex_);
    const long from = blocks_;
    cv_.wait_for(lock, 1s, [&] { return blocks_ > from; });
    return lastBlock_;
  }
  // The time between blocks as they arrived so far, in ms (the driver's own pace, near 512 frames).
  double blockMs() {
    std::lock_guard lock(mutex_);
    return blocks_ > 1 ? ms(lastBlock_ - firstBlock_) / static_cast<double>(blocks_ - 1)
                       : 512 * 1000.0 / 44100;
  }
  void arm(Clock::time_point click) {
    std::lock_guard lock(mutex_);
    click_ = click, heard_ = {}, armed_ = true;
  }
  // Milliseconds from the armed click to the first loud sample, negative when nothing came.
  double latency(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [&] { return !armed_; })) return -1;
    return ms(heard_ - click_);
  }

 private:
  void read() {
    int fd = open(fifo_.c_str(), O_RDONLY);
    if (fd < 0) return;
    std::vector<float> samples(1024);
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = ::read(fd, samples.data(), samples.size() * sizeof(float));
      if (n <= 0) break;
      auto now = Clock::now();
      bool loud = false;
      for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(float)); ++i)
        loud = loud || std::abs(samples[static_cast<std::size_t>(i)]) > 1e-4f;
      if (loud) lastLoud_ = now;
      std::lock_guard lock(mutex_);
      if (blocks_++ == 0) firstBlock_ = now;
      lastBlock_ = now;
      if (loud && armed_) heard_ = now, armed_ = false;
      cv_.notify_all();
    }
    close(fd);
  }

  std::string fifo_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<Clock::time_point> lastLoud_{Clock::time_point{}};
  std::atomic<long> blocks_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  Clock::time_point firstBlock_, lastBlock_;
  Clock::time_point click_, heard_;
  bool armed_ = false;
};

// ------------------------------------------------------------------------------------------- driving

// The book run headless beside the real one: it is told the same clicks and tells where things are.
struct Mirror {
  explicit Mirror(XServer& server) : x(server) {}
  bench::Book book{bench::programLibrary()};
  XServer& x;

  bool point(const std::string& path, int& px, int& py) {
    return bench::screenPoint(book, path, bench::kWidth, bench::kHeight, px, py);
  }
  // Clicks (or presses, for the menus) an item in both books.
  bool act(const std::string& path, bool pressOnly = false) {
    int px, py;
    if (!point(path, px, py)) return false;
    x.click(px, py);
    if (pressOnly) {
      book.headless->press(path);
      book.headless->release();
    } else {
      book.headless->click(path);
    }
    book.headless->step(3);
    std::this_thread::sleep_for(150ms);
    return true;
  }
  // From the start to the unit menu: the intro's play button works from its frame 95.
  bool openBook() {
    platform::Clip* intro = book.headless->clip("intro");
    for (int i = 0; intro && i < 400 && intro->currentFrame() < 95; ++i)
      book.headless->step();
    std::this_thread::sleep_for(4500ms);
    return act("intro/play_btn");
  }
};

struct Summary {
  std::vector<double> values;
  double median() {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
  }
  double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
  double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

const std::map<std::string, std::string> kWithDevice = {{"SDL_AUDIODRIVER", "disk"},
                                                        {"SDL_DISKAUDIOFILE", "/dev/null"}};
const std::map<std::string, std::string> kWithoutDevice = {};

// ------------------------------------------------------------------------------------ start and memory

// The floor program to compare with (../shared/perf/floor.c built): `--floor=PATH` or FLOOR_PROGRAM.
std::string gFloor;

// A scratch copy of the book folder whose artwork.json is the stand-in grown `copies` times: the program
// copied (it finds its folder through /proc/self/exe), the rest of the content linked. Empty on failure.
std::string grownBook(int copies) {
  namespace fs = std::filesystem;
  const fs::path book(BOOK_DIR);
  const fs::path dir = fs::path(kWork) / ("book_x" + std::to_string(copies));
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(book, ec)) {
    const std::string name = e.path().filename().string();
    if (name != "artwork.json" && name != "book") fs::create_symlink(e.path(), dir / name, ec);
  }
  fs::copy_file(book / "book", dir / "book", fs::copy_options::overwrite_existing, ec);
  platform::LoadResult standIn = platform::loadLibraryFile((book / "artwork.json").string());
  if (ec || !standIn) return {};
  std::ofstream(dir / "artwork.json") << bench::grownArtwork(*standIn.library, copies);
  return dir.string();
}

double fileMb(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

// What a program is started as: its path and argument, its environment, and for the book the folder.
struct Subject {
  std::string name;
  std::string program;
  std::string arg;
  std::map<std::string, std::string> env;
  bool book = true;
  double artworkMb = 0;
  Summary frame, trace, peak, settled;
};

Subject floorSubject() {
  return {"the floor program",
          gFloor,
          "start",
          {{"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
          false,
          0,
          {},
          {},
          {},
          {}};
}
Subject bookSubject(const std::string& name, const std::string& folder,
                    const std::map<std::string, std::string>& env) {
  return {name, folder + "/book", {}, env, true, fileMb(folder + "/artwork.json"), {}, {}, {}, {}};
}

// One start judged from outside, as for every program alike: fork -> at least half of the grid painted
// (XServer::paintedShare); then the peak resident memory (VmHWM) a second later, resting on its first
// screen. For the book, also when its trace line after its first present arrived.
bool launch(XServer& x, Subject& s) {
  for (int i = 0; i < 400 && x.paintedShare() >= 0.5; ++i)
    std::this_thread::sleep_for(5ms);  // the last program's window is gone
  Program p;
  if (!p.start(x.name(), s.env, s.program, s.arg)) return false;
  double frame = -1;
  while (Clock::now() - p.startedAt() < 10s) {
    if (x.paintedShare() >= 0.5) {
      frame = ms(Clock::now() - p.startedAt());
      break;
    }
    std::this_thread::sleep_for(500us);
  }
  if (frame < 0) {
    std::printf("start: %s shows nothing within 10 s\n%s", s.name.c_str(), p.lines().c_str());
    return false;
  }
  s.frame.values.push_back(frame);
  if (s.book) s.trace.values.push_back(p.waitFor("window: the first picture is on the screen", 3s));
  std::this_thread::sleep_for(1000ms);
  s.settled.values.push_back(x.paintedShare());
  s.peak.values.push_back(static_cast<double>(p.statusKb("VmHWM")) / 1024.0);
  return true;
}

// The least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
  double mx = 0, my = 0, sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    mx += x[i] / static_cast<double>(x.size()), my += y[i] / static_cast<double>(y.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
  return sxx > 0 ? sxy / sxx : 0;
}

// The floor program, the book with and without a sound device, and the book with the artwork grown two
// and four times, started in turn, `runs` rounds.
void measureStart(XServer& x, int runs) {
  std::vector<Subject> subjects;
  if (gFloor.empty()) {
    std::printf("start: no floor program given (--floor=PATH or FLOOR_PROGRAM): no ratios to the floor\n");
  } else {
    subjects.push_back(floorSubject());
  }
  subjects.push_back(bookSubject("the book (sound device)", BOOK_DIR, kWithDevice));
  subjects.push_back(bookSubject("the book (no sound device)", BOOK_DIR, kWithoutDevice));
  for (int copies : {2, 4}) {
    const std::string folder = grownBook(copies);
    if (folder.empty()) {
      std::printf("start: cannot make the book folder with the artwork x%d\n", copies);
      continue;
    }
    subjects.push_back(bookSubject("the book, artwork x" + std::to_string(copies), folder, kWithDevice));
  }
  for (int i = 0; i < runs; ++i) {
    for (Subject& s : subjects) {
      if (!launch(x, s)) return;
    }
  }
  std::printf(
      "fork -> first content on the screen (half of a 32x9 grid of the X server's screen painted), "
      "peak resident memory (VmHWM) 1 s later; medians of %d, interleaved:\n",
      runs);
  for (Subject& s : subjects) {
    std::printf("  %-28s start %6.1f ms (%.1f..%.1f)", s.name.c_str(), s.frame.median(), s.frame.min(),
                s.frame.max());
    if (s.book) std::printf(", its trace line %6.1f ms", s.trace.median());
    std::printf(", peak %5.1f MB, %3.0f %% of the grid painted 1 s later", s.peak.median(),
                s.settled.median() * 100);
    if (s.book) std::printf(", artwork %.2f MB", s.artworkMb);
    std::printf("\n");
  }
  if (!gFloor.empty() && subjects.size() > 1) {
    Subject& floor = subjects[0];
    for (std::size_t i = 1; i < 3 && i < subjects.size(); ++i) {
      std::printf("  %s / the floor: start %.2fx, peak %.2fx\n", subjects[i].name.c_str(),
                  subjects[i].frame.median() / floor.frame.median(),
                  subjects[i].peak.median() / floor.peak.median());
    }
  }
  std::vector<double> mb, start, peak;
  for (Subject& s : subjects) {
    if (s.book && s.env == kWithDevice) {
      mb.push_back(s.artworkMb), start.push_back(s.frame.median()), peak.push_back(s.peak.median());
    }
  }
  if (mb.size() == 3) {
    std::printf("  growth with the artwork (x1, x2, x4): %+.1f ms of start and %+.2f MB of peak per MB\n",
                slope(mb, start), slope(mb, peak));
  }
}

// VmRSS sampled every 2 ms on a thread of its own, each sample filed under the phase the driver is in,
// with VmHWM at the end of each phase: the phase whose end first shows the final VmHWM reached it.
class RssSampler {
 public:
  explicit RssSampler(const Program& p) : program_(p), thread_([this] { run(); }) {}
  ~RssSampler() {
    stop_ = true;
    thread_.join();
  }
  void phase(const std::string& name) {
    const long hwm = program_.statusKb("VmHWM");
    std::lock_guard lock(mutex_);
    if (!phases_.empty()) phases_.back().hwmKb = hwm;
    phases_.push_back({name, 0, 0});
  }
  void print() {
    phase("end");
    std::lock_guard lock(mutex_);
    const long final = phases_[phases_.size() - 2].hwmKb;
    std::printf("resident memory by phase (the highest VmRSS sampled; VmHWM at its end):\n");
    bool reached = false;
    for (std::size_t i = 0; i + 1 < phases_.size(); ++i) {
      const Phase& ph = phases_[i];
      const bool here = !reached && ph.hwmKb >= final;
      reached = reached || here;
      std::printf("  %-30s VmRSS up to %5.1f MB, VmHWM %5.1f MB%s\n", ph.name.c_str(), ph.rssKb / 1024.0,
                  ph.hwmKb / 1024.0, here ? "   <- the peak is reached here" : "");
    }
  }

 private:
  struct Phase {
    std::string name;
    long rssKb;
    long hwmKb;
  };
  void run() {
    while (!stop_) {
      const long kb = program_.statusKb("VmRSS");
      {
        std::lock_guard lock(mutex_);
        if (!phases_.empty()) phases_.back().rssKb = std::max(phases_.back().rssKb, kb);
      }
      std::this_thread::sleep_for(2ms);
    }
  }
  const Program& program_;
  std::mutex mutex_;
  std::vector<Phase> phases_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void measureMemoryAndCpu(XServer& x, int runs) {
  Subject floor = floorSubject();
  if (gFloor.empty()) {
    std::printf("memory: no floor program given (--floor=PATH or FLOOR_PROGRAM): no ratio to the floor\n");
  } else {
    for (int i = 0; i < runs; ++i)
      launch(x, floor);
  }
  Program p;
  p.start(x.name(), kWithDevice);
  RssSampler rss(p);
  rss.phase("start (to the first picture)");
  if (p.waitFor("window: the first picture is on the screen") < 0) return;
  rss.phase("intro");
  std::this_thread::sleep_for(300ms);
  double cpu0 = p.cpuSeconds();
  auto t0 = Clock::now();
  std::this_thread::sleep_for(3000ms);
  double cpu = (p.cpuSeconds() - cpu0) / (ms(Clock::now() - t0) / 1000);
  long onScreen = p.statusKb("VmRSS");
  std::printf("cpu while the intro animates: %.1f %% of a core (over 3 s)\n", cpu * 100);
  std::printf("resident memory on the intro: %.1f MB\n", onScreen / 1024.0);

  Mirror m(x);
  m.openBook();
  int pages = 0, parts = 0;
  for (int unit = 1; unit <= 4; ++unit) {
    for (int part = 0; part < 2; ++part) {
      rss.phase("unit " + std::to_string(unit) + " part " + std::to_string(part));
      if (!m.act("book/index/btn" + std::to_string(unit - 1), true)) break;
      if (!m.act("book/exer/loader/btn" + std::to_string(part), true)) {
        m.act("book/exer/home_btn", true);
        break;
      }
      ++parts, ++pages;
      platform::Clip* pager = m.book.headless->clip("book/exer/loader/loader");
      for (int i = 0; pager && i < 80; ++i) {
        int before = pager->currentFrame();
        if (!m.act("book/exer/loader/loader/next_mc") || pager->currentFrame() == before) break;
        ++pages;
      }
      m.act("book/exer/home_btn", true);
    }
  }
  rss.phase("after the walk");
  std::this_thread::sleep_for(500ms);
  std::printf("walk: %d parts, %d pages in the headless book, %zu page turns traced by the program\n", parts,
              pages, p.count("page: "));
  const double peak = static_cast<double>(p.statusKb("VmHWM")) / 1024.0;
  std::printf("peak resident memory over the walk: %.1f MB (VmHWM)\n", peak);
  if (!floor.peak.values.empty()) {
    std::printf(
        "the floor program's peak: %.1f MB (VmHWM, median of %zu); the book's peak / the floor's: "
        "%.2fx\n",
        floor.peak.median(), floor.peak.values.size(), peak / floor.peak.median());
  }
  rss.print();
}

// How long a sound file is silent before its first sample above the listener's threshold, in ms.
double leadIn(const std::string& path) {
  mpg123_init();
  int error = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return -1;
  mpg123_format_none(mh);
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i)
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  double lead = -1;
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 1, encoding = 0;
    mpg123_getformat(mh, &rate, &channels, &encoding);
    std::vector<float> buffer(4096);
    long frames = 0;
    std::size_t done = 0;
    while (lead < 0) {
      int r = mpg123_read(mh, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size() * sizeof(float),
                          &done);
      std::size_t n = done / sizeof(float);
      for (std::size_t i = 0; i < n && lead < 0; ++i) {
        if (std::abs(buffer[i]) > 1e-4f)
          lead = static_cast<double>(frames + static_cast<long>(i) / channels) * 1000 / rate;
      }
      frames += static_cast<long>(n) / channels;
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return lead;
}

// The click is a sub-pager's back arrow: its one-shot click is what is heard first, alone (the pager's
// own arrows are cut by the page title's stop of every sound on narrated pages).
void measureClick(XServer& x, int clicks) {
  bench::Route page;
  for (const bench::Route& r : bench::everyScreen(bench::programLibrary())) {
    if (r.subNexts == 1) {
      page = r;
      break;
    }
  }
  if (page.unit <= 0) {
    std::printf("click to sound: no page with a sub-pager\n");
    return;
  }
  const std::string fifo = kWork + "/audio.fifo";
  Listener ear(fifo);
  Program p;
  p.start(x.name(),
          {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", fifo}, {"LD_PRELOAD", UNBUFFERED_DISK_AUDIO}});
  if (p.waitFor("window: the first picture is on the screen") < 0) return;
  Mirror m(x);
  m.openBook();
  m.act("book/index/btn" + std::to_string(page.unit - 1), true);
  m.act("book/exer/loader/btn" + std::to_string(page.part), true);
  for (int i = 0; i < page.nexts; ++i)
    m.act("book/exer/loader/loader/next_mc");
  const std::string next = bench::subPagerNext(m.book);
  const std::string back = next.substr(0, next.rfind('/')) + "/back_mc";
  // The mixer's block (512 frames) at the pace the driver keeps.
  const double kBlockMs = ear.blockMs();
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> phase(0, kBlockMs);
  Summary latency, request;
  // By the moment of the release in the block, in quarters.
  Summary quarters[4];
  int missed = 0;
  for (int i = 0; i < clicks; ++i) {
    m.act(next);
    int px, py;
    if (!m.point(back, px, py)) break;
    x.move(px, py);
    // Whatever the last turn started has ended, and the hover said nothing.
    ear.waitSilent(300ms, 8s);
    x.button(true);
    std::this_thread::sleep_for(20ms);
    const double wait = phase(random);
    const auto block = ear.nextBlock();
    std::this_thread::sleep_until(block + std::chrono::duration<double, std::milli>(wait));
    x.button(false);
    const auto released = Clock::now();
    ear.arm(released);
    double l = ear.latency(1s);
    if (l < 0) {
      ++missed;
    } else {
      latency.values.push_back(l);
      const double at = std::fmod(ms(released - block), kBlockMs);
      quarters[std::min(3, static_cast<int>(at / kBlockMs * 4))].values.push_back(l);
    }
    if (auto asked = p.lineAfter("sound: play ", released)) request.values.push_back(ms(*asked - released));
    m.book.headless->click(back);
    m.book.headless->step(3);
    std::this_thread::sleep_for(150ms);
  }
  std::printf(
      "click to sound on %s (%zu clicks at random moments of the %.1f ms block, %d without sound): median "
      "%.1f ms, max %.1f ms, min %.1f ms\n",
      page.describe().c_str(), latency.values.size(), kBlockMs, missed, latency.median(), latency.max(),
      latency.min());
  std::printf("  by the moment of the release in the block:");
  for (int q = 0; q < 4; ++q) {
    std::printf("%s %d-%d %%: median %.1f, max %.1f ms (%zu)", q ? "," : "", q * 25, q * 25 + 25,
                quarters[q].median(), quarters[q].max(), quarters[q].values.size());
  }
  std::printf("\n");
  std::printf("  of which the way to the sound request (its trace line): median %.1f ms, max %.1f ms\n",
              request.median(), request.max());
  // The file the click played, from the program's own trace, and the silence it begins with.
  std::string played;
  std::istringstream lines(p.lines());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("sound: play ", 0) == 0) played = line.substr(12, line.rfind(" channel ") - 12);
  }
  if (!played.empty()) {
    std::printf("  of which the file %s is silent for its first %.1f ms\n", played.c_str(),
                leadIn(std::string(BOOK_DIR) + "/" + played));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--floor=", 0) == 0) {
      gFloor = arg.substr(8);
    } else {
      args.push_back(arg);
    }
  }
  if (gFloor.empty() && std::getenv("FLOOR_PROGRAM")) gFloor = std::getenv("FLOOR_PROGRAM");
  if (!gFloor.empty() && access(gFloor.c_str(), X_OK) != 0) {
    std::printf("program_bench: the floor program %s cannot be run\n", gFloor.c_str());
    return 1;
  }
  const int runs = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 9;
  mkdir(kWork.c_str(), 0700);
  XServer x;
  if (!x.start() || !x.loadInput()) {
    std::printf("program_bench: cannot start Xvfb with XTest on a display of :72 to :79\n");
    return 1;
  }
  std::printf("X server %s at 1920x1080, %d runs\n", x.name().c_str(), runs);
  const std::string only = args.size() > 1 ? args[1] : "";
  if (only.empty() || only == "start") measureStart(x, runs);
  if (only.empty() || only == "memory") measureMemoryAndCpu(x, runs);
  if (only.empty() || only == "click") measureClick(x, 4 * runs);
  std::error_code ec;
  std::filesystem::remove_all(kWork, ec);
  return 0;
}
