// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "draw/palette.hpp"

#include <algorithm>

namespace quarvel::draw {

std::uint8_t expandComponent(int sixBit) {
  const int v = std::clamp(sixBit, 0, 63);
  return static_cast<std::uint8_t>(4 * v + v / 16);
}

std::uint32_t paletteColour(int red, int green, int blue) {
  return (std::uint32_t{expandComponent(red)} << 16) |
         (std::uint32_t{expandComponent(green)} << 8) | expandComponent(blue);
}

void applyGamePalette(Palette& palette) {
  constexpr std::size_t FirstEntry = 1;
  constexpr std::size_t Components = 3;
  for (std::size_t i = 0; i * Components < GamePalette.size(); ++i) {
    palette[FirstEntry + i] =
        paletteColour(GamePalette[i * Components], GamePalette[i * Components + 1],
                      GamePalette[i * Components + 2]);
  }
}

}  // namespace quarvel::draw
