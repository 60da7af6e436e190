// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::rom {

// Decimal, no blanks; a negative number keeps its minus sign.
std::string numberText(std::int32_t n);
// Upper-case hexadecimal without leading zeros ("0" for zero).
std::string hexText(std::uint32_t n);
std::string trimText(std::string_view s);
std::string upperText(std::string_view s);
// The text padded with blanks to `width` characters (longer texts are kept whole).
std::string padText(std::string_view s, std::size_t width);

}  // namespace quarvel::rom
