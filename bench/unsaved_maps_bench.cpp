// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cost the town and dungeon editor adds to every key for keeping unsaved edits: packing the
// map on show into MapBlock and finding the maps that differ from the ROM, for the title.
// Medians: quarvel_bench --benchmark_filter=UnsavedMaps --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>

#include "document/map_loader.hpp"
#include "platform/platform.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "sample/sample_content.hpp"
#include "ui/current_map.hpp"
#include "ui/session.hpp"

namespace quarvel::app {
namespace {

constexpr std::int16_t TantegelCastle = 4;  // 30x30 cells

void BM_UnsavedMapsKeepAndFindPerKey(benchmark::State& state) {
  auto platform = platform::makeHeadlessPlatform();
  auto s = std::make_unique<ui::Session>();
  s->MapBlock = sample::sampleMapBlock();
  s->MapBlockOnDisk = s->MapBlock;
  // Every third byte of the block edited: every map differs, so none is passed over early.
  for (std::size_t i = 0; i < s->MapBlock.size(); i += 3) s->MapBlock[i] ^= 0x11;
  s->editor.currentMap = TantegelCastle;
  s->editor.mapKind = rom::MapKind::Town;
  rom::unpackMap(*s, *rom::findMap(TantegelCastle));
  for (auto _ : state) {
    ui::keepCurrentMap(*s);
    benchmark::DoNotOptimize(document::changedMaps(*s));
  }
}
BENCHMARK(BM_UnsavedMapsKeepAndFindPerKey);

}  // namespace
}  // namespace quarvel::app
