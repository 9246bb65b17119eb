/*
 * Gives tests a private scratch folder, whole-file reading and a way to run a command and keep its
 * error output.
 */
#include "tests/test_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testfiles {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& name)
    : path_(fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
  // Clears leftovers of an earlier run that had the same process id.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // With an error code the removal does not throw, which would end the program from a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

int runCommand(const std::string& command, const fs::path& errFile, std::string& err) {
  std::string line = command + " 2>'" + errFile.string() + "' >/dev/null";
  int status = std::system(line.c_str());
  err = readFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testfiles
