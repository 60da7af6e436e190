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

#include "patch/patch_result.hpp"

namespace quarvel::app::verbs {
namespace {

namespace fs = std::filesystem;

std::string systemReason(const std::string& what, const std::string& path, int errnoValue) {
  return "cannot " + what + " " + path + ": " + std::strerror(errnoValue);
}

std::string existsReason(const std::string& path) {
  return path + " exists; add --force to replace it";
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

// Moves `from` onto `to` unless `to` exists; 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a hard link fails the same way on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

InputFile readInputFile(const std::string& path) {
  InputFile file;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    file.error = systemReason("read", path, ec ? ec.value() : ENOENT);
    return file;
  }
  if (fs::is_directory(status)) {
    file.error = "cannot read " + path + ": it is a folder";
    return file;
  }
  const auto size = fs::file_size(path, ec);
  if (!ec && size > rom::MaxPatchedFileBytes) {
    file.error =
        path + " is larger than " + std::to_string(rom::MaxPatchedFileBytes >> 20) + " MiB";
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.error = systemReason("read", path, errno);
    return file;
  }
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) file.error = systemReason("read", path, errno);
  return file;
}

std::string outputRefusal(const std::string& path, bool force) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return {};
  if (fs::is_directory(status)) return "cannot write " + path + ": it is a folder";
  return force ? std::string{} : existsReason(path);
}

std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            bool force, Durability durability) {
  if (std::string refusal = outputRefusal(path, force); !refusal.empty()) return refusal;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temporary = (folder / hidden).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return systemReason("write", path, errno);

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
  if (ok) {
    failure = force ? (::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno)
                    : renameNoReplace(temporary, path);
    ok = failure == 0;
  }
  if (ok) return {};
  ::unlink(temporary.c_str());
  return failure == EEXIST ? existsReason(path) : systemReason("write", path, failure);
}

}  // namespace quarvel::app::verbs
