#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Opening the files the book reads: artwork, pictures, sounds, settings. A file beside the program may
// be something else under a file's name (a folder copied over it, a named pipe or a link to a device
// left by a tool); opening one of those must neither wait for a writer nor read without end.
namespace platform {

// An open file descriptor, closed with the object.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(other.release()) {}
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over; the caller closes it.
  int release();

 private:
  int fd_ = -1;
};

struct OpenedFile {
  OpenFile file;         // blocking again once it is known to be a regular file
  std::size_t size = 0;  // the size when it was opened
  // Why it was refused: the system's reason ("No such file or directory") or what it is instead of a
  // file ("a folder", "a named pipe", "a device", "a socket").
  std::string error;
  bool isFile() const { return static_cast<bool>(file); }
  // True when the name exists but is something other than a regular file.
  bool notAFile = false;
  // True when nothing exists under the name.
  bool missing = false;
};

// Opens `path` for reading without waiting on it, and keeps it only if it is a regular file (a link is
// followed to what it names).
OpenedFile openRegularFile(const std::string& path);
// Opens a sound file the way every sound device does: a regular file with something in it. Where it is
// not, the file is closed and `error` says why ("not a file", "empty file" or the system's reason).
OpenedFile openSoundFile(const std::string& path, std::string& error);

struct FileText {
  std::optional<std::string> text;  // empty when the file was refused or could not be read
  std::string error;                // as OpenedFile::error, or "larger than N bytes", or a read error
  bool missing = false;             // as OpenedFile::missing
};

// The whole of a regular file of at most `maxBytes` bytes. A file that grows past the limit while it is
// read is refused as well.
FileText readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace platform
