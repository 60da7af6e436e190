// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <array>
#include <cstdint>

namespace quarvel::draw {

constexpr int PaletteSize = 16;
// Each entry is 0xRRGGBB with 8-bit components.
using Palette = std::array<std::uint32_t, PaletteSize>;

// Entries 1..10 as red, green, blue triples of 6-bit components; 0 and 11..15 keep the VGA
// defaults. The editors call 4 "Orange", 5 "Green", 7 "Blue" and 9 "Gray".
constexpr std::array<int, 30> GamePalette = {0,  0,  0,  50, 8,  0,  0,  32, 0,  63,
                                             36, 13, 46, 62, 6,  31, 31, 32, 0,  18,
                                             63, 63, 56, 42, 47, 47, 50, 63, 63, 63};

constexpr int DrawModeColour = 2;
constexpr int CursorColour = 15;

// A 6-bit VGA component becomes the 8-bit component 4v + v/16 (0 -> 0, 63 -> 255).
std::uint8_t expandComponent(int sixBit);
// 0xRRGGBB of 6-bit components.
std::uint32_t paletteColour(int red, int green, int blue);

// Puts GamePalette into entries 1..10.
void applyGamePalette(Palette& palette);

// The 16 colours a VGA card starts with.
Palette vgaDefaultPalette();
// The editors' palette: the VGA defaults with GamePalette in entries 1..10.
Palette gamePalette();

}  // namespace quarvel::draw
