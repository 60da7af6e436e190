// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/journal_steps.hpp"

#include <array>

#include "document/people_steps.hpp"
#include "rom/chest_pictures.hpp"

namespace quarvel::document {
namespace {

using document::EditTarget;

constexpr std::size_t ChestFields = document::ChestRecordFields;
constexpr std::size_t StairFields = document::StairRecordFields;

// Turns a field number into the record's member. `field` must be below the array's size, which
// tableField ensures by taking a remainder.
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
  // The record number is checked before the table is indexed. With four fields, index 9 is record
  // 2, field 1: the x of that chest.
  if (index / fields >= Count) return nullptr;
  return fieldOf(table[index / fields], index % fields);
}

// Null for an index past the end, which readValue turns into an empty result and writeValue into
// no write.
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
    case EditTarget::RowPointerTable:
    case EditTarget::PersonField:
    case EditTarget::PersonSlot:
    case EditTarget::PeopleLayout:
      break;
  }
  return nullptr;
}

// Values that share a nibble or a byte with another history's bits: a change puts back only its
// own bits.
bool sharesBits(EditTarget target) {
  return target == EditTarget::TileGrid || target == EditTarget::RoofLayer ||
         target == EditTarget::MapBlockCell;
}

// Puts a raw value into its buffer without journalling it; apply does the recording, and undo and
// redo must not record. SongByte and RowPointerTable fall through to wideValue, get null and so
// change nothing here.
void writeValue(document::Rom& s, EditTarget target, std::size_t index, std::int16_t value) {
  if (isPeopleTarget(target)) {
    writePeopleValue(s, target, index, value);
    return;
  }
  if (target == EditTarget::MapBlockCell) {
    rom::writeBlockCell(s.MapBlock, rom::blockCellOfNibble(index), value);
    return;
  }
  if (target == EditTarget::OverworldBlock) {
    if (index < s.OverworldBlock.size()) {
      // Only the low byte is kept, so -1 is stored as 255.
      s.OverworldBlock[index] = static_cast<std::uint8_t>(value & 0xFF);
    }
    return;
  }
  if (std::int16_t* v = wideValue(s, target, index)) *v = value;
}

// Writes a step's `after` values first to last for redo, or its `before` values last to first for
// undo. A null step, from a history with nothing to move over, gives an empty record.
EditChanges putValues(document::Rom& s, document::HistoryId history, const document::EditStep* step,
                      bool forward) {
  EditChanges changes{history, {}};
  if (step == nullptr) return changes;
  // Undo walks the changes backwards so a cell changed twice in a step ends at its first value.
  const std::size_t n = step->changes.size();
  changes.values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const document::EditChange& c = step->changes[forward ? i : n - 1 - i];
    std::int16_t value = forward ? c.after : c.before;
    // Read afresh for each change, since an earlier one in the same step may have just written
    // this cell.
    const std::optional<std::int16_t> now = readValue(s, c.target, c.index);
    if (sharesBits(c.target) && now) {
      // Example: a cell went from 2 to 5, so `changed` is 7. If another history has since set bit
      // 3, the cell holds 13, and undo gives (13 & ~7) | (2 & 7) = 10: the 2 is back and bit 3
      // stays.
      const auto changed = static_cast<std::int16_t>(c.before ^ c.after);
      value = static_cast<std::int16_t>((*now & ~changed) | (value & changed));
    }
    writeValue(s, c.target, c.index, value);
    // Reports the merged value, not the step's own. The entry is added even when writeValue had no
    // buffer for the target, which is how a song step reaches the caller.
    changes.values.push_back({c.target, c.index, value});
  }
  return changes;
}

}  // namespace

// Works through the same target cases as writeValue, so a target that has no value here, such as
// SongByte, reads as nothing and apply turns it away.
std::optional<std::int16_t> readValue(document::Rom& s, EditTarget target, std::size_t index) {
  if (isPeopleTarget(target)) return readPeopleValue(s, target, index);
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

EditChanges apply(document::Rom& s, document::HistoryId history, EditTarget target,
                  std::size_t index, std::int16_t value) {
  EditChanges changes{history, {}};
  // Asked before anything is read or written, so a refused people value leaves both the tables and
  // the history alone.
  if (isPeopleTarget(target) && !appliesToPeople(target, index, value)) return changes;
  const std::optional<std::int16_t> before = readValue(s, target, index);
  // Stopping here for an equal value also keeps the redo steps, which recording a new step would
  // drop.
  if (!before || *before == value) return changes;
  writeValue(s, target, index, value);
  document::EditHistory& h = s.journal[history];
  const auto at = static_cast<std::uint16_t>(index);
  // `before` was read ahead of the write, so it still holds the old value. The history's own
  // stroke flag decides whether the change may join the last step.
  document::recordChange(h, {target, at, *before, value}, h.stroke);
  changes.values.push_back({target, at, value});
  return changes;
}

void beginStroke(document::Rom& s, document::HistoryId history) {
  document::beginStroke(s.journal[history]);
}

void endStroke(document::Rom& s, document::HistoryId history) {
  document::endStroke(s.journal[history]);
}

EditChanges undo(document::Rom& s, document::HistoryId history) {
  // stepBack moves the position first, then putValues writes through writeValue rather than apply,
  // so undoing adds no step and the undone one stays available to redo.
  return putValues(s, history, document::stepBack(s.journal[history]), false);
}

EditChanges redo(document::Rom& s, document::HistoryId history) {
  return putValues(s, history, document::stepForward(s.journal[history]), true);
}

void recordSongChange(document::Rom& s, std::int16_t map, std::int16_t before, std::int16_t after) {
  // An unchanged song would otherwise leave an undo step that does nothing and drop the steps that
  // could be redone.
  if (before == after) return;
  // recordStep closes any open step, so the song change stands alone even during a stroke, and the
  // stroke's next change starts a new step after it.
  document::recordStep(s.journal[document::mapHistory(map)],
                       {{{EditTarget::SongByte, 0, before, after}}});
}

}  // namespace quarvel::document
