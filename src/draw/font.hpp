// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The 8x16 code page 437 font, converted at build time from Debian's console and Unifont fonts.
#pragma once

#include <array>
#include <cstdint>

namespace quarvel::draw {

constexpr int GlyphCount = 256;
constexpr int GlyphHeightPx = 16;

// One byte per pixel row, bit 7 leftmost.
using Glyph = std::array<std::uint8_t, GlyphHeightPx>;

extern const std::array<Glyph, GlyphCount> Cp437Font;
// The Unicode code point each code page 437 character stands for.
extern const std::array<char32_t, GlyphCount> Cp437Unicode;

}  // namespace quarvel::draw
