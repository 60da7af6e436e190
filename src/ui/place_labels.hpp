// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The named places of the overworld, shown over the map on request.
#pragma once

#include <array>
#include <string_view>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

struct PlaceLabel {
  std::string_view name;
  int x;
  int y;
};

constexpr std::array<PlaceLabel, 14> PlaceLabels = {{
    {"Rain Shrine", 81, 1},
    {"Garinham", 2, 2},
    {"Kol", 104, 10},
    {"Erd's Cave", 28, 12},
    {"Breconray", 48, 41},
    {"Tantegel", 43, 43},
    {"Pass1", 104, 44},
    {"Pass2", 104, 49},
    {"Charlock", 48, 48},
    {"Cave", 29, 57},
    {"Rimuldar", 102, 72},
    {"Hauksness", 25, 89},
    {"Cantlin", 73, 102},
    {"Rbow", 108, 109},
}};

// A box in colour 4 around the place's cell and its name, then a line end, at text row
// (y + 1) / 4 + 1, column (x + 1) / 2 + 2.
void drawPlaceLabel(platform::Platform& p, int x, int y, std::string_view name);
// Every label in table order.
void drawPlaceLabels(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::ui
