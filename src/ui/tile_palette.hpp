// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The tile palette (V): a box over the map with every value of the map's kind, its picture and
// its name, one a row. Up and Down choose, Enter or a click on a row takes the value, ESC leaves
// the paint value as it was. The caller redraws what the box covered.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// The text rows and columns (from 1) the box's rows of values start at.
constexpr int PaletteFirstRow = 3;
constexpr int PaletteColumn = 4;

// How many values the palette offers for a kind: 8 for shrines and caves (their low three bits),
// 16 otherwise.
int paletteValues(rom::MapKind kind);

// Shows the box with `current` chosen (its low three bits on shrines and caves) as a screen over
// the map: the value taken goes to `taken` (nothing for ESC), which must outlive the screen.
std::unique_ptr<ModalScreen> openPalette(platform::Platform& p, ui::Session& s, rom::MapKind kind,
                                         std::int16_t current, std::optional<std::int16_t>& taken);

}  // namespace quarvel::ui
