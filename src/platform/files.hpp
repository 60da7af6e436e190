// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Files by name. Every failure is reported through the run-time error report; after a Yes the
// operation returns and the caller carries on with its next step.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace quarvel::platform {

// An open file; closed when it goes out of scope. A file that failed to open reads nothing and
// writes nothing (its failure has been reported already).
class File {
 public:
  File() = default;
  File(int fd, std::string name, bool writable, bool created = false);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  bool writable() const { return writable_; }
  // True when the name was missing and this file's open created it.
  bool created() const { return created_; }
  void close();

 private:
  int fd_ = -1;
  std::string name_;
  bool writable_ = false;
  bool created_ = false;
};

// The name to use for `name`: itself when such a file exists or none matches, otherwise an
// existing file in the same folder whose name differs only in letter case.
std::string resolveFileName(std::string_view name);

// The run-time error number for an errno value met while opening, reading or writing `name`.
int errorNumberFor(int errnoValue, std::string_view name);

// Opens for reading and writing, creating the file when missing; a file that may only be read
// is opened for reading, and writing to it reports "Permission denied". A file the open created
// reads and writes nothing: the first readBlock or writeBlock on it while it is still empty
// reports "File not found" and removes it again.
File openFile(Platform& platform, std::string_view name, std::string_view where);
// The same without the report: the errno value of a failure, for callers that handle it.
std::optional<File> tryOpenFile(std::string_view name, int& errnoValue);

std::int64_t fileLength(Platform& platform, File& file, std::string_view where);
// Reads up to buffer.size() bytes at offset; bytes past the end of the file are left as they
// were. Returns how many were read.
std::size_t readBlock(Platform& platform, File& file, std::int64_t offset,
                      std::span<std::uint8_t> buffer, std::string_view where);
// Writes the whole block at offset; returns false after a reported failure. A block that would
// start past the end of the file is refused with "Bad file mode" (the gap would hold bytes
// nobody asked for); one that starts inside the file or at its end may lengthen it. When the
// write fails part-way, the block's old bytes and the file's old length are put back before the
// report, so the file holds the old block or the new one.
bool writeBlock(Platform& platform, File& file, std::int64_t offset,
                std::span<const std::uint8_t> block, std::string_view where);
bool fileExists(std::string_view name);
void deleteFile(Platform& platform, std::string_view name, std::string_view where);

// Makes `target` a byte-for-byte copy of `source` and reads it back to verify it. On failure the
// errno-based error number is returned and no partial target is left behind.
std::optional<int> copyFileVerified(std::string_view source, std::string_view target);

}  // namespace quarvel::platform
