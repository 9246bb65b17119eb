/*
 * Opens a path first and then judges the open descriptor with fstat, so the check and the later
 * reads concern the same file even if the name is changed in between. Both openSoundFile and
 * readRegularFile go through openRegularFile and rely on isFile() being true only when it passed
 * every check. OpenFile owns the descriptor throughout, so an early return closes it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenFile::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

const char* whatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

}  // namespace

OpenedFile openRegularFile(const std::string& path) {
  OpenedFile out;
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait until something writes to it.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    out.error = std::strerror(errno);
    out.missing = errno == ENOENT;
    return out;
  }
  // Owned from here on: the returns below close it, and `out.file` stays empty until the last
  // step.
  OpenFile file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    out.error = std::strerror(errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.error = whatItIs(st.st_mode);
    out.notAFile = true;
    return out;
  }
  // Readers of a regular file expect blocking reads (a decoder that treats EAGAIN as a fault).
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    out.error = std::strerror(errno);
    return out;
  }
  out.file = std::move(file);
  out.size = static_cast<std::size_t>(st.st_size);
  return out;
}

OpenedFile openSoundFile(const std::string& path, std::string& error) {
  OpenedFile opened = openRegularFile(path);
  if (!opened.isFile()) {
    error = opened.notAFile ? "not a file" : opened.error;
  } else if (opened.size == 0) {
    error = "empty file";
    // Assigning an empty OpenFile closes the descriptor and makes isFile() false; the reason is in
    // `error` alone, as `opened.error` stays empty.
    opened.file = OpenFile();
  }
  return opened;
}

FileText readRegularFile(const std::string& path, std::size_t maxBytes) {
  FileText out;
  OpenedFile opened = openRegularFile(path);
  if (!opened.isFile()) {
    out.error = std::move(opened.error);
    out.missing = opened.missing;
    return out;
  }
  auto tooLarge = [&] { return "larger than " + std::to_string(maxBytes) + " bytes"; };
  if (opened.size > maxBytes) {
    out.error = tooLarge();
    return out;
  }
  std::string text;
  text.resize(opened.size);
  std::size_t have = 0;
  // The buffer must have room before each read, since a zero-length read returns 0 and would pass
  // for the end of the file. With 10 bytes and a limit of 100, the first read fills the buffer, it
  // grows to min(101, 4096) = 101, and the next read returns 0.
  for (;;) {
    // One byte beyond the limit is asked for, so that a file that grew since it was opened shows it.
    if (have == text.size())
      text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
    ssize_t got = ::read(opened.file.fd(), text.data() + have, text.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.error = std::strerror(errno);
      return out;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have > maxBytes) {
      out.error = tooLarge();
      return out;
    }
  }
  // Drops the unread tail of the buffer, also when the file shrank after it was opened.
  text.resize(have);
  out.text = std::move(text);
  return out;
}

}  // namespace platform
