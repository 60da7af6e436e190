// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "screen/palette.hpp"

#include "platform/screen.hpp"

namespace quarvel::screen {

void setGamePalette(app::SharedState& s) {
  constexpr int FirstEntry = 1;
  constexpr int Components = 3;
  for (std::size_t i = 0; i * Components < GamePalette.size(); ++i) {
    const int red = GamePalette[i * Components];
    const int green = GamePalette[i * Components + 1];
    const int blue = GamePalette[i * Components + 2];
    platform::setPaletteEntry(app::screenOf(s), FirstEntry + static_cast<int>(i),
                              red + 256 * green + 65536 * blue);
  }
}

}  // namespace quarvel::screen
