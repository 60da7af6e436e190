// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The editors' session: the open ROM, what the editors hand one another, and what the screen
// shows. Each editor keeps its own view state in its screen; the platform the editors run on is
// passed beside the session. It is created once, zero-filled, and overwritten in place; tests
// make their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/rom.hpp"
#include "rom/grid_tools.hpp"

namespace quarvel::ui {

enum SpecialsTool : std::int16_t { Treasure = 0, StairsDown = 1, StairsUp = 2 };

struct SpecialsSelection {
  std::int16_t tool = 0;
  std::int16_t chestIndex = 0;
  std::int16_t stairIndex = 0;
  std::int16_t contents = 0;
};

// A block of cells marked with B or a Shift drag: its first corner follows the cursor until it is
// fixed. It belongs to the map it was marked on (1 the overworld).
struct BlockSelection {
  enum class Phase : std::int16_t { None, Following, Fixed };
  Phase phase = Phase::None;
  std::int16_t map = 0;
  rom::CellBlock fixed;
  std::int16_t anchorX = 0;
  std::int16_t anchorY = 0;
  // The last key was a Shift drag that marked it: the next one carries on with the same anchor.
  bool dragging = false;
};

// What each cell of the map view shows as the grid painter (ui/grid_painter) last drew it, so a
// cell is drawn again only when what it should show changes. The notes hold while the screen's
// clear count stays and nothing else draws over the cells; cellPx 0 when they hold nothing.
struct GridShown {
  std::uint64_t screenClears = 0;    // the screen's clear count when they were taken
  int cellPx = 0;                    // the size of the cells they describe
  std::vector<std::uint32_t> looks;  // by cell of the view, row by row; 0 when not known
};

// The whole overworld view as last drawn, with the cells, markers and pictures it was drawn
// from: drawn again from the same ones, it is copied (ui/grid_painter).
struct OverworldViewShown {
  rom::MapGrid cells;
  rom::MapGrid markers;
  rom::TileSheetData pictures{};
  std::vector<std::uint8_t> pixels;  // 480x480, row by row; empty when none is kept
};

// What the editors hand one another; each editor's own view state is in its screen.
struct EditorState {
  // The command line, used by the first ROM dialogue.
  std::string commandLine;
  // The map shown and how it is stored and drawn: every editor that loads a map sets them, and
  // the hub shows what the specials editor, a warp or the overworld's browsing left.
  std::int16_t currentMap = 0;
  rom::MapKind mapKind = rom::MapKind::Town;
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;
  // The cursor's cell on the map shown: the specials editor leaves it on its last active object,
  // a warp on the far end, and loading map 1 hands it to the overworld's cursor.
  std::int16_t cursorX = 0;
  std::int16_t cursorY = 0;
  std::string refusalTune;
  std::string warpTune;
  // The paint value and draw mode are the town editor's and the overworld cell editor's alike:
  // the town editor sets the paint value to 0 on entry and the run editor before E; browsing the
  // overworld sets it to the cell under the cursor, and the town editor keeps it when it comes
  // back. Draw mode keeps its value for the whole run.
  std::int16_t paintTile = 0;
  std::int16_t drawMode = 0;  // 0 off, -1 on
  // The specials editor's tool and object, kept between visits so it reopens on them.
  SpecialsSelection specialsSelection;
  // The overworld's cursor: the run editor sets it to 0 on entry, loading map 1 copies cursorX
  // and cursorY into it, and the cell editor, the zones view and test play work from it.
  std::int16_t overworldCursorX = 0;
  std::int16_t overworldCursorY = 0;
  // One block for the run, as the clipboard: it belongs to the map it was marked on and shows
  // again when that map does, in the town editor or the overworld's cell editor, which is opened
  // anew at each visit; marking one anywhere drops the other.
  BlockSelection block;
  // Copied cells, kept for the whole run across maps and editors.
  rom::Clipboard clipboard;
};

// What the screen shows, noted by the procedures that draw it so that a redraw draws only what
// changed. One record for the one screen: every editor draws into it, and the editor a screen
// comes back to finds the notes as the screens over it left them.
struct ScreenNotes {
  GridShown cells;
  OverworldViewShown overworld;
  // A refusal's reason or a question stands on the bottom row until the next event, whichever
  // screen takes it (editors/common/bottom_line).
  bool bottomLineUsed = false;
};

struct Session : document::Rom {
  EditorState editor;
  ScreenNotes shown;
};

}  // namespace quarvel::ui
