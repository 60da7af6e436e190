// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/screen_png.hpp"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace quarvel::platform {

// Saves a screen in two forms: the raster as an indexed PNG through libpng's simplified API, and
// the text grid as lines read back from the pixels. Both report failure through their result alone
// and leave the screen unchanged.
bool writeScreenPng(const Screen& screen, const std::string& path) {
  const int height = screenHeightPx(screen);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = ScreenWidthPx;
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = PaletteSize;
  // The map holds three bytes per entry, red first, so a palette value of 0x00AA5500 is stored as
  // AA, 55, 00.
  std::vector<png_byte> colourMap;
  for (std::uint32_t rgb : screen.palette) {
    colourMap.push_back(static_cast<png_byte>(rgb >> 16));
    colourMap.push_back(static_cast<png_byte>(rgb >> 8));
    colourMap.push_back(static_cast<png_byte>(rgb));
  }
  int ok = png_image_write_to_file(&image, path.c_str(), 0, screen.pixels.data(), ScreenWidthPx,
                                   colourMap.data());
  return ok != 0;
}

bool writeScreenText(const Screen& screen, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : screenTextLines(screen)) out << line << '\n';
  return static_cast<bool>(out);
}

}  // namespace quarvel::platform
