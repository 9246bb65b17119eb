#pragma once

#include <filesystem>
#include <string>

// What the tests that lay files and run programs share.
namespace testfiles {

// A folder of the test's own below the test framework's temporary folder, made empty when the fixture
// is made and removed with it. The process id keeps tests that run side by side apart.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);

// Runs a shell command line with its standard error sent to `errFile` and its output dropped; returns
// its exit code (128 + the signal when it was killed) and puts what it wrote on stderr in `err`.
int runCommand(const std::string& command, const std::filesystem::path& errFile, std::string& err);

}  // namespace testfiles
