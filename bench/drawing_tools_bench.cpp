// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost of the drawing tools on the overworld: a flood fill of all 14,400 cells, a 30x30 paste
// (each alone, and as the editor runs it: written through the journal as one step, then undone),
// and counting the free bytes after a one-cell paint.
// Medians: quarvel_bench --benchmark_filter=Tools --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/journal_steps.hpp"
#include "editors/common/drawing_tools.hpp"
#include "platform/event.hpp"
#include "platform/platform.hpp"
#include "rom/grid_tools.hpp"
#include "rom/overworld_budget.hpp"
#include "ui/session.hpp"

namespace quarvel::app {
namespace {

constexpr int Size = rom::OverworldSize;
constexpr int PasteCells = 30;
const rom::MapArea Overworld{rom::MapKind::Overworld, Size, Size};
const editors::ToolTarget OverworldTarget{document::OverworldCellsHistory, Overworld, 1};

// Long runs of water with land in between, about as busy as the game's map.
void fillLikeTheGame(rom::MapGrid& g) {
  std::uint32_t seed = 7;
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      seed = seed * 1103515245u + 12345u;
      const bool change = (seed >> 16) % 9 == 0;
      const std::int16_t left = x > 0 ? g.at(x - 1, y) : std::int16_t{4};
      g.at(x, y) = change ? static_cast<std::int16_t>((seed >> 20) % 8) : left;
    }
  }
}

void apply(rom::MapGrid& g, const std::vector<rom::CellWrite>& writes) {
  for (const rom::CellWrite& w : writes) g.at(w.x, w.y) = w.value;
}

rom::Clipboard pastedBlock() {
  rom::MapGrid source;
  fillLikeTheGame(source);
  return rom::copyBlock(source, Overworld, {0, 0, PasteCells - 1, PasteCells - 1});
}

struct Editor {
  std::unique_ptr<platform::Platform> platform = platform::makeHeadlessPlatform();
  std::unique_ptr<ui::Session> s = std::make_unique<ui::Session>();
};

void BM_ToolsFloodFillWholeOverworld(benchmark::State& state) {
  auto g = std::make_unique<rom::MapGrid>();
  g->cells.fill(4);
  std::int16_t paint = 6;
  for (auto _ : state) {
    const auto writes = rom::floodFill(*g, Overworld, 60, 60, paint);
    apply(*g, writes);
    paint = static_cast<std::int16_t>(10 - paint);
    benchmark::DoNotOptimize(g->cells.data());
  }
}
BENCHMARK(BM_ToolsFloodFillWholeOverworld);

void BM_ToolsFloodFillWholeOverworldAsOneStepAndUndo(benchmark::State& state) {
  Editor e;
  e.s->TileGrid.cells.fill(4);
  e.s->editor.paintTile = 6;
  const platform::Event fill = platform::characterEvent('F');
  for (auto _ : state) {
    const auto written = editors::useTool(*e.s, OverworldTarget, fill, 60, 60);
    document::undo(*e.s, document::OverworldCellsHistory);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_ToolsFloodFillWholeOverworldAsOneStepAndUndo);

void BM_ToolsPaste30x30(benchmark::State& state) {
  auto g = std::make_unique<rom::MapGrid>();
  fillLikeTheGame(*g);
  const rom::Clipboard clip = pastedBlock();
  for (auto _ : state) {
    const auto writes = rom::pasteClipboard(*g, Overworld, 45, 45, clip);
    benchmark::DoNotOptimize(writes.data());
  }
}
BENCHMARK(BM_ToolsPaste30x30);

void BM_ToolsPaste30x30AsOneStepAndUndo(benchmark::State& state) {
  Editor e;
  fillLikeTheGame(e.s->TileGrid);
  e.s->editor.clipboard = pastedBlock();
  const platform::Event paste = platform::ctrlEvent('V');
  for (auto _ : state) {
    const auto written = editors::useTool(*e.s, OverworldTarget, paste, 45, 45);
    document::undo(*e.s, document::OverworldCellsHistory);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_ToolsPaste30x30AsOneStepAndUndo);

void BM_ToolsFreeBytesAfterAPaint(benchmark::State& state) {
  auto s = std::make_unique<rom::SharedBuffers>();
  fillLikeTheGame(s->TileGrid);
  int x = 0;
  for (auto _ : state) {
    x = (x + 37) % Size;
    std::int16_t& cell = s->TileGrid.at(x, 60);
    cell = static_cast<std::int16_t>((cell + 1) % 8);
    benchmark::DoNotOptimize(rom::freeOverworldBytes(*s, rom::RomEdition::DragonWarrior));
  }
}
BENCHMARK(BM_ToolsFreeBytesAfterAPaint);

}  // namespace
}  // namespace quarvel::app
