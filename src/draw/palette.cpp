// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "draw/palette.hpp"

#include <algorithm>

namespace quarvel::draw {
namespace {

// As 6-bit red, green, blue.
constexpr std::array<std::array<int, 3>, PaletteSize> VgaDefaultColours = {{{0, 0, 0},
                                                                            {0, 0, 42},
                                                                            {0, 42, 0},
                                                                            {0, 42, 42},
                                                                            {42, 0, 0},
                                                                            {42, 0, 42},
                                                                            {42, 21, 0},
                                                                            {42, 42, 42},
                                                                            {21, 21, 21},
                                                                            {21, 21, 63},
                                                                            {21, 63, 21},
                                                                            {21, 63, 63},
                                                                            {63, 21, 21},
                                                                            {63, 21, 63},
                                                                            {63, 63, 21},
                                                                            {63, 63, 63}}};

}  // namespace

// Adding the top two bits at the bottom stretches 0..63 over the whole of 0..255: 21 gives 85 and
// 42 gives 170. Without the clamp, 64 would give 260 and wrap round to 4 in the byte.
std::uint8_t expandComponent(int sixBit) {
  const int v = std::clamp(sixBit, 0, 63);
  return static_cast<std::uint8_t>(4 * v + v / 16);
}

// For example, (50, 8, 0) expands to 203, 32 and 0, giving 0xCB2000.
std::uint32_t paletteColour(int red, int green, int blue) {
  return (std::uint32_t{expandComponent(red)} << 16) |
         (std::uint32_t{expandComponent(green)} << 8) | expandComponent(blue);
}

// Changes only the entries it has triples for, so the caller must have filled the rest beforehand.
void applyGamePalette(Palette& palette) {
  constexpr std::size_t FirstEntry = 1;
  constexpr std::size_t Components = 3;
  // Thirty components make i run from 0 to 9, which fills entries 1..10. The table's length must
  // stay a multiple of three, or the last triple would read past its end.
  for (std::size_t i = 0; i * Components < GamePalette.size(); ++i) {
    palette[FirstEntry + i] =
        paletteColour(GamePalette[i * Components], GamePalette[i * Components + 1],
                      GamePalette[i * Components + 2]);
  }
}

Palette vgaDefaultPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < VgaDefaultColours.size(); ++i) {
    const auto& c = VgaDefaultColours[i];
    palette[i] = paletteColour(c[0], c[1], c[2]);
  }
  return palette;
}

// The defaults go in first, since they fill all sixteen entries and would otherwise overwrite the
// game's colours.
Palette gamePalette() {
  Palette palette = vgaDefaultPalette();
  applyGamePalette(palette);
  return palette;
}

}  // namespace quarvel::draw
