// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/runtime_error.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.hpp"

namespace quarvel::platform {
namespace {

constexpr int BoxColumns = 44;
constexpr int BoxRows = 8;
// Two columns on each side are left for the double frame; the text starts at the third.
constexpr int BoxTextWidth = BoxColumns - 4;

}  // namespace

// Returns only on Yes, with the picture, cursor position and cursor visibility as they were. On
// No, endProgram throws with status 0 while the box is still on the screen.
void raiseRuntimeError(Platform& platform, int number, std::string_view where) {
  Screen& screen = platform.screen;
  const int firstRow = textRows(screen) / 2 - BoxRows / 2 + 1;
  // Text cells count from 1, hence the + 1: on 80 columns the box takes columns 19 to 62.
  const int firstColumn = (TextColumns - BoxColumns) / 2 + 1;
  const int x1 = (firstColumn - 1) * CellWidthPx;
  const int y1 = (firstRow - 1) * CellHeightPx;
  const int x2 = x1 + BoxColumns * CellWidthPx - 1;
  const int y2 = y1 + BoxRows * CellHeightPx - 1;

  // What lies under the box comes back afterwards, as does the text position.
  std::vector<std::uint8_t> under;
  for (int y = y1; y <= y2; ++y) {
    auto row = screen.pixels.begin() + y * ScreenWidthPx;
    // x2 is the last column inside the box, so the end of the range is one past it.
    under.insert(under.end(), row + x1, row + x2 + 1);
  }
  const int savedRow = screen.cursorRow;
  const int savedColumn = screen.cursorColumn;
  const bool savedCursor = screen.cursorVisible;
  screen.cursorVisible = false;

  fillBox(screen, x1, y1, x2, y2, 0);
  drawBox(screen, x1 + 3, y1 + 3, x2 - 3, y2 - 3, TextColour);
  drawBox(screen, x1 + 5, y1 + 5, x2 - 5, y2 - 5, TextColour);
  auto line = [&](int offset, std::string_view text) {
    // Longer text is cut so that it cannot run over the frame or wrap to the next row.
    std::string shown(text.substr(0, std::min<std::size_t>(text.size(), BoxTextWidth)));
    printAt(screen, firstRow + offset, firstColumn + 2, shown);
  };
  line(1, "Unhandled Error #" + std::to_string(number));
  line(2, errorDescription(number));
  line(3, std::string("in ") + std::string(where));
  line(5, "Continue?");
  line(6, "Y/Enter: Yes   N/ESC: No");

  bool goOn = false;
  // Other events are taken and ignored. In a headless run whose script has no answer left,
  // waitEvent ends the program with KeysExhaustedStatus.
  for (;;) {
    const Event event = waitEvent(platform);
    if (isCharacter(event, 'Y') || event.key == Key::Enter) {
      goOn = true;
      break;
    }
    if (isCharacter(event, 'N') || event.key == Key::Esc) break;
  }
  if (!goOn) endProgram(platform);

  // Walks the saved pixels in the same row order in which they were gathered.
  std::size_t at = 0;
  for (int y = y1; y <= y2; ++y) {
    auto row = screen.pixels.begin() + y * ScreenWidthPx;
    std::copy(
        under.begin() + static_cast<std::ptrdiff_t>(at),
        under.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(x2 - x1 + 1)),
        row + x1);
    at += static_cast<std::size_t>(x2 - x1 + 1);
  }
  // The pixels were written directly, not through a drawing function, so the change has to be
  // counted here.
  ++screen.revision;
  screen.cursorRow = savedRow;
  screen.cursorColumn = savedColumn;
  screen.cursorVisible = savedCursor;
}

}  // namespace quarvel::platform
