// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_records.hpp"

namespace quarvel::specials {
namespace {

constexpr std::string_view LoadWhere = "loadSpecialsTables";
constexpr std::string_view SaveWhere = "saveSpecialsTables";

// Only the bytes the file holds reach the table, so a short ROM leaves the other fields as
// they were.
template <std::size_t Bytes, typename Table>
void loadTable(app::SharedState& s, std::int32_t offset, Table& table) {
  std::array<std::uint8_t, Bytes> block{};
  platform::File rom = platform::openFile(s.platform, s.editor.romName, LoadWhere);
  const std::size_t read = platform::readBlock(s.platform, rom, offset, block, LoadWhere);
  rom.close();
  rom::decodeSpecialsTable(std::span<const std::uint8_t>(block).first(std::min(read, Bytes)),
                           table);
}

template <typename Table>
bool saveTable(app::SharedState& s, std::int32_t offset, const Table& table) {
  const auto block = rom::encodeSpecialsTable(table);
  platform::File rom = platform::openFile(s.platform, s.editor.romName, SaveWhere);
  return platform::writeBlock(s.platform, rom, offset, block, SaveWhere);
}

}  // namespace

void loadSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  loadTable<rom::TreasureTableBytes>(s, layout.treasureTable, s.TreasureTable);
  loadTable<rom::StairsTableBytes>(s, layout.stairsDownTable, s.StairsDownTable);
  loadTable<rom::StairsTableBytes>(s, layout.stairsUpTable, s.StairsUpTable);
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
