// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/journal_steps.hpp"

#include <array>

#include "rom/chest_pictures.hpp"

namespace quarvel::document {
namespace {

using document::EditTarget;

constexpr std::size_t ChestFields = document::ChestRecordFields;
constexpr std::size_t StairFields = document::StairRecordFields;

std::int16_t* fieldOf(rom::ChestRecord& r, std::size_t field) {
  std::array<std::int16_t*, ChestFields> fields = {&r.map, &r.x, &r.y, &r.contents};
  return fields[field];
}
std::int16_t* fieldOf(rom::StairRecord& r, std::size_t field) {
  std::array<std::int16_t*, StairFields> fields = {&r.map, &r.x, &r.y};
  return fields[field];
}

template <typename Record, std::size_t Count>
std::int16_t* tableField(std::array<Record, Count>& table, std::size_t index, std::size_t fields) {
  if (index / fields >= Count) return nullptr;
  return fieldOf(table[index / fields], index % fields);
}

template <std::size_t Size>
std::int16_t* cellAt(std::array<std::int16_t, Size>& cells, std::size_t index) {
  return index < Size ? &cells[index] : nullptr;
}

// The 16-bit value a change names; OverworldBlock and MapBlock hold bytes and are handled by
// the callers.
std::int16_t* wideValue(document::Rom& s, EditTarget target, std::size_t index) {
  switch (target) {
    case EditTarget::TileGrid:
      return cellAt(s.TileGrid.cells, index);
    case EditTarget::RoofLayer:
      return cellAt(s.RoofLayer.cells, index);
    case EditTarget::TreasureTable:
      return tableField(s.TreasureTable, index, ChestFields);
    case EditTarget::StairsDownTable:
      return tableField(s.StairsDownTable, index, StairFields);
    case EditTarget::StairsUpTable:
      return tableField(s.StairsUpTable, index, StairFields);
    case EditTarget::StairFacingTable:
      return cellAt(s.StairFacingTable, index);
    case EditTarget::OverworldBlock:
    case EditTarget::MapBlockCell:
    case EditTarget::SongByte:
      break;
  }
  return nullptr;
}

bool isCell(EditTarget target) {
  return target == EditTarget::TileGrid || target == EditTarget::RoofLayer;
}

void writeValue(document::Rom& s, EditTarget target, std::size_t index, std::int16_t value) {
  if (target == EditTarget::MapBlockCell) {
    rom::writeBlockCell(s.MapBlock, rom::blockCellOfNibble(index), value);
    return;
  }
  if (target == EditTarget::OverworldBlock) {
    if (index < s.OverworldBlock.size()) {
      s.OverworldBlock[index] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return;
  }
  if (std::int16_t* v = wideValue(s, target, index)) *v = value;
}

void putValues(document::Rom& s, const document::EditStep& step, bool forward) {
  // Undo walks the changes backwards so a cell changed twice in a step ends at its first value.
  const std::size_t n = step.changes.size();
  for (std::size_t i = 0; i < n; ++i) {
    const document::EditChange& c = step.changes[forward ? i : n - 1 - i];
    const std::int16_t value = forward ? c.after : c.before;
    const std::optional<std::int16_t> now = readValue(s, c.target, c.index);
    if (isCell(c.target) && now) {
      // Only the bits the change made: another history's bits of the same nibble stay.
      const auto changed = static_cast<std::int16_t>(c.before ^ c.after);
      writeValue(s, c.target, c.index,
                 static_cast<std::int16_t>((*now & ~changed) | (value & changed)));
    } else {
      writeValue(s, c.target, c.index, value);
    }
  }
}

}  // namespace

std::optional<std::int16_t> readValue(document::Rom& s, EditTarget target, std::size_t index) {
  if (target == EditTarget::MapBlockCell) {
    const auto cell = rom::readBlockCell(s.MapBlock, rom::blockCellOfNibble(index));
    if (!cell) return std::nullopt;
    return static_cast<std::int16_t>(*cell);
  }
  if (target == EditTarget::OverworldBlock) {
    if (index >= s.OverworldBlock.size()) return std::nullopt;
    return static_cast<std::int16_t>(s.OverworldBlock[index]);
  }
  if (const std::int16_t* v = wideValue(s, target, index)) return *v;
  return std::nullopt;
}

bool changeValue(document::Rom& s, document::HistoryId history, EditTarget target,
                 std::size_t index, std::int16_t value, bool stroke) {
  const std::optional<std::int16_t> before = readValue(s, target, index);
  if (!before || *before == value) return false;
  writeValue(s, target, index, value);
  document::recordChange(s.journal[history],
                         {target, static_cast<std::uint16_t>(index), *before, value}, stroke);
  return true;
}

const document::EditStep* undoEdit(document::Rom& s, document::HistoryId history) {
  const document::EditStep* step = document::stepBack(s.journal[history]);
  if (step != nullptr) putValues(s, *step, false);
  return step;
}

const document::EditStep* redoEdit(document::Rom& s, document::HistoryId history) {
  const document::EditStep* step = document::stepForward(s.journal[history]);
  if (step != nullptr) putValues(s, *step, true);
  return step;
}

std::uint32_t overworldBlockStamp(const document::Rom& s) {
  // FNV-1a: enough to notice that the bytes changed.
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : s.OverworldBlock) h = (h ^ b) * 16777619u;
  return h;
}

}  // namespace quarvel::document
