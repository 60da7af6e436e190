// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Maps out to Tiled and back: --export-maps as TMX (29 maps and their tile images) and
// --import-map of each of them, as the verbs run them, files included.
// Medians: quarvel_bench --benchmark_filter=Tiled --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/verbs/map_picture.hpp"
#include "app/verbs/verbs.hpp"
#include "rom/map_catalogue.hpp"
#include "sample_folder.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

// Arg 0: export only; arg 1: export, then import every map file (each imports unchanged, so the
// import's work is reading, checking and encoding, with nothing to write).
void BM_TiledExportAndImportAllMaps(benchmark::State& state) {
  const bool import = state.range(0) != 0;
  SampleFolder folder;
  ExportOptions exportOptions;
  exportOptions.format = MapFormat::Tmx;
  exportOptions.force = true;
  const ImportOptions importOptions{MapFormat::Tmx, false, false, false};
  std::ostringstream ignored;
  for (auto _ : state) {
    if (exportMapsVerb("SAMPLE.NES", "maps", exportOptions) != 0) state.SkipWithError("export");
    if (!import) continue;
    for (int map = 1; map < rom::MapCount; ++map) {
      const std::string file = "maps/" + mapFileName(map, ".tmx");
      if (importMapVerb("SAMPLE.NES", map, file, importOptions, ignored) != 0) {
        state.SkipWithError("import");
      }
    }
  }
}
BENCHMARK(BM_TiledExportAndImportAllMaps)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("import")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quarvel::app
