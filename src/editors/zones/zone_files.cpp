// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/zones/zone_files.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files/file_io.hpp"
#include "ui/error_report.hpp"

namespace quarvel::editors {
namespace {

// The bytes at `offset`, or nothing when this edition's places are unknown or the file ends
// before them.
template <std::size_t Bytes>
std::optional<std::array<std::uint8_t, Bytes>> readAt(platform::Platform& p, ui::Session& s,
                                                      std::int64_t offset, std::string_view where) {
  // Checked before the file is opened: the offsets mean nothing for an edition whose places are
  // unknown.
  if (!rom::enemyZonesKnown(s.edition)) return std::nullopt;
  const platform::FileResult<platform::File> file = platform::openFile(s.romName, where);
  ui::reportError(p, file.error);
  std::array<std::uint8_t, Bytes> bytes{};
  const platform::FileResult<std::size_t> read =
      platform::readBlock(s.files, file.value, offset, bytes, where);
  ui::reportError(p, read.error);
  // A partial read counts as nothing, so callers never get an array padded with zeros.
  if (read.value != Bytes) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<rom::ZoneGrid> readZoneGrid(platform::Platform& p, ui::Session& s) {
  return readAt<rom::ZoneGridBytes>(p, s, rom::ZoneGridOffset, "readZoneGrid");
}

std::optional<rom::EnemyGroup> readEnemyGroup(platform::Platform& p, ui::Session& s, int row) {
  // Rows run from 0 to EnemyGroupRows - 1; one outside would turn into an offset beyond the table.
  if (row < 0 || row >= rom::EnemyGroupRows) return std::nullopt;
  return readAt<rom::EnemiesPerGroup>(p, s, rom::enemyGroupOffset(row), "readEnemyGroup");
}

std::optional<int> readGroupRow(platform::Platform& p, ui::Session& s, int map) {
  const std::optional<std::int32_t> offset = rom::groupRowOffsetOf(map);
  if (!offset) return std::nullopt;
  const auto byte = readAt<1>(p, s, *offset, "readGroupRow");
  if (!byte) return std::nullopt;
  // The byte is passed on unchecked; readEnemyGroup does the range check when the row is opened.
  return (*byte)[0];
}

bool writeZoneGrid(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& before,
                   const rom::ZoneGrid& after) {
  std::vector<platform::ByteWrite> writes;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Neighbouring changes are not joined: if bytes 3 and 4 differ, two one-byte writes go out, at
    // ZoneGridOffset + 3 and + 4. The spans point into after, which must live until writeRanges
    // returns.
    if (before[i] != after[i]) {
      writes.push_back({rom::ZoneGridOffset + static_cast<std::int64_t>(i),
                        std::span<const std::uint8_t>(after).subspan(i, 1)});
    }
  }
  // Nothing to write counts as success, and the file is not touched.
  if (writes.empty()) return true;
  return !ui::reportError(p, platform::writeRanges(s.files, s.romName, writes, "writeZoneGrid"));
}

// The row is not checked here; it must be one that readEnemyGroup accepted. The whole group is
// written, unchanged bytes included.
bool writeEnemyGroup(platform::Platform& p, ui::Session& s, int row, const rom::EnemyGroup& group) {
  const platform::ByteWrite write{rom::enemyGroupOffset(row), group};
  return !ui::reportError(
      p, platform::writeRanges(s.files, s.romName, {&write, 1}, "writeEnemyGroup"));
}

}  // namespace quarvel::editors
