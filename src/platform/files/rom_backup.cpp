// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/files/rom_backup.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace quarvel::platform {
namespace {

constexpr std::size_t ChunkBytes = 1 << 16;
constexpr std::string_view TemporaryPattern = ".quarvel-XXXXXX";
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
  // Written whole and verified under a temporary name (locked, so no other run removes it as
  // left behind), then given the first free backup name: a killed copy never has a backup's name.
  const std::filesystem::path folder = std::filesystem::path(file.name()).parent_path();
  std::string temporary =
      (folder.empty() ? std::string(".") : folder.string()) + "/" + std::string(TemporaryPattern);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    errnoValue = errno;
    return std::nullopt;
  }
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool copied = ::fchmod(fd, 0666 & ~mask) == 0 && copyAndVerify(file.fd(), fd);
  const int copyErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!copied || !closed) {
    errnoValue = copied ? errno : copyErrno;
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  for (int attempt = 0; attempt < MaxBackupAttempts; ++attempt) {
    std::string copy = backupName(file.name(), attempt);
    // An existing file of that name, even one made a moment ago, is never touched.
    const int failure = renameNoReplace(temporary, copy);
    if (failure == EEXIST) continue;
    if (failure == 0) return copy;
    errnoValue = failure;
    break;
  }
  if (errnoValue == 0) errnoValue = EEXIST;
  ::unlink(temporary.c_str());
  return std::nullopt;
}

std::optional<FileError> backUpBeforeFirstWrite(FileAccess& access, const File& file,
                                                std::string_view where) {
  if (!access.backupBeforeWrite || access.writtenFiles.contains(file.name())) return std::nullopt;
  int err = 0;
  if (!writeBackupCopy(file, err)) {
    return FileError{errorNumberFor(err, backupName(file.name(), 0)), std::string(where)};
  }
  access.writtenFiles.insert(file.name());
  return std::nullopt;
}

}  // namespace quarvel::platform
