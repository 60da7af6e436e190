// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A preload library for tests that makes the operating system fail file operations on one file,
// so the program meets real errno values through its real system calls. Set by environment:
//   QUARVEL_FAULT_FILE         base name of the file (letter case ignored), e.g. GAME.NES; the
//                              temporary files (".quarvel-...") a save writes and then renames
//                              over it count as that file too
//   QUARVEL_FAULT_OPEN_ERRNO   opening it for writing fails with this errno (e.g. EACCES, EROFS)
//   QUARVEL_FAULT_WRITE_ERRNO  writing to it fails with this errno (e.g. ENOSPC, EIO, EBADF)
//   QUARVEL_FAULT_AFTER_BYTES  this many bytes reach the file before writes fail (default 0), so
//                              a write can stop part-way as on a disk that fills up
//   QUARVEL_FAULT_TIMES        failures before the file behaves normally again (default: no end)
//   QUARVEL_FAULT_LOG          file that gets one line per failure made
//   QUARVEL_FAULT_KILL_AFTER_BYTES  once this many bytes have reached the file, the process is
//                              killed (SIGKILL) inside the write, as by a crash or a power cut
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, int>, 9> ErrnoNames = {{
    {"EACCES", EACCES},
    {"EPERM", EPERM},
    {"EROFS", EROFS},
    {"EBADF", EBADF},
    {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT},
    {"EFBIG", EFBIG},
    {"EIO", EIO},
    {"ENXIO", ENXIO},
}};

int errnoFromEnvironment(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return 0;
  for (const auto& [name, value] : ErrnoNames) {
    if (name == text) return value;
  }
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

long numberFromEnvironment(const char* variable, long fallback) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtol(text, nullptr, 10);
}

struct Settings {
  const char* file = nullptr;
  int openErrno = 0;
  int writeErrno = 0;
  long afterBytes = 0;
  long timesLeft = -1;  // -1: failures never end
  const char* log = nullptr;
  long killAfter = -1;  // -1: never
};

Settings& settings() {
  static Settings value = [] {
    Settings s;
    s.file = std::getenv("QUARVEL_FAULT_FILE");
    s.openErrno = errnoFromEnvironment("QUARVEL_FAULT_OPEN_ERRNO");
    s.writeErrno = errnoFromEnvironment("QUARVEL_FAULT_WRITE_ERRNO");
    s.afterBytes = numberFromEnvironment("QUARVEL_FAULT_AFTER_BYTES", 0);
    s.timesLeft = numberFromEnvironment("QUARVEL_FAULT_TIMES", -1);
    s.log = std::getenv("QUARVEL_FAULT_LOG");
    s.killAfter = numberFromEnvironment("QUARVEL_FAULT_KILL_AFTER_BYTES", -1);
    return s;
  }();
  return value;
}

// Bytes written to the file so far, counted against QUARVEL_FAULT_AFTER_BYTES.
long bytesWritten = 0;

bool namesFaultFile(const char* path) {
  const Settings& s = settings();
  if (s.file == nullptr || *s.file == '\0' || path == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  const char* base = slash == nullptr ? path : slash + 1;
  constexpr std::string_view TemporaryPrefix = ".quarvel-";
  return ::strcasecmp(base, s.file) == 0 ||
         std::string_view(base).substr(0, TemporaryPrefix.size()) == TemporaryPrefix;
}

bool descriptorIsFaultFile(int fd) {
  std::array<char, 64> link{};
  std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", fd);
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink(link.data(), path.data(), path.size() - 1);
  if (n <= 0) return false;
  path[static_cast<std::size_t>(n)] = '\0';
  return namesFaultFile(path.data());
}

std::string_view errnoName(int value) {
  for (const auto& [name, known] : ErrnoNames) {
    if (known == value) return name;
  }
  return "an unnamed errno";
}

// Makes one failure, unless the allowed number of failures is used up.
bool takeFailure(int errnoValue, const char* what) {
  Settings& s = settings();
  if (errnoValue == 0 || s.timesLeft == 0) return false;
  if (s.timesLeft > 0) --s.timesLeft;
  if (s.log != nullptr) {
    if (std::FILE* log = std::fopen(s.log, "a")) {
      const std::string_view name = errnoName(errnoValue);
      std::fprintf(log, "%s failed with %.*s after %ld bytes\n", what,
                   static_cast<int>(name.size()), name.data(), bytesWritten);
      std::fclose(log);
    }
  }
  errno = errnoValue;
  return true;
}

template <typename Function>
Function realFunction(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using WriteAtFunction = ssize_t (*)(int, const void*, std::size_t, off_t);
using WriteFunction = ssize_t (*)(int, const void*, std::size_t);

bool failsOpen(const char* path, int flags) {
  return (flags & O_ACCMODE) != O_RDONLY && namesFaultFile(path) &&
         takeFailure(settings().openErrno, "open");
}

bool countsWrites() {
  const Settings& s = settings();
  return s.writeErrno != 0 || s.killAfter >= 0;
}

// How many of `count` bytes may reach the file; -1 after a failure was made.
ssize_t allowedBytes(int fd, std::size_t count) {
  const Settings& s = settings();
  if (s.killAfter >= 0 && descriptorIsFaultFile(fd)) {
    const long room = s.killAfter - bytesWritten;
    if (room <= 0) ::kill(::getpid(), SIGKILL);
    return static_cast<ssize_t>(std::min<long>(room, static_cast<long>(count)));
  }
  if (s.writeErrno == 0 || s.timesLeft == 0 || !descriptorIsFaultFile(fd)) {
    return static_cast<ssize_t>(count);
  }
  const long room = s.afterBytes - bytesWritten;
  if (room > 0) return static_cast<ssize_t>(std::min<long>(room, static_cast<long>(count)));
  if (takeFailure(s.writeErrno, "write")) return -1;
  return static_cast<ssize_t>(count);
}

ssize_t countWritten(int fd, ssize_t written) {
  if (written > 0 && countsWrites() && descriptorIsFaultFile(fd)) {
    bytesWritten += static_cast<long>(written);
  }
  return written;
}

mode_t modeArgument(int flags, std::va_list args) {
  const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return hasMode ? static_cast<mode_t>(va_arg(args, unsigned int)) : mode_t{0};
}

int openWith(const char* name, const char* path, int flags, mode_t mode) {
  if (failsOpen(path, flags)) return -1;
  return realFunction<OpenFunction>(name)(path, flags, mode);
}

int openAtWith(const char* name, int dirFd, const char* path, int flags, mode_t mode) {
  if (failsOpen(path, flags)) return -1;
  return realFunction<OpenAtFunction>(name)(dirFd, path, flags, mode);
}

ssize_t writeAtWith(const char* name, int fd, const void* data, std::size_t count, off_t offset) {
  const ssize_t allowed = allowedBytes(fd, count);
  if (allowed < 0) return -1;
  return countWritten(
      fd, realFunction<WriteAtFunction>(name)(fd, data, static_cast<std::size_t>(allowed), offset));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openWith("open64", path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openAtWith("openat", dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openAtWith("openat64", dirFd, path, flags, mode);
}

ssize_t pwrite(int fd, const void* data, std::size_t count, off_t offset) {
  return writeAtWith("pwrite", fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, std::size_t count, off_t offset) {
  return writeAtWith("pwrite64", fd, data, count, offset);
}

ssize_t write(int fd, const void* data, std::size_t count) {
  const ssize_t allowed = allowedBytes(fd, count);
  if (allowed < 0) return -1;
  return countWritten(
      fd, realFunction<WriteFunction>("write")(fd, data, static_cast<std::size_t>(allowed)));
}

}  // extern "C"
