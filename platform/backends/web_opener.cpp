#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/backends/web_opener.h"

extern char** environ;

namespace platform {

// Shared with the waiter threads so that a waiter never outlives what it reports to.
struct SystemWebOpener::State {
  TraceSink trace;
  std::string opener;
  std::mutex mutex;
  struct Waiter {
    std::thread thread;
    bool done = false;
  };
  // Guarded by `mutex`. A list, so that a waiter's entry stays where it is while others come and go.
  std::list<Waiter> waiters;

  void report(const std::string& line) {
    if (trace) trace(line);
  }

  // Joins the waiters that have finished; the caller holds no lock.
  void reapFinished() {
    std::list<Waiter> finished;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto it = waiters.begin(); it != waiters.end();) {
        auto next = std::next(it);
        if (it->done) finished.splice(finished.end(), waiters, it);
        it = next;
      }
    }
    for (Waiter& w : finished)
      w.thread.join();
  }
};

SystemWebOpener::SystemWebOpener(TraceSink trace, std::string opener) : state_(std::make_shared<State>()) {
  state_->trace = std::move(trace);
  state_->opener = std::move(opener);
}

// A browser started without a desktop may keep its opener running until it is closed; quitting the
// book must not wait for that, so the waiters are left to finish on their own (they share the state).
SystemWebOpener::~SystemWebOpener() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (State::Waiter& w : state_->waiters) {
    if (w.thread.joinable()) w.thread.detach();
  }
}

void SystemWebOpener::open(const std::string& address) {
  const std::string& opener = state_->opener;
  if (!isWebAddress(address)) {
    state_->report("web: refused to open \"" + forTrace(address) + "\": not an http or https address");
    return;
  }
  state_->reapFinished();

  // The address is the opener's one argument, given as it stands: no shell ever reads it.
  std::string arg0 = opener;
  std::string arg1 = address;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    state_->report("web: " + opener + " " + forTrace(address) +
                   " could not be started: " + std::strerror(error));
    return;
  }

  // The opener may take its time (a browser starting); its exit code is awaited off the caller's
  // thread, and reported from there.
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto& waiter = state_->waiters.emplace_back();
  waiter.thread = std::thread([state = state_, &waiter, pid, address] {
    int status = 0;
    pid_t got;
    do {
      got = waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    const std::string what = "web: " + state->opener + " " + forTrace(address);
    if (got < 0) {
      state->report(what + " could not be awaited: " + std::strerror(errno));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      state->report(what + " failed with exit code " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
      state->report(what + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    waiter.done = true;
  });
}

void SystemWebOpener::waitForAll() {
  std::list<State::Waiter> all;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    all.swap(state_->waiters);
  }
  for (State::Waiter& w : all)
    w.thread.join();
}

}  // namespace platform
