// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --check's work on an 80 KB ROM: every chest and staircase, every chest picture of maps 2-29,
// every overworld row. Median: quarvel_bench --benchmark_filter=CheckRom
//                                --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/sample/sample_content.hpp"
#include "rom/rom_checks.hpp"

namespace quarvel::app {
namespace {

void BM_CheckRom(benchmark::State& state) {
  const std::vector<std::uint8_t> rom = app::sampleRom(rom::RomEdition::DragonWarrior);
  for (auto _ : state) {
    const rom::RomCheck check = rom::checkRom(rom, rom::layoutFor(rom::RomEdition::DragonWarrior));
    benchmark::DoNotOptimize(check.findings.data());
  }
}
BENCHMARK(BM_CheckRom)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarvel::app
