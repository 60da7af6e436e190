// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/write_offsets.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "platform/files/file_io.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::app {
namespace {

constexpr int Refused = 1;
constexpr int MaxRowBytes = 255;
// The new offset.dw is written under a name of its own before it is renamed into place.
constexpr std::string_view TemporaryPattern = ".quarvel-XXXXXX";

// The whole of a regular file of at most MaxRomFileBytes, or the reason it cannot be had.
struct WholeFile {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

WholeFile readWholeFile(const std::string& name) {
  const platform::FileCheck check = platform::checkFile(name);
  switch (check.kind) {
    case platform::FileKind::Missing:
    case platform::FileKind::Unreachable:
      return {{}, "cannot read " + name};
    case platform::FileKind::NotRegular:
      return {{}, name + " is not a regular file"};
    default:
      break;
  }
  if (check.size > platform::MaxRomFileBytes) {
    return {{},
            name + " is larger than " + std::to_string(platform::MaxRomFileBytes >> 20) + " MiB"};
  }
  std::ifstream in(check.name, std::ios::binary);
  WholeFile file;
  if (in) {
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!in.is_open() || in.bad()) file.error = "cannot read " + name;
  return file;
}

rom::RomEdition editionOf(const std::vector<std::uint8_t>& rom) {
  const auto& dq = rom::EditionSignature[1];
  const bool isDq = rom.size() >= rom::SignatureOffset + dq.size() &&
                    std::equal(dq.begin(), dq.end(), rom.begin() + rom::SignatureOffset);
  return isDq ? rom::RomEdition::DragonQuest : rom::RomEdition::DragonWarrior;
}

int refuse(std::ostream& err, std::string_view why) {
  err << "quarvel: --write-offsets: " << why << "\n";
  return Refused;
}

// Writes `bytes` as `target` through a new file of a unique name renamed over it, so neither a
// half-written file nor a link planted under a fixed name is ever written through. An empty
// result, or why it failed.
std::string replaceFile(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  std::string temporary(TemporaryPattern);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return "cannot write a temporary file beside " + target + ": " + std::strerror(errno);
  // A new file gets the usual permissions, not the temporary file's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool written = ::fchmod(fd, 0666 & ~mask) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = written && ::fsync(fd) == 0;
  const int failure = errno;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int why = written ? errno : failure;
    ::unlink(temporary.c_str());
    return "cannot replace " + target + ": " + std::strerror(why);
  }
  return {};
}

}  // namespace

int writeOffsets(std::string_view romName, bool force, std::ostream& err) {
  const std::string name = platform::resolveFileName(romName);
  const WholeFile rom = readWholeFile(name);
  if (!rom.error.empty()) return refuse(err, rom.error);

  const rom::EditionLayout& layout = rom::layoutFor(editionOf(rom.bytes));
  const auto window = static_cast<std::size_t>(layout.overworldBlock);
  const auto table = static_cast<std::size_t>(layout.overworldRowPointers);
  if (rom.bytes.size() < table + rom::RowPointerBytes) {
    return refuse(err, name + " is too short to hold the row pointer table");
  }
  const std::span<const std::uint8_t> bytes(rom.bytes);
  const std::optional<rom::RowStarts> starts =
      rom::rowStartsFromPointers(bytes.subspan(table, rom::RowPointerBytes),
                                 bytes.subspan(window, table - window), layout.overworldBlock);
  if (!starts) return refuse(err, name + " has no valid row pointer table");

  std::vector<std::uint8_t> lengths;
  for (int r = 0; r < rom::OverworldRows; ++r) {
    const int length =
        (*starts)[static_cast<std::size_t>(r + 1)] - (*starts)[static_cast<std::size_t>(r)];
    if (length > MaxRowBytes) {
      return refuse(err, "row " + std::to_string(r) + " is longer than 255 bytes");
    }
    lengths.push_back(static_cast<std::uint8_t>(length));
  }

  const std::string target(rom::RowLengthFileName);
  if (platform::checkFile(target).kind != platform::FileKind::Missing) {
    const WholeFile present = readWholeFile(target);
    if (present.error.empty() && present.bytes == lengths) {
      std::cout << "quarvel: " << target << " already holds these row lengths\n";
      return 0;
    }
    if (platform::checkFile(target).kind == platform::FileKind::NotRegular) {
      return refuse(err, present.error);
    }
    if (!force) return refuse(err, target + " exists and differs (--force replaces it)");
  }
  if (const std::string failure = replaceFile(target, lengths); !failure.empty()) {
    return refuse(err, failure);
  }
  std::cout << "quarvel: wrote " << target << "\n";
  return 0;
}

}  // namespace quarvel::app
