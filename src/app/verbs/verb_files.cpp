// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/verb_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "patch/patch_result.hpp"
#include "platform/files/file_io.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

// Links followed from an output's name before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

std::string systemReason(const std::string& what, const std::string& path, int errnoValue) {
  return "cannot " + what + " " + path + ": " + std::strerror(errnoValue);
}

std::string existsReason(const std::string& path) {
  return path + " exists; add --force to replace it";
}

std::string tooLargeReason(const std::string& path) {
  return path + " is larger than " + std::to_string(MaxInputFileBytes >> 20) + " MiB";
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The name an output is finally written under: a symbolic link is followed to the file it names
// (which may not exist yet), so the link itself stays.
std::string finalName(const std::string& path) {
  fs::path name(path);
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(name, ec))) break;
    const fs::path target = fs::read_symlink(name, ec);
    if (ec) break;
    name = target.is_absolute() ? target : name.parent_path() / target;
  }
  return name.string();
}

std::string folderOf(const std::string& path) {
  const fs::path name(path);
  return name.has_parent_path() ? name.parent_path().string() : std::string(".");
}

std::string hiddenName(const std::string& path, const std::string& tag) {
  std::string hidden = ".";
  hidden += fs::path(path).filename().string();
  hidden += tag;
  hidden += ".XXXXXX";
  return (fs::path(folderOf(path)) / hidden).string();
}

// `bytes` in a new temporary file beside `path`; its name, or the reason it could not be made.
struct Temporary {
  std::string name;
  std::string error;
};
Temporary writeTemporary(const std::string& path, std::span<const std::uint8_t> bytes,
                         Durability durability) {
  Temporary temporary{hiddenName(path, ""), {}};
  const int fd = ::mkstemp(temporary.name.data());
  if (fd < 0) return {{}, systemReason("write", path, errno)};
  // mkstemp gives 0600; the output gets what a newly created file would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) &&
            (durability == Durability::Unsynced || ::fsync(fd) == 0);
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok) return temporary;
  ::unlink(temporary.name.c_str());
  return {{}, systemReason("write", path, failure)};
}

// Puts a finished temporary file in place; 0 or an errno value.
int moveIntoPlace(const std::string& temporary, const std::string& target, bool force) {
  if (!force) return platform::renameNoReplace(temporary, target);
  return ::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// A second name for an existing file (a hard link, or a copy where links are not had), so it
// can be put back if a later step fails.
std::optional<std::string> keepOld(const std::string& target) {
  std::string kept = hiddenName(target, ".old");
  const int fd = ::mkstemp(kept.data());
  if (fd < 0) return std::nullopt;
  ::close(fd);
  // link() never replaces a name, so the reserved one is given up just before.
  ::unlink(kept.c_str());
  if (::link(target.c_str(), kept.c_str()) == 0) return kept;
  std::error_code ec;
  if (fs::copy_file(target, kept, fs::copy_options::overwrite_existing, ec)) return kept;
  ::unlink(kept.c_str());
  return std::nullopt;
}

}  // namespace

InputFile readInputFile(const std::string& path) {
  InputFile file;
  // Checked before opening, so a device or FIFO is never opened, let alone read.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    file.error = systemReason("read", path, errno);
    return file;
  }
  if (S_ISDIR(st.st_mode)) {
    file.error = "cannot read " + path + ": it is a folder";
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.error = "cannot read " + path + ": it is not a regular file";
    return file;
  }
  if (static_cast<std::uint64_t>(st.st_size) > MaxInputFileBytes) {
    file.error = tooLargeReason(path);
    return file;
  }
  // Non-blocking, and checked again once open: the name may have changed in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    file.error = systemReason("read", path, errno);
    return file;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    file.error = "cannot read " + path + ": it is not a regular file";
    return file;
  }
  // One byte more than the limit is room enough to see a file that grew past it.
  file.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == file.bytes.size()) {
      if (file.bytes.size() > MaxInputFileBytes) break;
      file.bytes.resize(std::min(file.bytes.size() * 2, MaxInputFileBytes + 1));
    }
    const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = systemReason("read", path, errno);
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (file.error.empty() && got > MaxInputFileBytes) file.error = tooLargeReason(path);
  file.bytes.resize(file.error.empty() ? got : 0);
  return file;
}

std::string outputRefusal(const std::string& path, bool force) {
  const std::string target = finalName(path);
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  if (ec || !fs::exists(status)) return {};
  if (fs::is_directory(status)) return "cannot write " + path + ": it is a folder";
  if (!fs::is_regular_file(status)) return "cannot write " + path + ": it is not a regular file";
  return force ? std::string{} : existsReason(path);
}

std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            bool force, Durability durability) {
  const OutputFile file{path, {bytes.begin(), bytes.end()}};
  return writeOutputFiles({&file, 1}, force, durability);
}

std::string writeOutputFiles(std::span<const OutputFile> files, bool force, Durability durability) {
  std::vector<std::string> targets;
  for (const OutputFile& file : files) {
    if (std::string refusal = outputRefusal(file.path, force); !refusal.empty()) return refusal;
    targets.push_back(finalName(file.path));
  }
  std::vector<std::string> temporaries;
  auto removeTemporaries = [&](std::size_t from) {
    for (std::size_t k = from; k < temporaries.size(); ++k) ::unlink(temporaries[k].c_str());
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    Temporary written = writeTemporary(targets[k], files[k].bytes, durability);
    if (!written.error.empty()) {
      removeTemporaries(0);
      return written.error;
    }
    temporaries.push_back(std::move(written.name));
  }

  // Each file replaced keeps a second name until all are in place, so a failed rename can put
  // every earlier one back.
  struct Placed {
    std::string target;
    std::optional<std::string> old;
  };
  std::vector<Placed> placed;
  auto undo = [&] {
    for (const Placed& p : placed) {
      if (p.old) {
        ::rename(p.old->c_str(), p.target.c_str());
      } else {
        ::unlink(p.target.c_str());
      }
    }
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::optional<std::string> old;
    struct stat st {};
    if (force && files.size() > 1 && ::lstat(targets[k].c_str(), &st) == 0) {
      old = keepOld(targets[k]);
      if (!old) {
        const int failure = errno;
        undo();
        removeTemporaries(k);
        return systemReason("write", files[k].path, failure);
      }
    }
    if (const int failure = moveIntoPlace(temporaries[k], targets[k], force); failure != 0) {
      if (old) ::unlink(old->c_str());
      undo();
      removeTemporaries(k);
      return failure == EEXIST ? existsReason(files[k].path)
                               : systemReason("write", files[k].path, failure);
    }
    placed.push_back({targets[k], std::move(old)});
  }
  for (const Placed& p : placed) {
    if (p.old) ::unlink(p.old->c_str());
  }
  return {};
}

}  // namespace quarvel::app
