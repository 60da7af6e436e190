// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/tile_palette.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "draw/map_drawing.hpp"
#include "platform/event.hpp"
#include "platform/pointer.hpp"
#include "platform/screen.hpp"
#include "rom/text.hpp"
#include "rom/tile_names.hpp"
#include "ui/bindings.hpp"
#include "ui/grid_painter.hpp"
#include "ui/magnified.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

// Shows the paint values of one map kind as a boxed list of pictures, numbers and names, and lets
// the user pick one by key or click. The box and its rows are painted once, before the screen
// object exists; after that the screen's own drawing just puts the mark beside the chosen row. The
// pick goes back through a caller's optional, which stays empty when the palette is left with Esc.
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

// The keys the palette acts on, for F1.
constexpr std::array<KeyHelp, 6> PaletteKeys = {{
    {platform::Key::Up, "Previous value"},
    {platform::Key::Down, "Next value"},
    {"\r", "Paint with the value"},
    {"\x1b", "Keep the paint value"},
    {platform::Key::F1, "These keys"},
    {platform::PointerAction::Click, "Paint with the clicked one"},
}};
static_assert(helpFits(PaletteKeys));

// Text rows count from 1 and pixels from 0, hence the minus one: it keeps a picture level with the
// text printed at PaletteFirstRow + index.
int rowTop(int index) {
  return (PaletteFirstRow - 1 + index) * RowPx;
}

void drawEntry(platform::Platform& p, ui::Session& s, rom::MapKind kind, int v) {
  platform::Screen& out = p.screen;
  const int y = rowTop(v);
  if (kind == rom::MapKind::Overworld) {
    drawMagnifiedOverworldPicture(p, s, v, PictureX, y);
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
  // Pads or cuts to exactly 16 characters, so a long name cannot run over the box's right edge.
  text.resize(static_cast<std::size_t>(NameChars), ' ');
  platform::printAt(out, PaletteFirstRow + v, TextColumn, text);
}

void drawBox(platform::Platform& p, ui::Session& s, rom::MapKind kind) {
  platform::Screen& out = p.screen;
  // Half a row of margin above and below: 16 values give 256 pixels of rows in a box 272 high.
  const int bottom = rowTop(paletteValues(kind)) + RowPx / 2;
  const int top = rowTop(0) - RowPx / 2;
  platform::fillBox(out, BoxLeftPx, top, BoxRightPx, bottom, Black);
  platform::drawBox(out, BoxLeftPx, top, BoxRightPx, bottom, BoxColour);
  for (int v = 0; v < paletteValues(kind); ++v) drawEntry(p, s, kind, v);
}

void markEntry(platform::Platform& p, int v, bool chosen) {
  platform::printAt(p.screen, PaletteFirstRow + v, MarkColumn, chosen ? ">" : " ");
}

// The value whose row a screen point lies on, inside the box.
std::optional<int> entryAt(rom::MapKind kind, platform::ScreenPoint p) {
  // The top must be tested before dividing: 5 pixels above the first row, -5 / 16 truncates to 0
  // and would pick value 0.
  if (p.x < BoxLeftPx || p.x > BoxRightPx || p.y < rowTop(0)) return std::nullopt;
  const int v = (p.y - rowTop(0)) / RowPx;
  // The lower margin divides to the row after the last, which is no value.
  if (v >= paletteValues(kind)) return std::nullopt;
  return v;
}

class PaletteScreen final : public ModalScreen {
 public:
  // The mask brings any current value into range, 13 becoming 5 among 8 values; it works because
  // the count is a power of two. `taken` is held by reference and must outlive the screen.
  PaletteScreen(rom::MapKind kind, std::int16_t current, std::optional<std::int16_t>& taken)
      : taken_(taken), kind_(kind), count_(paletteValues(kind)), chosen_(current & (count_ - 1)) {
    taken_.reset();
  }

  void draw(platform::Platform& p, ui::Session&) override { markEntry(p, chosen_, true); }

  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    using platform::Key;
    // Wipes the mark while chosen_ still names the old row; draw puts it back before the next
    // event.
    markEntry(p, chosen_, false);
    // Adding the count first keeps the remainder from going negative, so Up from 0 wraps to the
    // last value.
    if (event.key == Key::Up) chosen_ = (chosen_ + count_ - 1) % count_;
    if (event.key == Key::Down) chosen_ = (chosen_ + 1) % count_;
    if (event.key == Key::Enter) return take(chosen_);
    if (event.key == Key::Esc) return closeScreen();
    const auto& pointer = event.pointer;
    if (pointer && pointer->action == platform::PointerAction::Click) {
      if (auto v = entryAt(kind_, pointer->at)) return take(*v);
    }
    return stayOnScreen();
  }

  std::span<const KeyHelp> keys() const override { return PaletteKeys; }
  std::string_view helpTitle() const override { return "Tile palette"; }

 private:
  ScreenStep take(int v) {
    taken_ = static_cast<std::int16_t>(v);
    return closeScreen();
  }

  std::optional<std::int16_t>& taken_;
  rom::MapKind kind_;
  int count_;
  int chosen_;
};

}  // namespace

int paletteValues(rom::MapKind kind) {
  // Keep these counts powers of two, as PaletteScreen masks with count - 1.
  return kind == rom::MapKind::Shrine || kind == rom::MapKind::Cave ? 8 : 16;
}

std::unique_ptr<ModalScreen> openPalette(platform::Platform& p, ui::Session& s, rom::MapKind kind,
                                         std::int16_t current, std::optional<std::int16_t>& taken) {
  drawBox(p, s, kind);
  // The box has painted over the screen, so the notes of what the map cells show no longer hold.
  forgetAllCells(s);
  return std::make_unique<PaletteScreen>(kind, current, taken);
}

}  // namespace quarvel::ui
