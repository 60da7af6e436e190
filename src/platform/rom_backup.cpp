// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/rom_backup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/runtime_error.hpp"

namespace quarvel::platform {
namespace {

constexpr std::size_t ChunkBytes = 1 << 16;
// Far more copies than anyone keeps; past this the copy fails rather than searching forever.
constexpr int MaxBackupAttempts = 10000;

// Reads up to size bytes at offset; the count read, or -1 with errno set.
ssize_t readAt(int fd, std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool writeAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies source into target and compares the two read back; false with errno set.
bool copyAndVerify(int source, int target) {
  std::vector<std::uint8_t> chunk(ChunkBytes);
  std::vector<std::uint8_t> back(ChunkBytes);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = readAt(source, chunk.data(), chunk.size(), offset);
    if (got < 0) return false;
    if (got == 0) break;
    if (!writeAt(target, chunk.data(), static_cast<std::size_t>(got), offset)) return false;
    offset += got;
  }
  if (::fsync(target) != 0) return false;
  for (off_t at = 0;; at += static_cast<off_t>(ChunkBytes)) {
    const ssize_t a = readAt(source, chunk.data(), chunk.size(), at);
    const ssize_t b = readAt(target, back.data(), back.size(), at);
    if (a < 0 || b < 0) return false;
    if (a != b || !std::equal(chunk.begin(), chunk.begin() + a, back.begin())) {
      errno = EIO;
      return false;
    }
    if (a == 0) return true;
  }
}

}  // namespace

std::string backupName(std::string_view name, int attempt) {
  std::string copy(name);
  if (attempt > 0) {
    copy += '.';
    copy += std::to_string(attempt);
  }
  copy += ".bak";
  return copy;
}

std::optional<std::string> writeBackupCopy(const File& file, int& errnoValue) {
  errnoValue = 0;
  for (int attempt = 0; attempt < MaxBackupAttempts; ++attempt) {
    std::string copy = backupName(file.name(), attempt);
    // O_EXCL: an existing file of that name, even one made a moment ago, is never touched.
    const int fd = ::open(copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      errnoValue = errno;
      return std::nullopt;
    }
    const bool copied = copyAndVerify(file.fd(), fd);
    const int copyErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (copied && closed) return copy;
    errnoValue = copied ? errno : copyErrno;
    ::unlink(copy.c_str());
    return std::nullopt;
  }
  errnoValue = EEXIST;
  return std::nullopt;
}

bool backUpBeforeFirstWrite(Platform& platform, const File& file, std::string_view where) {
  if (!platform.backupBeforeWrite || platform.writtenFiles.contains(file.name())) return true;
  int err = 0;
  if (!writeBackupCopy(file, err)) {
    raiseRuntimeError(platform, errorNumberFor(err, backupName(file.name(), 0)), where);
    return false;
  }
  platform.writtenFiles.insert(file.name());
  return true;
}

}  // namespace quarvel::platform
