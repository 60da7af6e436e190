// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/text.hpp"

#include <cctype>

namespace quarvel::rom {

std::string numberText(std::int32_t n) {
  return std::to_string(n);
}

// Digits come out lowest first, so each goes in at the front: 26 gives "A", then "1A". The loop
// runs once even for 0, which gives "0".
std::string hexText(std::uint32_t n) {
  constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), Digits[n % 16]);
    n /= 16;
  } while (n != 0);
  return out;
}

// Strips spaces only, so tabs and line ends stay; a string of nothing but spaces becomes empty.
std::string trimText(std::string_view s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

std::string upperText(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values other than EOF, hence the unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Text already wider than width is returned whole, never cut.
std::string padText(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace quarvel::rom
