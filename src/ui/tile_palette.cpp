// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/tile_palette.hpp"

#include <array>
#include <string>

#include "draw/map_drawing.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "rom/text.hpp"
#include "rom/tile_names.hpp"
#include "ui/bindings.hpp"
#include "ui/magnified.hpp"

namespace quarvel::ui {
namespace {

constexpr int RowPx = 16;
constexpr int PictureX = (PaletteColumn - 1) * draw::GlyphWidthPx;
// The value's number and name start two glyphs right of the picture.
constexpr int TextColumn = PaletteColumn + 3;
constexpr int NameChars = 16;
// The chosen row is marked by a glyph left of its picture.
constexpr int MarkColumn = PaletteColumn - 1;
constexpr int BoxLeftPx = (MarkColumn - 2) * draw::GlyphWidthPx;
constexpr int BoxRightPx = (TextColumn - 1 + NameChars + 1) * draw::GlyphWidthPx;
constexpr int BoxColour = 15;
constexpr int Black = 0;

// The keys chooseFromPalette's loop acts on, for F1.
constexpr std::array<KeyHelp, 6> PaletteKeys = {{
    {platform::key::UpCode, "Previous value"},
    {platform::key::DownCode, "Next value"},
    {"\r", "Paint with the value"},
    {"\x1b", "Keep the paint value"},
    {platform::key::F1Code, "These keys"},
    {platform::PointerAction::Click, "Paint with the clicked one"},
}};
static_assert(helpFits(PaletteKeys));

int rowTop(int index) {
  return (PaletteFirstRow - 1 + index) * RowPx;
}

void drawEntry(document::Session& s, rom::MapKind kind, int v) {
  platform::Screen& out = document::screenOf(s);
  const int y = rowTop(v);
  if (kind == rom::MapKind::Overworld) {
    drawMagnifiedOverworldPicture(s, v, PictureX, y);
  } else {
    ++out.revision;
    static_cast<void>(
        draw::drawTownPicture(platform::rasterOf(out), s, draw::cellPicture(kind, v), PictureX, y));
  }
  // Numbers right-aligned in two places.
  std::string text(v < 10 ? 1 : 0, ' ');
  text += rom::numberText(v);
  text += " ";
  text += rom::tileName(kind, v);
  text.resize(static_cast<std::size_t>(NameChars), ' ');
  platform::printAt(out, PaletteFirstRow + v, TextColumn, text);
}

void drawBox(document::Session& s, rom::MapKind kind) {
  platform::Screen& out = document::screenOf(s);
  const int bottom = rowTop(paletteValues(kind)) + RowPx / 2;
  const int top = rowTop(0) - RowPx / 2;
  platform::fillBox(out, BoxLeftPx, top, BoxRightPx, bottom, Black);
  platform::drawBox(out, BoxLeftPx, top, BoxRightPx, bottom, BoxColour);
  for (int v = 0; v < paletteValues(kind); ++v) drawEntry(s, kind, v);
}

void markEntry(document::Session& s, int v, bool chosen) {
  platform::printAt(document::screenOf(s), PaletteFirstRow + v, MarkColumn, chosen ? ">" : " ");
}

// The value whose row a screen point lies on, inside the box.
std::optional<int> entryAt(rom::MapKind kind, platform::ScreenPoint p) {
  if (p.x < BoxLeftPx || p.x > BoxRightPx || p.y < rowTop(0)) return std::nullopt;
  const int v = (p.y - rowTop(0)) / RowPx;
  if (v >= paletteValues(kind)) return std::nullopt;
  return v;
}

}  // namespace

int paletteValues(rom::MapKind kind) {
  return kind == rom::MapKind::Shrine || kind == rom::MapKind::Cave ? 8 : 16;
}

std::optional<std::int16_t> chooseFromPalette(document::Session& s, rom::MapKind kind,
                                              std::int16_t current) {
  namespace key = platform::key;
  const int count = paletteValues(kind);
  int chosen = current & (count - 1);
  drawBox(s, kind);
  for (;;) {
    markEntry(s, chosen, true);
    const std::string k = platform::waitKey(s.platform);
    markEntry(s, chosen, false);
    if (k == key::F1) showKeyHelp(s, "Tile palette", PaletteKeys);
    if (k == key::Up) chosen = (chosen + count - 1) % count;
    if (k == key::Down) chosen = (chosen + 1) % count;
    if (k == std::string(1, key::Enter)) return static_cast<std::int16_t>(chosen);
    if (k == std::string(1, key::Esc)) return std::nullopt;
    const auto pointer = platform::pointerEventOf(k);
    if (pointer && pointer->action == platform::PointerAction::Click) {
      if (auto v = entryAt(kind, pointer->at)) return static_cast<std::int16_t>(*v);
    }
  }
}

}  // namespace quarvel::ui
