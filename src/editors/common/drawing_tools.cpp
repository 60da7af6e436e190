// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/drawing_tools.hpp"

#include "document/journal_steps.hpp"
#include "platform/keyboard.hpp"

namespace quarvel::editors {
namespace {

using Phase = ui::BlockSelection::Phase;

// Every cell of a tool joins one step: a stroke opened and closed around them.
void writeAsOneStep(ui::Session& s, document::HistoryId history,
                    const std::vector<rom::CellWrite>& writes) {
  // A draw-mode stroke may still be open; without this the tool's cells would join it and one undo
  // would take back both.
  document::closeStep(s.journal[history]);
  for (const rom::CellWrite& w : writes) {
    document::changeValue(s, history, document::EditTarget::TileGrid,
                          document::cellIndex(w.x, w.y, rom::OverworldSize), w.value, true);
  }
  // Painting that follows the tool starts a step of its own.
  document::closeStep(s.journal[history]);
}

}  // namespace

bool isToolKey(const platform::Event& key) {
  using platform::isCtrlLetter;
  return platform::isCharacter(key, 'F') || platform::isCharacter(key, 'G') ||
         isCtrlLetter(key, 'C') || isCtrlLetter(key, 'X') || isCtrlLetter(key, 'V');
}

// Flood fill needs no text here, since useTool always returns a result for F.
std::string_view toolRefusal(const platform::Event& key) {
  if (platform::isCtrlLetter(key, 'V')) {
    return "Nothing to paste: Ctrl+C copies a marked block";
  }
  return "No block marked: B marks one";
}

// A following block is worked out afresh from its anchor and the given cursor; a fixed one ignores
// the cursor. A block marked on another map is kept but not reported.
std::optional<rom::CellBlock> markedBlock(const ui::Session& s, std::int16_t map, int cursorX,
                                          int cursorY) {
  const ui::BlockSelection& b = s.editor.block;
  if (b.phase == Phase::None || b.map != map) return std::nullopt;
  if (b.phase == Phase::Fixed) return b.fixed;
  return rom::blockBetween(b.anchorX, b.anchorY, cursorX, cursorY);
}

// An empty vector and nothing mean different things: Ctrl+C succeeds with no cells to redraw,
// while nothing makes the caller refuse the key.
std::optional<std::vector<rom::CellWrite>> useTool(ui::Session& s, const ToolTarget& target,
                                                   const platform::Event& key, int cursorX,
                                                   int cursorY) {
  using platform::isCtrlLetter;
  if (!isToolKey(key)) return std::nullopt;
  const std::int16_t paint = s.editor.paintTile;
  std::vector<rom::CellWrite> writes;
  if (platform::isCharacter(key, 'F')) {
    writes = rom::floodFill(s.TileGrid, target.area, cursorX, cursorY, paint);
  } else if (isCtrlLetter(key, 'V')) {
    if (s.editor.clipboard.empty()) return std::nullopt;
    writes = rom::pasteClipboard(s.TileGrid, target.area, cursorX, cursorY, s.editor.clipboard);
  } else {
    const std::optional<rom::CellBlock> block = markedBlock(s, target.map, cursorX, cursorY);
    if (!block) return std::nullopt;
    if (isCtrlLetter(key, 'C') || isCtrlLetter(key, 'X')) {
      // Copied into a local first, so a copy that yields nothing leaves the earlier clipboard as
      // it was.
      rom::Clipboard copied = rom::copyBlock(s.TileGrid, target.area, *block);
      if (copied.empty()) return std::nullopt;
      s.editor.clipboard = std::move(copied);
    }
    // Ctrl+X comes through both branches: it copies the block, then fills it with the current
    // paint tile, exactly as G does.
    if (!isCtrlLetter(key, 'C')) writes = rom::fillBlock(s.TileGrid, target.area, *block, paint);
  }
  writeAsOneStep(s, target.history, writes);
  return writes;
}

// Each press moves the block on by one phase. A block left on another map counts as none, so the
// press replaces it with a new anchor here.
void pressBlockKey(ui::Session& s, std::int16_t map, int cursorX, int cursorY) {
  ui::BlockSelection& b = s.editor.block;
  if (b.phase == Phase::Following && b.map == map) {
    b.fixed = rom::blockBetween(b.anchorX, b.anchorY, cursorX, cursorY);
    b.phase = Phase::Fixed;
  } else if (b.phase == Phase::Fixed && b.map == map) {
    dropBlock(s);
  } else {
    b = {};
    b.phase = Phase::Following;
    b.map = map;
    b.anchorX = static_cast<std::int16_t>(cursorX);
    b.anchorY = static_cast<std::int16_t>(cursorY);
  }
}

void dropBlock(ui::Session& s) {
  s.editor.block = {};
}

void dragBlock(ui::Session& s, std::int16_t map, int fromX, int fromY, int toX, int toY) {
  ui::BlockSelection& b = s.editor.block;
  // The first drag sets the anchor; later ones keep it until endBlockDrag. Dragging (2, 2) to (4,
  // 4) and then (4, 4) to (6, 3) gives the block between (2, 2) and (6, 3).
  if (!b.dragging || b.map != map) {
    b = {};
    b.map = map;
    b.anchorX = static_cast<std::int16_t>(fromX);
    b.anchorY = static_cast<std::int16_t>(fromY);
    b.dragging = true;
  }
  b.phase = Phase::Fixed;
  b.fixed = rom::blockBetween(b.anchorX, b.anchorY, toX, toY);
}

// The block itself stays fixed; only the next Shift drag is affected, which then starts from a new
// anchor.
void endBlockDrag(ui::Session& s) {
  s.editor.block.dragging = false;
}

// The rows above and below take the corners, so the sides run strictly between them. A block 4
// wide and 3 high gives 8 + 2 = 10 cells; the two comparisons keep a single row or column from
// being listed twice.
std::vector<std::pair<int, int>> blockBorder(const rom::CellBlock& block) {
  std::vector<std::pair<int, int>> cells;
  for (int x = block.left; x <= block.right; ++x) {
    cells.emplace_back(x, block.top);
    if (block.bottom != block.top) cells.emplace_back(x, block.bottom);
  }
  for (int y = block.top + 1; y < block.bottom; ++y) {
    cells.emplace_back(block.left, y);
    if (block.right != block.left) cells.emplace_back(block.right, y);
  }
  return cells;
}

}  // namespace quarvel::editors
