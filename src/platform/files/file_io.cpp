// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/files/file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "platform/files/error_numbers.hpp"
#include "platform/files/rom_backup.hpp"

namespace quarvel::platform {
namespace {

constexpr std::size_t CopyChunkBytes = 1 << 16;
// Names of the temporary files saves and copies write before renaming them.
constexpr std::string_view TemporaryPrefix = ".quarvel-";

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

bool readAll(int fd, std::int64_t offset, std::uint8_t* data, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n =
        ::pread(fd, data + got, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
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
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary files last changed longer ago than this, and locked by nobody, were left by a run
// that was killed: they are removed.
constexpr std::time_t StaleAfterSeconds = 60;
// A save that did not keep the file's owner and group: written in place instead.
constexpr int OwnerNotKept = -1;

// A temporary file in `folder`, named short so that a long target name never makes it too long,
// and locked while it is open so that no other run takes it for one left behind.
int makeTemporaryFile(const std::string& folder, std::string& tempName) {
  std::string pattern = folder + "/" + std::string(TemporaryPrefix) + "XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) {
    tempName = pattern;
    (void)::flock(fd, LOCK_EX | LOCK_NB);
  }
  return fd;
}

// The path a symbolic link finally leads to, so a save replaces its target and keeps the link.
std::optional<std::string> followLinks(const std::string& path, int& errnoValue) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    errnoValue = errno;
    return std::nullopt;
  }
  return std::string(real.get());
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // A folder that cannot be synced still holds the renamed file; the data itself was synced.
  (void)::fsync(fd);
  ::close(fd);
}

// Opens `target` for writing with an exclusive lock on the file that is still under that name:
// another save may have renamed a new file over it while this one waited.
int openLocked(const std::string& target, int& errnoValue) {
  for (;;) {
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      errnoValue = errno;
      return -1;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat held {};
    struct stat named {};
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      errnoValue = errno;
      ::close(fd);
      return -1;
    }
    if (::stat(target.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      return fd;
    }
    ::close(fd);
  }
}

// Writes `contents` as the new `target` through a synced temporary file in its folder; returns
// the errno value of a failure, with the target as it was and no temporary file left.
int replaceContents(const std::string& target, const struct stat& old,
                    const std::vector<std::uint8_t>& contents) {
  const std::string folder = parentOf(target);
  std::string tempName;
  int out = makeTemporaryFile(folder, tempName);
  if (out < 0) return errno;
  auto fail = [&](int err) {
    ::close(out);
    ::unlink(tempName.c_str());
    return err;
  };
  // Owner and group first: changing them may clear the set-ID bits that fchmod then sets. Where
  // they cannot be kept, the caller writes in place instead.
  struct stat made {};
  (void)::fchown(out, old.st_uid, old.st_gid);
  if (::fstat(out, &made) != 0) return fail(errno);
  if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) return fail(OwnerNotKept);
  if (::fchmod(out, old.st_mode & 07777) != 0) return fail(errno);
  if (!writeAll(out, 0, contents.data(), contents.size())) return fail(errno);
  if (::fsync(out) != 0) return fail(errno);
  if (::close(out) != 0) {
    int err = errno;
    ::unlink(tempName.c_str());
    return err;
  }
  if (::rename(tempName.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tempName.c_str());
    return err;
  }
  syncFolder(folder);
  return 0;
}

// Whether a new file renamed over `target` could be the same file to everyone who uses it: one
// name only (a rename would split hard links), a folder this run may write, and an owner this run
// can give the new file.
bool canReplaceByRename(const std::string& target, const struct stat& old) {
  return old.st_nlink == 1 &&
         ::faccessat(AT_FDCWD, parentOf(target).c_str(), W_OK, AT_EACCESS) == 0 &&
         (::geteuid() == 0 || ::geteuid() == old.st_uid);
}

// Puts the writes into the locked file itself, in order, and syncs it; 0 or the errno value.
int writeInPlace(int fd, std::span<const ByteWrite> writes) {
  for (const ByteWrite& w : writes) {
    if (!writeAll(fd, w.offset, w.bytes.data(), w.bytes.size())) return errno;
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

File::File(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

File::~File() {
  close();
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string resolveFileName(std::string_view name) {
  std::string exact(name);
  struct stat st {};
  if (exact.empty() || ::lstat(exact.c_str(), &st) == 0) return exact;
  std::string dir = parentOf(name);
  std::size_t slash = name.rfind('/');
  std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return exact;
  std::string match;
  while (dirent* entry = ::readdir(handle)) {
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

FileCheck checkFile(std::string_view name) {
  std::string path = resolveFileName(name);
  struct stat st {};
  if (path.empty()) return {FileKind::Missing, path, ENOENT};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    struct stat link {};
    // A symbolic link that leads nowhere is there, but cannot be used.
    if (err == ENOENT && ::lstat(path.c_str(), &link) != 0 && isDirectory(parentOf(path))) {
      return {FileKind::Missing, path, err};
    }
    return {FileKind::Unreachable, path, err};
  }
  if (!S_ISREG(st.st_mode)) return {FileKind::NotRegular, path, 0};
  return {st.st_size == 0 ? FileKind::Empty : FileKind::Regular, path, 0,
          static_cast<std::int64_t>(st.st_size)};
}

std::optional<File> tryOpenFile(std::string_view name, int& errnoValue) {
  std::string path = resolveFileName(name);
  errnoValue = 0;
  if (path.empty()) {
    errnoValue = ENOENT;
    return std::nullopt;
  }
  // Non-blocking, so a FIFO without a writer cannot hang the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    errnoValue = errno;
    return std::nullopt;
  }
  return File(fd, path);
}

FileResult<File> openFile(std::string_view name, std::string_view where) {
  int err = 0;
  if (auto file = tryOpenFile(name, err)) return {std::move(*file), std::nullopt};
  return {File(), FileError{errorNumberFor(err, name), std::string(where)}};
}

FileResult<std::int64_t> fileLength(const File& file, std::string_view where) {
  if (!file.isOpen()) return {};
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) {
    return {0, FileError{errorNumberFor(errno, file.name()), std::string(where)}};
  }
  return {static_cast<std::int64_t>(st.st_size), std::nullopt};
}

FileResult<std::size_t> readBlock(const FileAccess& access, const File& file, std::int64_t offset,
                                  std::span<std::uint8_t> buffer, std::string_view where) {
  if (!file.isOpen() || offset < 0) return {};
  std::size_t got = 0;
  if (!readAll(file.fd(), offset, buffer.data(), buffer.size(), got)) {
    return {got, FileError{errorNumberFor(errno, file.name()), std::string(where)}};
  }
  if (access.afterRead) access.afterRead(file.name(), offset, buffer.size());
  return {got, std::nullopt};
}

std::optional<int> applyWrites(std::vector<std::uint8_t>& contents,
                               std::span<const ByteWrite> writes) {
  for (const ByteWrite& w : writes) {
    if (w.offset < 0 || w.offset > static_cast<std::int64_t>(contents.size())) {
      return error::BadFileMode;
    }
    const auto at = static_cast<std::size_t>(w.offset);
    if (at + w.bytes.size() > contents.size()) contents.resize(at + w.bytes.size());
    std::copy(w.bytes.begin(), w.bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return std::nullopt;
}

std::optional<FileError> writeRanges(FileAccess& access, std::string_view name,
                                     std::span<const ByteWrite> writes, std::string_view where) {
  std::optional<int> refused;
  const FileResult<SaveResult> result = mergeIntoFile(
      access, name,
      [&](std::vector<std::uint8_t>& contents) {
        refused = applyWrites(contents, writes);
        return refused ? MergeVerdict::Refuse : MergeVerdict::Write;
      },
      writes, where);
  if (refused) return FileError{*refused, std::string(where)};
  return result.error;
}

FileResult<SaveResult> mergeIntoFile(FileAccess& access, std::string_view name,
                                     const ContentsMerge& merge, std::span<const ByteWrite> written,
                                     std::string_view where) {
  const std::string path = resolveFileName(name);
  int err = 0;
  auto fail = [&](int number) {
    return FileResult<SaveResult>{SaveResult::Failed, FileError{number, std::string(where)}};
  };
  const std::optional<std::string> target = followLinks(path, err);
  if (!target) return fail(errorNumberFor(err, path));
  const int fd = openLocked(*target, err);
  if (fd < 0) return fail(errorNumberFor(err, *target));
  // Closing the descriptor, after the rename, lets the next writer in.
  File locked(fd, *target);
  struct stat old {};
  if (::fstat(fd, &old) != 0) return fail(errorNumberFor(errno, *target));
  if (!S_ISREG(old.st_mode)) return fail(error::BadFileMode);
  // A file past the limit was not opened as a ROM: never read it whole.
  if (old.st_size > MaxRomFileBytes) return fail(error::BadFileMode);
  removeStaleTemporaryFiles(parentOf(*target));
  if (auto failed = backUpBeforeFirstWrite(access, locked, where)) {
    return {SaveResult::Failed, std::move(failed)};
  }

  std::vector<std::uint8_t> contents(static_cast<std::size_t>(old.st_size));
  std::size_t got = 0;
  if (!readAll(fd, 0, contents.data(), contents.size(), got)) {
    return fail(errorNumberFor(errno, *target));
  }
  contents.resize(got);
  if (merge(contents) == MergeVerdict::Refuse) return {SaveResult::Refused, std::nullopt};
  int failure = OwnerNotKept;
  if (canReplaceByRename(*target, old)) failure = replaceContents(*target, old, contents);
  if (failure == OwnerNotKept) {
    // In place, the ranges the save may change are written with the merged bytes.
    std::vector<ByteWrite> inPlace;
    for (const ByteWrite& w : written) {
      const auto at = static_cast<std::size_t>(w.offset);
      if (w.offset < 0 || at > contents.size()) continue;
      const std::size_t count = std::min(w.bytes.size(), contents.size() - at);
      inPlace.push_back({w.offset, std::span<const std::uint8_t>(contents).subspan(at, count)});
    }
    failure = writeInPlace(fd, inPlace);
  }
  if (failure != 0) return fail(errorNumberFor(failure, *target));
  locked.close();
  if (access.afterWrite) {
    for (const ByteWrite& w : written) access.afterWrite(path, w.offset, w.bytes.size());
  }
  return {SaveResult::Saved, std::nullopt};
}

void removeStaleTemporaryFiles(std::string_view folder) {
  const std::string path(folder.empty() ? "." : folder);
  const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* handle = ::fdopendir(dirFd);
  if (handle == nullptr) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(handle)) {
    if (std::string_view(entry->d_name).starts_with(TemporaryPrefix))
      names.emplace_back(entry->d_name);
  }
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Held locked, the file belongs to a save or copy under way; it goes only while this holds it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < now - StaleAfterSeconds &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat named {};
      if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_ino == st.st_ino && named.st_dev == st.st_dev) {
        ::unlinkat(dirFd, name.c_str(), 0);
      }
    }
    ::close(fd);
  }
  ::closedir(handle);
}

bool fileExists(std::string_view name) {
  struct stat st {};
  return ::stat(resolveFileName(name).c_str(), &st) == 0;
}

std::optional<int> copyFileVerified(std::string_view source, std::string_view target) {
  std::string from = resolveFileName(source);
  std::string to(target);
  std::string partial;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errorNumberFor(errno, from);
  int out = makeTemporaryFile(parentOf(to), partial);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return errorNumberFor(err, to);
  }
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
  // A copy is a new file: it gets the usual permissions, not the temporary file's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(partial.c_str(), 0666 & ~mask) != 0 || ::rename(partial.c_str(), to.c_str()) != 0) {
    int err = errno;
    ::unlink(partial.c_str());
    return errorNumberFor(err, to);
  }
  return std::nullopt;
}

int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails the same way on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace quarvel::platform
