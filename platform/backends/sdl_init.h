#pragma once

#include <mutex>

namespace platform {

// SDL counts the users of its subsystems and keeps its hints without a lock. The sound device opens on
// a thread of its own while the window is made: both start their subsystem, and set or read hints, under
// this one lock.
inline std::mutex& sdlSubsystemLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace platform
