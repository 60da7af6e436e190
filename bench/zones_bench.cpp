// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of the zone view: the grid and numbers over the whole overworld when the view opens,
// and one zone's cells, lines and number, which a cursor move or a zone change redraws.
// Medians: quarvel_bench --benchmark_filter=Zone --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "draw/zone_drawing.hpp"
#include "platform/platform.hpp"
#include "platform/screen.hpp"
#include "rom/enemy_zones.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/session.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::editors {
namespace {

struct Bench {
  std::unique_ptr<platform::Platform> platform = platform::makeHeadlessPlatform();
  std::unique_ptr<ui::Session> s = std::make_unique<ui::Session>();
  rom::ZoneGrid grid{};

  Bench() {
    platform::setScreenMode(platform->screen, platform::ScreenMode::Picture);
    s->editor.mapKind = rom::MapKind::Overworld;
    const auto& data = ui::TilePictureData;
    for (std::size_t k = 1; 2 * k <= data.size() && k < s->TileSheet.size(); ++k) {
      s->TileSheet[k] = static_cast<std::uint16_t>(data[2 * k - 2] | (data[2 * k - 1] << 8));
    }
    for (int y = 0; y < rom::OverworldSize; ++y) {
      for (int x = 0; x < rom::OverworldSize; ++x) {
        s->TileGrid.at(x, y) = static_cast<std::int16_t>((x / 3 + y / 5) % 16);
      }
    }
    for (int zone = 0; zone < rom::ZoneCount; ++zone) rom::setZoneValue(grid, zone, zone % 14);
  }
};

void ZoneGridOverTheOverworld(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    draw::drawZones(platform::rasterOf(b.platform->screen), b.grid, draw::OverworldCellPx);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(ZoneGridOverTheOverworld);

void ZoneRedrawnAfterAKey(benchmark::State& state) {
  Bench b;
  constexpr int Zone = 27;
  const int left = (Zone % rom::ZonesPerSide) * rom::ZoneSideCells;
  const int top = (Zone / rom::ZonesPerSide) * rom::ZoneSideCells;
  for (auto _ : state) {
    for (int y = top; y < top + rom::ZoneSideCells; ++y) {
      for (int x = left; x < left + rom::ZoneSideCells; ++x)
        ui::drawOverworldCell(*b.platform, *b.s, x, y);
    }
    draw::drawZone(platform::rasterOf(b.platform->screen), b.grid, Zone, draw::OverworldCellPx);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(ZoneRedrawnAfterAKey);

}  // namespace
}  // namespace quarvel::editors
