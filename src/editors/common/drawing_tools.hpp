// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The drawing tools every map editor shares: flood fill (F), the block (B or a Shift drag) with
// fill (G), copy (Ctrl+C), cut (Ctrl+X) and paste (Ctrl+V). Each tool's cells are one step of the
// map's history; the editors redraw the cells a tool returns.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event.hpp"
#include "rom/grid_tools.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Where the tools act: the current map's cells in TileGrid, its history and its number.
struct ToolTarget {
  document::HistoryId history = 0;
  rom::MapArea area;
  std::int16_t map = 0;
};

// Whether the key is one of the tools run by useTool: F, G, Ctrl+C, Ctrl+X or Ctrl+V.
bool isToolKey(const platform::Event& key);
// Why a tool key did nothing: no block marked, or nothing copied yet.
std::string_view toolRefusal(const platform::Event& key);

// Runs the tool of `key` at the cursor and returns the cells it changed (written and recorded as
// one step), or nothing when it cannot act: G, Ctrl+C and Ctrl+X without a block on this map,
// Ctrl+V with an empty clipboard.
std::optional<std::vector<rom::CellWrite>> useTool(ui::Session& s, const ToolTarget& target,
                                                   const platform::Event& key, int cursorX,
                                                   int cursorY);

// The block marked on map `map`, its free corner on the cursor while it follows it; nothing when
// no block is marked there.
std::optional<rom::CellBlock> markedBlock(const ui::Session& s, std::int16_t map, int cursorX,
                                          int cursorY);

// B: the first marks a corner at the cursor, the second fixes the block, a third drops it.
void pressBlockKey(ui::Session& s, std::int16_t map, int cursorX, int cursorY);
void dropBlock(ui::Session& s);

// A Shift drag from cell (fromX, fromY) to (toX, toY) fixes the block between them; while Shift
// drags follow one another the block keeps the corner the first one started from.
void dragBlock(ui::Session& s, std::int16_t map, int fromX, int fromY, int toX, int toY);
// Any other key ends a Shift drag.
void endBlockDrag(ui::Session& s);

// The cells on the border of the block, each once: what erases its frame when redrawn.
std::vector<std::pair<int, int>> blockBorder(const rom::CellBlock& block);

}  // namespace quarvel::editors
