// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/rom_backup.hpp"
#include "platform/runtime_error.hpp"

namespace quarvel::platform {
namespace {

// Opens, reads, writes, deletes and copies files through POSIX calls, turning an errno into a
// run-time error number. Names go through resolveFileName first, except a copy's target, which is
// used as given. Block reads and writes name their offset, so no file position is shared between
// calls; the state that carries over is the File itself, above all whether its open created it. A
// write runs in a fixed order: checks, backup, saving the old bytes, then the new block, with the
// old bytes put back on failure.
constexpr std::size_t CopyChunkBytes = 1 << 16;

// Works on the text alone: "maps/a.rom" gives "maps", "/a.rom" gives "/", and a bare "a.rom" gives
// ".", so the result can be passed to opendir or stat as it is.
std::string parentOf(std::string_view name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(name.substr(0, slash));
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reaching the end of the file is success with got below size, so callers must look at got. On
// false, errno still holds the cause and got counts what arrived before it.
bool readAll(int fd, std::int64_t offset, std::uint8_t* data, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n =
        ::pread(fd, data + got, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
      // A signal interrupted the call before any byte moved, so the same range is simply tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeAll(int fd, std::int64_t offset, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done,
                         static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write that makes no progress sets no errno. Giving it one ends the loop and lets callers
      // report a full disk instead of a stale value.
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file its own open had to create was missing. While it is still empty, reading or writing it
// reports "File not found" and removes it again, so a ROM that went away is never made anew as a
// file holding nothing but one saved block.
bool reportIfMissing(Platform& platform, File& file, std::string_view where) {
  if (!file.created()) return false;
  struct stat st {};
  // Once something has given the file content, it is treated as an ordinary file and kept.
  if (::fstat(file.fd(), &st) != 0 || st.st_size != 0) return false;
  ::unlink(file.name().c_str());
  // With the descriptor gone, later reads and writes stop at their isOpen check, so the missing
  // file is reported once and not for each block.
  file.close();
  raiseRuntimeError(platform, error::FileNotFound, where);
  return true;
}

// Puts back the bytes a failed write may have overwritten and the file's old length.
void restoreBlock(int fd, std::int64_t offset, const std::vector<std::uint8_t>& old,
                  std::int64_t oldLength, std::size_t blockBytes) {
  // For a 20-byte block at offset 90 of a 100-byte file, old holds 10 bytes: they are rewritten
  // here, and the truncation below cuts the file back to 100. A block ending within the old length
  // needs no truncation.
  writeAll(fd, offset, old.data(), old.size());
  if (offset + static_cast<std::int64_t>(blockBytes) > oldLength &&
      ::ftruncate(fd, static_cast<off_t>(oldLength)) != 0) {
    // Nothing more can be done: the caller reports the write's failure.
  }
}

}  // namespace

File::File(int fd, std::string name, bool writable, bool created)
    : fd_(fd), name_(std::move(name)), writable_(writable), created_(created) {}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      writable_(other.writable_),
      created_(other.created_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    writable_ = other.writable_;
    created_ = other.created_;
  }
  return *this;
}

File::~File() {
  close();
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 makes a second close harmless, which matters because the destructor also runs
  // after an explicit close.
  fd_ = -1;
}

std::string resolveFileName(std::string_view name) {
  std::string exact(name);
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as an exact match and
  // no other spelling is searched for.
  if (exact.empty() || ::lstat(exact.c_str(), &st) == 0) return exact;
  std::string dir = parentOf(name);
  std::size_t slash = name.rfind('/');
  std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return exact;
  std::string match;
  while (dirent* entry = ::readdir(handle)) {
    // The first match in directory order wins, so with both "A.rom" and "a.ROM" present, asking
    // for "a.rom" may give either. The folder part keeps the case it was given.
    if (::strcasecmp(entry->d_name, base.c_str()) == 0) {
      match = entry->d_name;
      break;
    }
  }
  ::closedir(handle);
  if (match.empty()) return exact;
  return slash == std::string_view::npos ? match : std::string(name.substr(0, slash + 1)) + match;
}

int errorNumberFor(int errnoValue, std::string_view name) {
  switch (errnoValue) {
    case ENOENT:
      // ENOENT does not say which part of the name is absent. For "maps/a.rom" the result is 53
      // when maps is a folder and 76 when it is not.
      return isDirectory(parentOf(name)) ? error::FileNotFound : error::PathNotFound;
    case ENOTDIR:
      return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return error::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::DiskFull;
    case EIO:
      return error::DeviceIoError;
    case EISDIR:
      return error::PathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return error::BadFileName;
    case ENXIO:
    case ENODEV:
      return error::DeviceUnavailable;
    case EBADF:
      return error::BadFileNameOrNumber;
    default:
      return error::PathFileAccessError;
  }
}

std::optional<File> tryOpenFile(std::string_view name, int& errnoValue) {
  std::string path = resolveFileName(name);
  errnoValue = 0;
  if (path.empty()) {
    errnoValue = ENOENT;
    return std::nullopt;
  }
  // Opening without O_CREAT first shows whether the name existed. O_EXCL below then makes created
  // true only when this call really made the file, which reportIfMissing relies on before it
  // deletes anything.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  bool created = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
  }
  if (fd >= 0) return File(fd, path, true, created);
  // Kept because the read-only attempt may overwrite errno; if that fails too, the caller gets the
  // reason the read-write open was refused.
  int first = errno;
  if (first == EACCES || first == EPERM || first == EROFS || first == ETXTBSY) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return File(fd, path, false);
  }
  errnoValue = first;
  return std::nullopt;
}

File openFile(Platform& platform, std::string_view name, std::string_view where) {
  int err = 0;
  if (auto file = tryOpenFile(name, err)) return std::move(*file);
  raiseRuntimeError(platform, errorNumberFor(err, name), where);
  return File();
}

std::int64_t fileLength(Platform& platform, File& file, std::string_view where) {
  if (!file.isOpen()) return 0;
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) {
    raiseRuntimeError(platform, errorNumberFor(errno, file.name()), where);
    return 0;
  }
  return static_cast<std::int64_t>(st.st_size);
}

std::size_t readBlock(Platform& platform, File& file, std::int64_t offset,
                      std::span<std::uint8_t> buffer, std::string_view where) {
  if (!file.isOpen() || offset < 0 || reportIfMissing(platform, file, where)) return 0;
  std::size_t got = 0;
  if (!readAll(file.fd(), offset, buffer.data(), buffer.size(), got)) {
    raiseRuntimeError(platform, errorNumberFor(errno, file.name()), where);
  } else if (platform.afterRead) {
    // The hook receives the size asked for, even when the end of the file made the read shorter.
    platform.afterRead(file.name(), offset, buffer.size());
  }
  return got;
}

bool writeBlock(Platform& platform, File& file, std::int64_t offset,
                std::span<const std::uint8_t> block, std::string_view where) {
  if (!file.isOpen() || offset < 0 || reportIfMissing(platform, file, where)) return false;
  if (!file.writable()) {
    raiseRuntimeError(platform, error::PermissionDenied, where);
    return false;
  }
  // Must come before anything below changes the file; without a backup the block is not written.
  if (!backUpBeforeFirstWrite(platform, file, where)) return false;
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) {
    raiseRuntimeError(platform, errorNumberFor(errno, file.name()), where);
    return false;
  }
  const std::int64_t length = static_cast<std::int64_t>(st.st_size);
  // A block starting past the end would leave a gap of bytes nobody wrote; one that starts inside
  // or right at the end may make the file longer.
  if (offset > length) {
    raiseRuntimeError(platform, error::BadFileMode, where);
    return false;
  }
  // The bytes the block replaces, so a write that fails part-way leaves the old block whole.
  std::vector<std::uint8_t> old(block.size());
  std::size_t had = 0;
  if (!readAll(file.fd(), offset, old.data(), old.size(), had)) {
    raiseRuntimeError(platform, errorNumberFor(errno, file.name()), where);
    return false;
  }
  // Only bytes that existed are kept. A block appended right at the end leaves old empty, and
  // undoing it is truncation alone.
  old.resize(had);
  if (!writeAll(file.fd(), offset, block.data(), block.size())) {
    // Saved first, since the system calls in restoreBlock can change errno.
    const int failure = errno;
    restoreBlock(file.fd(), offset, old, length, block.size());
    raiseRuntimeError(platform, errorNumberFor(failure, file.name()), where);
    return false;
  }
  if (platform.afterWrite) platform.afterWrite(file.name(), offset, block.size());
  return true;
}

bool fileExists(std::string_view name) {
  struct stat st {};
  // stat follows links, so a link to nothing counts as absent here, while a folder counts as
  // existing.
  return ::stat(resolveFileName(name).c_str(), &st) == 0;
}

void deleteFile(Platform& platform, std::string_view name, std::string_view where) {
  std::string path = resolveFileName(name);
  // A file that is already gone is the wanted outcome, so ENOENT is not reported.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    raiseRuntimeError(platform, errorNumberFor(errno, path), where);
  }
}

std::optional<int> copyFileVerified(std::string_view source, std::string_view target) {
  std::string from = resolveFileName(source);
  std::string to(target);
  // The copy grows under this name beside the target, in the same folder, so the final rename
  // replaces the target in one step and a failure before it leaves an existing target untouched.
  std::string partial = to + ".partial";
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errorNumberFor(errno, from);
  int out = ::open(partial.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return errorNumberFor(err, to);
  }
  // Usable only while both descriptors are open. The steps after they are closed clean up by hand,
  // as calling this would close them twice.
  auto fail = [&](int err, const std::string& name) -> std::optional<int> {
    ::close(in);
    ::close(out);
    ::unlink(partial.c_str());
    return errorNumberFor(err, name);
  };
  std::vector<std::uint8_t> chunk(CopyChunkBytes);
  std::vector<std::uint8_t> back(CopyChunkBytes);
  std::int64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    // A 150000-byte source arrives as 65536, 65536 and 18928 bytes; the next read gives 0 and ends
    // the loop.
    if (!readAll(in, offset, chunk.data(), chunk.size(), got)) return fail(errno, from);
    if (got == 0) break;
    if (!writeAll(out, offset, chunk.data(), got)) return fail(errno, to);
    offset += static_cast<std::int64_t>(got);
  }
  if (::fsync(out) != 0) return fail(errno, to);
  // Read both back and compare, so a copy that reached the disk wrong is never used.
  for (std::int64_t at = 0; at < offset;) {
    std::size_t a = 0;
    std::size_t b = 0;
    if (!readAll(in, at, chunk.data(), chunk.size(), a)) return fail(errno, from);
    if (!readAll(out, at, back.data(), back.size(), b)) return fail(errno, to);
    // Differing counts mean the source changed length during the copy or the copy is short, so
    // both are treated as a failed copy.
    if (a != b ||
        !std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(a), back.begin())) {
      return fail(EIO, to);
    }
    if (a == 0) break;
    at += static_cast<std::int64_t>(a);
  }
  ::close(in);
  if (::close(out) != 0) {
    int err = errno;
    ::unlink(partial.c_str());
    return errorNumberFor(err, to);
  }
  if (::rename(partial.c_str(), to.c_str()) != 0) {
    int err = errno;
    ::unlink(partial.c_str());
    return errorNumberFor(err, to);
  }
  return std::nullopt;
}

}  // namespace quarvel::platform
