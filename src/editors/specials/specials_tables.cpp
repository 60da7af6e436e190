// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_tables.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::specials {
namespace {

constexpr std::string_view LoadWhere = "loadSpecialsTables";
constexpr std::string_view SaveWhere = "saveSpecialsTables";

// The fields of a record in ROM byte order: byte k of a record is field k.
std::array<std::int16_t*, rom::TreasureRecordBytes> fieldsOf(app::ChestRecord& r) {
  return {&r.map, &r.x, &r.y, &r.contents};
}
std::array<std::int16_t*, rom::StairRecordBytes> fieldsOf(app::StairRecord& r) {
  return {&r.map, &r.x, &r.y};
}

template <typename Record>
constexpr std::size_t RecordBytes = decltype(fieldsOf(std::declval<Record&>()))().size();

// Only the bytes the file holds reach the table, so a short ROM leaves the other fields as
// they were.
template <typename Record, std::size_t Count>
void loadTable(app::SharedState& s, std::int32_t offset, std::array<Record, Count>& table) {
  constexpr std::size_t recordBytes = RecordBytes<Record>;
  std::array<std::uint8_t, Count * recordBytes> block{};
  platform::File rom = platform::openFile(s.platform, s.editor.romName, LoadWhere);
  const std::size_t read = platform::readBlock(s.platform, rom, offset, block, LoadWhere);
  rom.close();
  for (std::size_t k = 0; k < read && k < block.size(); ++k) {
    *fieldsOf(table[k / recordBytes])[k % recordBytes] = block[k];
  }
}

template <typename Record, std::size_t Count>
bool saveTable(app::SharedState& s, std::int32_t offset, std::array<Record, Count>& table) {
  constexpr std::size_t recordBytes = RecordBytes<Record>;
  std::array<std::uint8_t, Count * recordBytes> block{};
  for (std::size_t k = 0; k < block.size(); ++k) {
    block[k] = static_cast<std::uint8_t>(*fieldsOf(table[k / recordBytes])[k % recordBytes] & 0xFF);
  }
  platform::File rom = platform::openFile(s.platform, s.editor.romName, SaveWhere);
  return platform::writeBlock(s.platform, rom, offset, block, SaveWhere);
}

}  // namespace

void loadSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  loadTable(s, layout.treasureTable, s.TreasureTable);
  loadTable(s, layout.stairsDownTable, s.StairsDownTable);
  loadTable(s, layout.stairsUpTable, s.StairsUpTable);
  app::reloadHistory(s.journal[app::SpecialsHistory]);
}

bool saveSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  // Each table is written even when an earlier one failed, as each failure is reported.
  bool saved = saveTable(s, layout.treasureTable, s.TreasureTable);
  saved = saveTable(s, layout.stairsDownTable, s.StairsDownTable) && saved;
  saved = saveTable(s, layout.stairsUpTable, s.StairsUpTable) && saved;
  if (saved) app::markSaved(s.journal[app::SpecialsHistory]);
  return saved;
}

}  // namespace quarvel::specials
