#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/trace.h"

namespace platform {

// Starts the system's opener ("xdg-open" unless told otherwise) with the address as its one argument,
// never through a shell, and only for http and https addresses. Its exit code is collected off the
// caller's thread; a failure is traced.
class SystemWebOpener : public WebOpener {
 public:
  explicit SystemWebOpener(TraceSink trace, std::string opener = "xdg-open");
  ~SystemWebOpener() override;
  void open(const std::string& address) override;
  // Waits until every opener started so far has exited. The destructor does not wait: a browser may
  // keep its opener running until it is closed.
  void waitForAll();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
