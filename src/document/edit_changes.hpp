// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What one apply, undo or redo of the document changed: the record each editor's one redraw
// handler draws from. The document returns it to the editor that asked rather than calling a
// listener: the editors nest (the specials over a town map, the cell editor inside the run
// editor), and a returned record needs no listener swapped in and put back on every way out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "document/edit_journal.hpp"

namespace quarvel::document {

// A value written, where it lies and what it holds now.
struct ChangedValue {
  EditTarget target = EditTarget::TileGrid;
  std::uint16_t index = 0;  // as EditChange::index
  std::int16_t value = 0;
};

// Values in the order they were written; a value written twice in one undo appears twice.
// Empty when nothing changed: a value already there, or no step to undo or redo.
struct EditChanges {
  HistoryId history = 0;
  std::vector<ChangedValue> values;
  bool empty() const { return values.empty(); }
};

// Adds the values of `more`, changed after those of `into`: the record of a stroke's changes.
inline void appendChanges(EditChanges& into, const EditChanges& more) {
  into.values.insert(into.values.end(), more.values.begin(), more.values.end());
}

struct CellPlace {
  int x = 0;
  int y = 0;
};

// The cell a changed index names in a grid `width` cells wide (TileGrid 120, RoofLayer 64).
constexpr CellPlace cellOf(const ChangedValue& v, int width) {
  return {v.index % width, v.index / width};
}

// The lowest and highest index changed in `target`, or nothing when none was.
inline std::optional<std::pair<int, int>> indexRange(const EditChanges& changes,
                                                     EditTarget target) {
  std::optional<std::pair<int, int>> range;
  for (const ChangedValue& v : changes.values) {
    if (v.target != target) continue;
    range = range ? std::pair{std::min<int>(range->first, v.index),
                              std::max<int>(range->second, v.index)}
                  : std::pair<int, int>{v.index, v.index};
  }
  return range;
}

}  // namespace quarvel::document
