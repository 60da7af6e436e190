// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/grid_tools.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quarvel::rom {
namespace {

// Works out what a drawing action would change, reading the grid and handing back a list of
// writes. Flood fill, block fill and paste pass their values through paintedValue, which decides
// the bits that may change, then through addWrite, which drops cells already holding the result,
// so an empty list means nothing to do. Flood fill tests cells with onMap while the block tools
// clip first with cutToMap; both respect the map's size and the grid's.
constexpr std::int16_t RoofBit = 8;
constexpr std::int16_t PictureBits = 7;
constexpr std::int16_t CellBits = 15;

bool halfRange(MapKind kind) {
  return kind == MapKind::Shrine || kind == MapKind::Cave;
}

bool onMap(const MapArea& area, int x, int y) {
  return x >= 0 && y >= 0 && x < area.width && y < area.height && MapGrid::contains(x, y);
}

// What the flood fill compares: what the cell shows.
std::int16_t shownValue(MapKind kind, std::int16_t v) {
  return halfRange(kind) ? static_cast<std::int16_t>(v & PictureBits) : v;
}

void addWrite(std::vector<CellWrite>& out, const MapGrid& grid, int x, int y, std::int16_t value) {
  if (grid.at(x, y) != value) out.push_back({x, y, value});
}

}  // namespace

CellBlock blockBetween(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::int16_t paintedValue(MapKind kind, std::int16_t current, std::int16_t paint) {
  if (!halfRange(kind)) return paint;
  // In a cave, painting 2 over 13 (roof bit 8 plus picture 5) leaves 10.
  return static_cast<std::int16_t>((current & RoofBit) | (paint & PictureBits));
}

std::vector<CellWrite> floodFill(const MapGrid& grid, const MapArea& area, int x, int y,
                                 std::int16_t paint) {
  std::vector<CellWrite> out;
  if (!onMap(area, x, y)) return out;
  const std::int16_t target = shownValue(area.kind, grid.at(x, y));
  // Each cell is queued at most once; the queue is the visit order.
  std::array<bool, MapGrid::width * MapGrid::height> seen{};
  std::vector<int> queue;
  auto visit = [&](int cx, int cy) {
    if (!onMap(area, cx, cy)) return;
    const auto index = static_cast<std::size_t>(cy * MapGrid::width + cx);
    // Marking a cell when it is queued, not when it is painted, ends the fill even if paint equals
    // the target, and keeps a cell with several matching neighbours from being listed twice.
    if (seen[index] || shownValue(area.kind, grid.at(cx, cy)) != target) return;
    seen[index] = true;
    queue.push_back(static_cast<int>(index));
  };
  visit(x, y);
  // An index is used because visit appends to the queue, which may move its storage.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int cx = queue[next] % MapGrid::width;
    const int cy = queue[next] / MapGrid::width;
    addWrite(out, grid, cx, cy, paintedValue(area.kind, grid.at(cx, cy), paint));
    visit(cx + 1, cy);
    visit(cx - 1, cy);
    visit(cx, cy + 1);
    visit(cx, cy - 1);
  }
  return out;
}

namespace {

// The part of the block on the map; its width or height is 0 or less when there is none.
CellBlock cutToMap(const MapArea& area, CellBlock b) {
  // A block wholly left of the map, say columns -5 to -3, becomes left 0 and right -3, so the
  // callers' loops do not run.
  const int right = std::min({b.right, area.width - 1, MapGrid::width - 1});
  const int bottom = std::min({b.bottom, area.height - 1, MapGrid::height - 1});
  return {std::max(b.left, 0), std::max(b.top, 0), right, bottom};
}

}  // namespace

std::vector<CellWrite> fillBlock(const MapGrid& grid, const MapArea& area, CellBlock block,
                                 std::int16_t paint) {
  std::vector<CellWrite> out;
  const CellBlock b = cutToMap(area, block);
  for (int y = b.top; y <= b.bottom; ++y) {
    for (int x = b.left; x <= b.right; ++x) {
      addWrite(out, grid, x, y, paintedValue(area.kind, grid.at(x, y), paint));
    }
  }
  return out;
}

Clipboard copyBlock(const MapGrid& grid, const MapArea& area, CellBlock block) {
  Clipboard clip;
  clip.kind = area.kind;
  const CellBlock b = cutToMap(area, block);
  if (b.width() <= 0 || b.height() <= 0) return clip;
  clip.width = b.width();
  clip.height = b.height();
  clip.cells.reserve(static_cast<std::size_t>(clip.width * clip.height));
  for (int y = b.top; y <= b.bottom; ++y) {
    // Cells keep their roof bit here; pasteClipboard strips it using clip.kind.
    for (int x = b.left; x <= b.right; ++x) clip.cells.push_back(grid.at(x, y));
  }
  return clip;
}

std::vector<CellWrite> pasteClipboard(const MapGrid& grid, const MapArea& area, int x, int y,
                                      const Clipboard& clipboard) {
  std::vector<CellWrite> out;
  // The index into cells below relies on this size match.
  if (clipboard.cells.size() != static_cast<std::size_t>(clipboard.width * clipboard.height)) {
    return out;
  }
  // A 13 copied from a cave arrives in a town as 5, while a 13 from a town stays 13.
  const std::int16_t sourceBits = halfRange(clipboard.kind) ? PictureBits : CellBits;
  const CellBlock b = cutToMap(area, {x, y, x + clipboard.width - 1, y + clipboard.height - 1});
  for (int ty = b.top; ty <= b.bottom; ++ty) {
    for (int tx = b.left; tx <= b.right; ++tx) {
      // Offsets count from the uncut x and y, so a paste at x = -2 starts with clipboard column 2.
      const auto at = static_cast<std::size_t>((ty - y) * clipboard.width + (tx - x));
      const auto value = static_cast<std::int16_t>(clipboard.cells[at] & sourceBits);
      addWrite(out, grid, tx, ty, paintedValue(area.kind, grid.at(tx, ty), value));
    }
  }
  return out;
}

}  // namespace quarvel::rom
