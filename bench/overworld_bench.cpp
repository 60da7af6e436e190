// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of entering the overworld: decoding its 120 rows into TileGrid, drawing all 14,400
// cells with their markers and presenting the frame, on the headless platform.
// Medians: quarvel_bench --benchmark_filter=Overworld --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "document/overworld_files.hpp"
#include "platform/platform.hpp"
#include "ui/overworld_view.hpp"
#include "ui/session.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::app {
namespace {

// Quarvel's own tile pictures, as loadTileSheet would leave them.
void loadBuiltInPictures(ui::Session& s) {
  const auto& data = ui::TilePictureData;
  for (std::size_t k = 1; 2 * k <= data.size() && k < s.TileSheet.size(); ++k) {
    s.TileSheet[k] = static_cast<std::uint16_t>(data[2 * k - 2] | (data[2 * k - 1] << 8));
  }
}

// A map about as busy as the game's: runs of 1 to 12 cells of changing terrain, each row
// exactly as long as its runs, and a few hundred marked cells.
void buildBusyOverworld(ui::Session& s) {
  int p = 0;
  s.OverworldRowStart[-1] = 0;
  s.OverworldRowStart[0] = 0;
  for (int row = 0; row < rom::OverworldRows; ++row) {
    int covered = 0;
    for (int i = 0; covered < rom::OverworldColumns; ++i) {
      const int cells = 1 + (row * 7 + i * 5) % 12;
      const int terrain = (row + i * 3) % 16;
      s.OverworldBlock[static_cast<std::size_t>(p++)] =
          static_cast<std::uint8_t>(terrain * 16 + cells - 1);
      covered += cells;
    }
    s.OverworldRowStart[row + 1] = static_cast<std::int16_t>(p);
  }
  for (int i = 0; i < 300; ++i) {
    s.SpecialsLayer.at((i * 37) % 120, (i * 53) % 120) = static_cast<std::int16_t>(4 + i % 130);
  }
}

struct Bench {
  std::unique_ptr<platform::Platform> platform = platform::makeHeadlessPlatform();
  std::unique_ptr<ui::Session> s = std::make_unique<ui::Session>();

  Bench() {
    platform::setScreenMode(platform->screen, platform::ScreenMode::Picture);
    s->editor.mapKind = rom::MapKind::Overworld;
    loadBuiltInPictures(*s);
    buildBusyOverworld(*s);
    rom::decodeOverworldRows(*s, 0, rom::OverworldRows - 1);
  }
};

void BM_EnterOverworld(benchmark::State& state) {
  Bench b;
  state.counters["mapBytes"] = b.s->OverworldRowStart[rom::OverworldRows];
  for (auto _ : state) {
    rom::decodeOverworldRows(*b.s, 0, rom::OverworldRows - 1);
    ui::drawOverworldView(*b.platform, *b.s);
    platform::present(*b.platform);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EnterOverworld)->Unit(benchmark::kMicrosecond);

// The two halves of the entry on their own, to see where its time goes.
void BM_DecodeOverworld(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    rom::decodeOverworldRows(*b.s, 0, rom::OverworldRows - 1);
    benchmark::DoNotOptimize(b.s->TileGrid.cells.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeOverworld)->Unit(benchmark::kMicrosecond);

void BM_DrawOverworldView(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    ui::drawOverworldView(*b.platform, *b.s);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawOverworldView)->Unit(benchmark::kMicrosecond);

// The view drawn whole after a cell changed, which the kept copy of the last view cannot show.
void BM_DrawOverworldViewAfterAChange(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.s->TileGrid.at(0, 0) = static_cast<std::int16_t>(b.s->TileGrid.at(0, 0) ^ 1);
    ui::drawOverworldView(*b.platform, *b.s);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawOverworldViewAfterAChange)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarvel::app
