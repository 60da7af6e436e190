// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/write_offsets.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "document/overworld_files.hpp"
#include "platform/files.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::app {
namespace {

constexpr int Refused = 1;
constexpr int MaxRowBytes = 255;

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

RomEdition editionOf(const std::vector<std::uint8_t>& rom) {
  const auto& dq = rom::EditionSignature[1];
  const bool isDq = rom.size() >= rom::SignatureOffset + dq.size() &&
                    std::equal(dq.begin(), dq.end(), rom.begin() + rom::SignatureOffset);
  return isDq ? RomEdition::DragonQuest : RomEdition::DragonWarrior;
}

int refuse(std::ostream& err, std::string_view why) {
  err << "quarvel: --write-offsets: " << why << "\n";
  return Refused;
}

}  // namespace

int writeOffsets(std::string_view romName, bool force, std::ostream& err) {
  const std::string name = platform::resolveFileName(romName);
  const std::optional<std::vector<std::uint8_t>> rom = readWholeFile(name);
  if (!rom) return refuse(err, "cannot read " + name);

  const rom::EditionLayout& layout = rom::layoutFor(editionOf(*rom));
  const auto window = static_cast<std::size_t>(layout.overworldBlock);
  const auto table = static_cast<std::size_t>(layout.overworldRowPointers);
  if (rom->size() < table + overworld::RowPointerBytes) {
    return refuse(err, name + " is too short to hold the row pointer table");
  }
  const std::span<const std::uint8_t> bytes(*rom);
  const std::optional<overworld::RowStarts> starts = overworld::rowStartsFromPointers(
      bytes.subspan(table, overworld::RowPointerBytes), bytes.subspan(window, table - window),
      layout.overworldBlock);
  if (!starts) return refuse(err, name + " has no valid row pointer table");

  std::vector<std::uint8_t> lengths;
  for (int r = 0; r < overworld::OverworldRows; ++r) {
    const int length =
        (*starts)[static_cast<std::size_t>(r + 1)] - (*starts)[static_cast<std::size_t>(r)];
    if (length > MaxRowBytes) {
      return refuse(err, "row " + std::to_string(r) + " is longer than 255 bytes");
    }
    lengths.push_back(static_cast<std::uint8_t>(length));
  }

  const std::string target(overworld::RowLengthFileName);
  if (std::filesystem::exists(target)) {
    const std::optional<std::vector<std::uint8_t>> present = readWholeFile(target);
    if (present && *present == lengths) {
      std::cout << "quarvel: " << target << " already holds these row lengths\n";
      return 0;
    }
    if (!force) return refuse(err, target + " exists and differs (--force replaces it)");
  }

  // Written whole beside it and renamed over it, so no half-written offset.dw is ever left.
  const std::string fresh = target + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(lengths.data()),
              static_cast<std::streamsize>(lengths.size()));
    if (!out.flush()) {
      std::filesystem::remove(fresh);
      return refuse(err, "cannot write " + fresh);
    }
  }
  std::error_code failure;
  std::filesystem::rename(fresh, target, failure);
  if (failure) {
    std::filesystem::remove(fresh, failure);
    return refuse(err, "cannot replace " + target);
  }
  std::cout << "quarvel: wrote " << target << "\n";
  return 0;
}

}  // namespace quarvel::app
