/*
 * Checks which strings isWebAddress accepts and how SystemWebOpener starts a program for an
 * address, refuses one, or traces a failure. The fixture stands shell scripts in for the real
 * opener. A script's results come back through files in a temporary folder, while failures come
 * back through the trace sink. The opener tests call waitForAll between open and their checks,
 * because the scripts run as separate processes and may not have finished when open returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/web_opener.h"
#include "platform/host.h"
#include "tests/each_row.h"

namespace {

namespace fs = std::filesystem;
using platform::isWebAddress;
using platform::SystemWebOpener;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct AddressCase {
  const char* address;
  bool web;
};

const AddressCase kAddresses[] = {
    {"http://www.example.com/", true},
    {"https://www.example.com/books/science?unit=1#top", true},
    {"HTTPS://WWW.EXAMPLE.COM", true},
    {"Http://example.com:8080/x", true},
    {"https://user@example.com/", true},
    {"http://[::1]/", true},
    // Shell metacharacters are legal in an address; they are harmless because no shell sees it.
    {"https://x.org/$(touch${IFS}/tmp/p);`id`|&'\"<>", true},
    {"ftp://example.com/", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"mailto:someone@example.com", false},
    {"http://", false},
    {"https://", false},
    {"http:///path", false},
    {"http://:80/", false},
    {"http://user@/", false},
    {"http:/example.com", false},
    {"example.com", false},
    {"", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://x.org/$(touch /tmp/p)", false},  // the space
    {"https://example.com/\n--help", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {"-https://example.com", false},
};

TEST(WebAddress, AcceptsOnlyAbsoluteHttpAndHttpsAddresses) {
  for (const AddressCase& c : kAddresses) {
    // The quotes in the message make the empty row and the leading space visible.
    EXPECT_EQ(isWebAddress(c.address), c.web) << '"' << c.address << '"';
  }
}

// Openers are small scripts written into a fresh folder; what the opener was given is written by the
// recorder into a file there.
class SystemWebOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and `pattern`
    // then holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "web_opener_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string script(const std::string& name, const std::string& body) {
    fs::path path = dir_ / name;
    // The temporary stream closes at the end of this statement. The script must be complete and no
    // longer open for writing before it is executed.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path.string();
  }

  // Records its argument count and then each argument on a line of its own.
  std::string recorder() {
    // One intact address gives two lines, "1" and the address; an address split in two would give
    // "2" and three lines in all.
    return script("recorder", "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                                  (dir_ / "received").string() + "\"\n");
  }

  // Gives an empty list when the recorder never ran, since reading from a file that failed to open
  // ends the loop at once.
  std::vector<std::string> received() {
    std::ifstream in(dir_ / "received");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  // The waiter threads report from off the test's thread.
  platform::TraceSink sink() {
    // The sink holds `this`, so an opener must not outlive the fixture; the tests keep theirs
    // local to the test body.
    return [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      traces_.push_back(line);
    };
  }
  std::vector<std::string> traces() {
    std::lock_guard<std::mutex> lock(mutex_);
    return traces_;
  }

  fs::path dir_;
  std::mutex mutex_;
  std::vector<std::string> traces_;
};

TEST_F(SystemWebOpenerTest, PassesTheAddressLiterallyAsTheOnlyArgument) {
  fs::path marker = dir_ / "pwned";
  // ${IFS} takes the place of a space, which isWebAddress would refuse. Any shell that expanded
  // the address would create the marker file.
  const std::string address = "https://x.org/a?b=$(touch${IFS}" + marker.string() + ")&c=`touch${IFS}" +
                              marker.string() + "`;touch${IFS}" + marker.string() + "|'\"*";
  ASSERT_TRUE(isWebAddress(address));

  SystemWebOpener opener(sink(), recorder());
  opener.open(address);
  opener.waitForAll();

  EXPECT_THAT(received(), ElementsAre("1", address));
  EXPECT_FALSE(fs::exists(marker)) << "a shell ran the address";
  EXPECT_THAT(traces(), ::testing::IsEmpty());
}

TEST_F(SystemWebOpenerTest, RefusesWhatIsNotAWebAddressWithoutStartingTheOpener) {
  SystemWebOpener opener(sink(), recorder());
  opener.open("file:///etc/passwd");
  opener.open("https://example.com/\n--help");
  opener.waitForAll();

  // The recorder's redirection creates this file as soon as the script runs, so its absence shows
  // that neither address started it.
  EXPECT_FALSE(fs::exists(dir_ / "received"));
  ASSERT_EQ(traces().size(), 2u);
  EXPECT_THAT(traces()[0], HasSubstr("file:///etc/passwd"));
  // The trace stays one line.
  EXPECT_THAT(traces()[1], HasSubstr("https://example.com/\\x0a--help"));
}

TEST_F(SystemWebOpenerTest, TracesTheExitCodeOfAFailingOpener) {
  std::string failing = script("failing", "exit 3\n");
  SystemWebOpener opener(sink(), failing);
  opener.open("https://example.com/");
  opener.waitForAll();

  EXPECT_THAT(traces(), ElementsAre("web: " + failing + " https://example.com/ failed with exit code 3"));
}

TEST_F(SystemWebOpenerTest, TracesAnOpenerThatCannotBeStarted) {
  // One named by its path, one looked up on PATH.
  const std::string missingOpeners[] = {(dir_ / "no-such-opener").string(), "no-such-web-opener"};
  forEachRow(missingOpeners, [&](const std::string& missing) {
    // The rows share one fixture, so a trace left from the first row would break the count of one
    // in the second.
    traces_.clear();
    SystemWebOpener opener(sink(), missing);
    opener.open("https://example.com/");
    opener.waitForAll();

    // A fatal check, because the next line indexes the first trace.
    ASSERT_EQ(traces().size(), 1u);
    EXPECT_THAT(traces()[0], HasSubstr("web: " + missing + " https://example.com/ could not be started"));
  });
}

TEST_F(SystemWebOpenerTest, WaitForAllAwaitsEveryOpener) {
  // Appending keeps both lines when the two scripts overlap, and the sleep makes a waitForAll that
  // returns early miss them.
  std::string slow =
      script("slow", "sleep 0.3; echo \"$1\" >> \"" + (dir_ / "opened").string() + "\"; exit 4\n");
  {
    SystemWebOpener opener(sink(), slow);
    opener.open("https://example.com/1");
    opener.open("https://example.com/2");
    opener.waitForAll();
  }
  std::ifstream in(dir_ / "opened");
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_THAT(all.str(), HasSubstr("https://example.com/1\n"));
  EXPECT_THAT(all.str(), HasSubstr("https://example.com/2\n"));
  // The two processes may end in either order, so the traces are compared without regard to order.
  EXPECT_THAT(traces(), ::testing::UnorderedElementsAre(
                            "web: " + slow + " https://example.com/1 failed with exit code 4",
                            "web: " + slow + " https://example.com/2 failed with exit code 4"));
}

}  // namespace
