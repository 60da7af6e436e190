// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --check's work on an 80 KB ROM: every chest and staircase, every chest picture of maps 2-29,
// every overworld row; then the people, the staircase ends' cells and the Throne Room presets.
// Median: quarvel_bench --benchmark_filter=Check
//                                --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "rom/door_and_people_checks.hpp"
#include "rom/rom_checks.hpp"
#include "sample/sample_content.hpp"

namespace quarvel::app {
namespace {

void BM_CheckRom(benchmark::State& state) {
  const std::vector<std::uint8_t> rom = sample::sampleRom(rom::RomEdition::DragonWarrior);
  for (auto _ : state) {
    const rom::RomCheck check = rom::checkRom(rom, rom::layoutFor(rom::RomEdition::DragonWarrior));
    benchmark::DoNotOptimize(check.findings.data());
  }
}
BENCHMARK(BM_CheckRom)->Unit(benchmark::kMicrosecond);

void BM_CheckPeopleAndDoors(benchmark::State& state) {
  const std::vector<std::uint8_t> rom = sample::sampleRom(rom::RomEdition::DragonWarrior);
  for (auto _ : state) {
    const std::vector<rom::Finding> findings =
        rom::checkPeopleAndDoors(rom, rom::RomEdition::DragonWarrior);
    benchmark::DoNotOptimize(findings.data());
  }
}
BENCHMARK(BM_CheckPeopleAndDoors)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarvel::app
