// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Build-time converter: writes the code page 437 font as C++ data, taking each glyph from a PSF
// console font with a Unicode table, and from Unifont's hex file where the console font lacks it.
//
// usage: font_gen CONSOLE_FONT.psf.gz UNIFONT.hex OUTPUT.cpp
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rows in a glyph. Each row is one byte, eight pixels wide, so the same 16 is also the byte count
// of a glyph, which both font readers rely on.
constexpr int GlyphHeight = 16;
using Glyph = std::array<std::uint8_t, GlyphHeight>;

// Code page 437 as Unicode, with the display glyphs of the control codes.
constexpr std::array<char32_t, 256> Cp437Unicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// Unpacks the whole file into memory, since the font reader jumps between bitmaps and table by
// offset. zlib passes data without a gzip header through unchanged, so an uncompressed PSF file
// works as well. Gives nullopt when the file can't be opened or a read fails.
std::optional<std::vector<std::uint8_t>> readGzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  // Closed before the result is checked, so the failing path releases the handle too. A negative
  // count is a read error, zero the normal end.
  gzclose(file);
  if (got < 0) return std::nullopt;
  return data;
}

// Little-endian read whatever the host's byte order: 72 B5 4A 86 gives 0x864AB572. The caller must
// make sure that at + 3 lies inside the data. The top byte is widened to unsigned first, because
// shifting it as an int could reach the sign bit.
std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// PSF1 and PSF2 fonts of 8x16 glyphs: every code point of the Unicode table maps to its glyph.
bool readConsoleFont(const std::vector<std::uint8_t>& d, std::map<char32_t, Glyph>& out) {
  std::size_t glyphs = 0;
  std::size_t headerSize = 0;
  std::size_t charSize = 0;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    // PSF1 keeps its mode flags in byte 2: bit 0 doubles the glyph count to 512, bit 1 says that a
    // Unicode table follows. Without the table no glyph could be matched to a code point, so the
    // font is refused.
    glyphs = (d[2] & 0x01) ? 512 : 256;
    if ((d[2] & 0x02) == 0) return false;
    charSize = d[3];
    headerSize = 4;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    // PSF2 states its own header length, so the bitmaps are found from this field, not from a
    // fixed 32.
    headerSize = le32(d, 8);
    if ((le32(d, 12) & 1) == 0) return false;
    glyphs = le32(d, 16);
    charSize = le32(d, 20);
    if (le32(d, 28) != 8) return false;
  } else {
    return false;
  }
  // At eight pixels wide a row takes one byte, so 16 bytes per glyph also means 16 rows.
  if (charSize != GlyphHeight) return false;
  // The table starts right after the bitmaps: a PSF1 font of 256 glyphs has it at 4 + 256 * 16 =
  // 4100.
  std::size_t table = headerSize + glyphs * charSize;
  if (table > d.size()) return false;
  std::size_t at = table;
  // The table holds one entry per glyph, in glyph order, so g and at advance together. If the
  // table ends early, the remaining glyphs simply get no mapping.
  for (std::size_t g = 0; g < glyphs && at < d.size(); ++g) {
    Glyph glyph{};
    for (int r = 0; r < GlyphHeight; ++r) glyph[r] = d[headerSize + g * charSize + r];
    // Code points after a sequence marker combine into one character and don't stand for the glyph
    // by themselves, so they are skipped up to the end of the entry. The flag starts afresh for
    // each glyph.
    bool inSequence = false;
    while (at < d.size()) {
      char32_t cp = 0;
      if (psf2) {
        std::uint8_t b = d[at];
        // 0xFF ends an entry and 0xFE starts a sequence. Neither byte occurs in UTF-8, so both can
        // be tested before decoding.
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. E2 98 BA has extra = 2 and mask 0x0F: 0x2, then 0x98, then 0x263A.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        cp = extra == 0 ? b : (b & (0x3F >> extra));
        ++at;
        for (int i = 0; i < extra && at < d.size(); ++i, ++at) cp = (cp << 6) | (d[at] & 0x3F);
      } else {
        // PSF1 entries are 16-bit units, so a table cut off inside a unit or before a terminator
        // fails the whole font.
        if (at + 1 >= d.size()) return false;
        std::uint16_t v = static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          inSequence = true;
          continue;
        }
        cp = v;
      }
      // The first glyph to claim a code point keeps it.
      if (!inSequence && out.find(cp) == out.end()) out[cp] = glyph;
    }
  }
  return true;
}

// Unifont hex lines "XXXX:32 hex digits" are 8x16 glyphs; wider ones are left out.
void readUnifont(const char* path, std::map<char32_t, Glyph>& out) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    // 16 rows of two hex digits make 32, so the length alone tells an 8x16 glyph from a wider one.
    if (colon == std::string::npos || line.size() - colon - 1 != 32) continue;
    char32_t cp = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    Glyph glyph{};
    for (int r = 0; r < GlyphHeight; ++r) {
      // Row r takes the two digits at colon + 1 + 2 * r, so row 3 starts at colon + 7.
      glyph[r] =
          static_cast<std::uint8_t>(std::stoul(line.substr(colon + 1 + 2 * r, 2), nullptr, 16));
    }
    out.emplace(cp, glyph);
  }
}

}  // namespace

// Returns 2 for wrong usage and 1 when the console font, a glyph or the output fails.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: font_gen CONSOLE_FONT.psf.gz UNIFONT.hex OUTPUT.cpp\n";
    return 2;
  }
  auto console = readGzip(argv[1]);
  std::map<char32_t, Glyph> fromConsole;
  if (!console || !readConsoleFont(*console, fromConsole)) {
    std::cerr << "font_gen: " << argv[1] << " is not an 8x16 PSF font with a Unicode table\n";
    return 1;
  }
  std::map<char32_t, Glyph> fromUnifont;
  readUnifont(argv[2], fromUnifont);

  // The text is collected in memory and the output file opened only at the end, so a missing glyph
  // leaves an earlier output untouched.
  std::ostringstream out;
  out << "// Generated by font_gen from " << argv[1] << " and " << argv[2] << ".\n"
      << "#include \"draw/font.hpp\"\n\nnamespace quarvel::draw {\n\n"
      << "const std::array<Glyph, GlyphCount> Cp437Font = {{\n";
  for (int code = 0; code < 256; ++code) {
    Glyph glyph{};
    // Codes 0, 32 and 255 stay blank without a lookup, so neither font has to supply them.
    if (code != 0 && code != 32 && code != 255) {
      char32_t cp = Cp437Unicode[code];
      auto found = fromConsole.find(cp);
      if (found != fromConsole.end()) {
        glyph = found->second;
      } else if (auto uni = fromUnifont.find(cp); uni != fromUnifont.end()) {
        glyph = uni->second;
      } else {
        std::cerr << "font_gen: no glyph for code " << code << "\n";
        return 1;
      }
    }
    out << "    {{";
    for (int r = 0; r < GlyphHeight; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyph[r]);
      out << hex << (r + 1 < GlyphHeight ? ", " : "");
    }
    out << "}},\n";
  }
  out << "}};\n\nconst std::array<char32_t, GlyphCount> Cp437Unicode = {\n";
  for (int code = 0; code < 256; ++code) {
    // The cast makes the stream print a number, as char32_t isn't written as one. Code 255 is
    // listed as a plain space instead of the table's 0x00A0, matching its blank glyph.
    out << "    0x" << std::hex
        << static_cast<std::uint32_t>(code == 0 || code == 255 ? 0x20 : Cp437Unicode[code])
        << std::dec << ",\n";
  }
  out << "};\n\n}  // namespace quarvel::draw\n";
  std::ofstream file(argv[3]);
  file << out.str();
  return file ? 0 : 1;
}
