// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of undoing and redoing a 100-cell draw-mode stroke in the town and dungeon editor:
// putting the cells back and redrawing them, on the headless platform with the sample's maps and
// Quarvel's own tile pictures.
// Medians: quarvel_bench --benchmark_filter=Journal --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "document/journal_steps.hpp"
#include "document/map_loader.hpp"
#include "draw/palette.hpp"
#include "editors/town/town_editor.hpp"
#include "platform/platform.hpp"
#include "sample/sample_content.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/map_pages.hpp"
#include "ui/session.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::editors {
namespace {

constexpr std::int16_t TantegelCastle = 4;  // 30x30 cells
constexpr int StrokeCells = 100;
constexpr int MapWidth = 30;

void BM_JournalUndoRedoStroke(benchmark::State& state) {
  auto platform = platform::makeHeadlessPlatform();
  auto s = std::make_unique<ui::Session>();
  platform::setScreenMode(platform->screen, platform::ScreenMode::Picture);
  const auto& data = ui::TilePictureData;
  for (std::size_t k = 1; 2 * k <= data.size() && k < s->TileSheet.size(); ++k) {
    s->TileSheet[k] = static_cast<std::uint16_t>(data[2 * k - 2] | (data[2 * k - 1] << 8));
  }
  ui::setGamePalette(*platform);
  s->MapBlock = sample::sampleMapBlock();
  s->editor.currentMap = TantegelCastle;
  ui::loadMap(*platform, *s, TantegelCastle);
  // Every cell of the stroke gets another value, so the step holds all 100.
  document::beginStroke(*s, document::mapHistory(TantegelCastle));
  for (int i = 0; i < StrokeCells; ++i) {
    const int x = i % MapWidth;
    const int y = i / MapWidth;
    const auto value = static_cast<std::int16_t>((s->TileGrid.at(x, y) + 1) % 16);
    document::apply(*s, document::mapHistory(TantegelCastle), document::EditTarget::TileGrid,
                    document::cellIndex(x, y, rom::OverworldSize), value);
  }
  if (s->journal[document::mapHistory(TantegelCastle)].steps.back().changes.size() != StrokeCells) {
    state.SkipWithError("the stroke does not hold 100 cells");
    return;
  }
  for (auto _ : state) {
    moveInTownHistory(*platform, *s, false);
    moveInTownHistory(*platform, *s, true);
    benchmark::DoNotOptimize(platform->screen.pixels.data());
  }
}
BENCHMARK(BM_JournalUndoRedoStroke);

}  // namespace
}  // namespace quarvel::editors
