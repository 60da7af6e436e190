// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "draw/zone_drawing.hpp"

#include <string>

namespace quarvel::draw {
namespace {

// Clear of the lines, so both stay readable.
constexpr int NumberInsetPx = 2;

}  // namespace

// Each zone draws just its top and left lines, because the neighbours' lines close its right and
// bottom sides. The last column and row have no such neighbour, so they also draw the outer edge.
void drawZone(const Raster& raster, const rom::ZoneGrid& grid, int zone, int cellPx) {
  const int zonePx = rom::ZoneSideCells * cellPx;
  // The last pixel of the whole grid, not the one after it, so the closing lines still fall on a
  // raster exactly as large as the map.
  const int edgePx = rom::ZonesPerSide * zonePx - 1;
  const int zx = zone % rom::ZonesPerSide;
  const int zy = zone / rom::ZonesPerSide;
  const int left = zx * zonePx;
  const int top = zy * zonePx;
  const int right = left + zonePx - 1;
  const int bottom = top + zonePx - 1;
  drawLine(raster, left, top, right, top, ZoneGridColour);
  drawLine(raster, left, top, left, bottom, ZoneGridColour);
  if (zx == rom::ZonesPerSide - 1) drawLine(raster, edgePx, top, edgePx, bottom, ZoneGridColour);
  if (zy == rom::ZonesPerSide - 1) drawLine(raster, left, edgePx, right, edgePx, ZoneGridColour);
  // Drawn last because each character paints its whole cell, background included.
  drawText(raster, left + NumberInsetPx, top + NumberInsetPx,
           std::to_string(rom::zoneValue(grid, zone)), ZoneGridColour, 0);
}

void drawZones(const Raster& raster, const rom::ZoneGrid& grid, int cellPx) {
  for (int zone = 0; zone < rom::ZoneCount; ++zone) drawZone(raster, grid, zone, cellPx);
}

}  // namespace quarvel::draw
