// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of a page change in the town and dungeon editor: clearing the screen, unpacking a
// 30x30 map, building its markers, drawing its 900 cells and the key panel, on the headless
// platform with the sample's maps and Quarvel's own tile pictures.
// Medians: quarvel_bench --benchmark_filter=Town --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/map_loader.hpp"
#include "draw/palette.hpp"
#include "editors/town/town_editor.hpp"
#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "platform/pointer.hpp"
#include "sample/sample_content.hpp"
#include "ui/bindings.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/help_screen.hpp"
#include "ui/map_pages.hpp"
#include "ui/session.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::editors {
namespace {

constexpr std::int16_t TantegelCastle = 4;  // 30x30 cells

struct Bench {
  std::unique_ptr<platform::Platform> platform = platform::makeHeadlessPlatform();
  std::unique_ptr<ui::Session> s = std::make_unique<ui::Session>();
  TownStatusShown shown;

  Bench() {
    platform::setScreenMode(platform->screen, platform::ScreenMode::Picture);
    const auto& data = ui::TilePictureData;
    for (std::size_t k = 1; 2 * k <= data.size() && k < s->TileSheet.size(); ++k) {
      s->TileSheet[k] = static_cast<std::uint16_t>(data[2 * k - 2] | (data[2 * k - 1] << 8));
    }
    ui::setGamePalette(*platform);
    s->MapBlock = sample::sampleMapBlock();
    s->editor.currentMap = TantegelCastle;
  }
};

void BM_TownPageChange(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    platform::clearScreen(b.platform->screen);
    ui::loadMap(*b.platform, *b.s, TantegelCastle);
    drawTownKeys(*b.platform, *b.s, b.shown);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(BM_TownPageChange);

// Page Down and Page Up between two 30x30 maps: the screen stays and only what differs is drawn.
void BM_TownPageChangeBetween30x30Maps(benchmark::State& state) {
  constexpr std::int16_t Breconary = 8;  // 30x30 cells, roofed
  Bench b;
  ui::loadMap(*b.platform, *b.s, TantegelCastle);
  drawTownKeys(*b.platform, *b.s, b.shown);
  std::int16_t map = Breconary;
  for (auto _ : state) {
    b.s->editor.currentMap = map;
    ui::loadMapOver(*b.platform, *b.s, map);
    drawTownPanelChanges(*b.platform, *b.s, b.shown);
    map = map == Breconary ? TantegelCastle : Breconary;
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(BM_TownPageChangeBetween30x30Maps);

void BM_TownCursorMove(benchmark::State& state) {
  Bench b;
  ui::loadMap(*b.platform, *b.s, TantegelCastle);
  drawTownKeys(*b.platform, *b.s, b.shown);
  int x = 0;
  for (auto _ : state) {
    ui::drawCell(*b.platform, *b.s, x, 5);
    x = (x + 1) % 30;
    drawTownStatus(*b.platform, *b.s, b.shown);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(BM_TownCursorMove);

// F1 and back: the help drawn from the editor's table, then the screen put back.
void BM_TownKeyHelp(benchmark::State& state) {
  Bench b;
  ui::loadMap(*b.platform, *b.s, TantegelCastle);
  drawTownKeys(*b.platform, *b.s, b.shown);
  for (auto _ : state) {
    b.platform->events.push_back(platform::characterEvent(' '));
    const auto help =
        ui::makeHelpScreen(*b.platform, *b.s, "Town and dungeon editor", townBindings());
    ui::runScreens(*b.platform, *b.s, *help);
    benchmark::DoNotOptimize(b.platform->screen.pixels.data());
  }
}
BENCHMARK(BM_TownKeyHelp);

// The dispatch's look-up of a key near the table's end.
void BM_TownKeyLookup(benchmark::State& state) {
  const platform::Event key =
      platform::pointerEvent({platform::PointerAction::Drag, {8, 8}, {0, 0}});
  for (auto _ : state) benchmark::DoNotOptimize(ui::findBinding(townBindings(), key));
}
BENCHMARK(BM_TownKeyLookup);

}  // namespace
}  // namespace quarvel::editors
