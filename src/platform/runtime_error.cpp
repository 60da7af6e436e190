// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/runtime_error.hpp"

#include <algorithm>
#include <string>

namespace quarvel::platform {
namespace {

// Saves the pixels and text cursor under a centred box, paints the error report there and later
// puts both back. drawErrorBox hands the saved area to the caller, who keeps it for
// removeErrorBox; in between, errorBoxAnswer turns events into a yes, a no or nothing. No state is
// held here, so the returned cover is what ties the calls together.
constexpr int BoxColumns = 44;
constexpr int BoxRows = 8;
constexpr int BoxTextWidth = BoxColumns - 4;

}  // namespace

ErrorBoxCover drawErrorBox(Screen& screen, int number, std::string_view where) {
  // Text cells count from 1, pixels from 0. With 30 text rows the box starts at row 12, column 19
  // and covers pixels (144,176) to (495,303), both corners included.
  const int firstRow = textRows(screen) / 2 - BoxRows / 2 + 1;
  const int firstColumn = (TextColumns - BoxColumns) / 2 + 1;
  ErrorBoxCover cover;
  cover.x1 = (firstColumn - 1) * CellWidthPx;
  cover.y1 = (firstRow - 1) * CellHeightPx;
  cover.x2 = cover.x1 + BoxColumns * CellWidthPx - 1;
  cover.y2 = cover.y1 + BoxRows * CellHeightPx - 1;

  // Row by row from the top, before anything is painted; removeErrorBox reads the pixels back in
  // this same order.
  for (int y = cover.y1; y <= cover.y2; ++y) {
    auto row = screen.pixels.begin() + y * ScreenWidthPx;
    cover.pixels.insert(cover.pixels.end(), row + cover.x1, row + cover.x2 + 1);
  }
  cover.cursorRow = screen.cursorRow;
  cover.cursorColumn = screen.cursorColumn;
  cover.cursorVisible = screen.cursorVisible;
  screen.cursorVisible = false;

  fillBox(screen, cover.x1, cover.y1, cover.x2, cover.y2, 0);
  drawBox(screen, cover.x1 + 3, cover.y1 + 3, cover.x2 - 3, cover.y2 - 3, TextColour);
  drawBox(screen, cover.x1 + 5, cover.y1 + 5, cover.x2 - 5, cover.y2 - 5, TextColour);
  auto line = [&](int offset, std::string_view text) {
    // Cut to 40 bytes, so a long `where` cannot run over the frame or past the saved area.
    std::string shown(text.substr(0, std::min<std::size_t>(text.size(), BoxTextWidth)));
    printAt(screen, firstRow + offset, firstColumn + 2, shown);
  };
  line(1, "Unhandled Error #" + std::to_string(number));
  line(2, errorDescription(number));
  line(3, std::string("in ") + std::string(where));
  line(5, "Continue?");
  line(6, "Y/Enter: Yes   N/ESC: No");
  return cover;
}

void removeErrorBox(Screen& screen, const ErrorBoxCover& cover) {
  const auto width = static_cast<std::size_t>(cover.x2 - cover.x1 + 1);
  std::size_t at = 0;
  for (int y = cover.y1; y <= cover.y2; ++y) {
    auto row = screen.pixels.begin() + y * ScreenWidthPx;
    std::copy(cover.pixels.begin() + static_cast<std::ptrdiff_t>(at),
              cover.pixels.begin() + static_cast<std::ptrdiff_t>(at + width), row + cover.x1);
    at += width;
  }
  // The pixels were written directly, so the change is counted here; otherwise a presenter could
  // skip the frame.
  ++screen.revision;
  screen.cursorRow = cover.cursorRow;
  screen.cursorColumn = cover.cursorColumn;
  screen.cursorVisible = cover.cursorVisible;
}

std::optional<bool> errorBoxAnswer(const Event& event) {
  if (isCharacter(event, 'Y') || event.key == Key::Enter) return true;
  if (isCharacter(event, 'N') || event.key == Key::Esc) return false;
  return std::nullopt;
}

}  // namespace quarvel::platform
