#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/host.h"

extern char** environ;

namespace platform {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Traces are one line each: an address that was refused for its control characters is shown with
// them escaped.
std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

bool isWebAddress(const std::string& address) {
  std::size_t schemeEnd;
  if (startsWithNoCase(address, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(address, "https://")) {
    schemeEnd = 8;
  } else {
    return false;
  }
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  // The authority runs to the first "/", "?" or "#"; its host is what remains without the user part
  // and the port.
  std::size_t authorityEnd = address.find_first_of("/?#", schemeEnd);
  if (authorityEnd == std::string::npos) authorityEnd = address.size();
  std::string authority = address.substr(schemeEnd, authorityEnd - schemeEnd);
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    return close != std::string::npos && close > 1;
  }
  std::size_t colon = authority.find(':');
  return colon != 0 && !authority.empty();
}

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
    state_->report("web: refused to open \"" + printable(address) + "\": not an http or https address");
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
    state_->report("web: " + opener + " " + address + " could not be started: " + std::strerror(error));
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
    const std::string what = "web: " + state->opener + " " + address;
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
