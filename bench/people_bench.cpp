// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading the whole people area with both pointer tables and laying it out again, as the people
// editor's load and save do, on tables that fill the 432 bytes with the game's list lengths.
// Medians: quarvel_bench --benchmark_filter=People --benchmark_repetitions=10
//          --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "rom/people_tables.hpp"
#include "support/people_fixture.hpp"

namespace quarvel::app {
namespace {

// Twelve blocks in the game's order with its lengths: 432 bytes in all.
rom::PeopleImage fullArea() {
  return *rom::layOutPeople(testing::peopleFixture());
}

void PeopleDecodeAndRelay(benchmark::State& state) {
  const rom::PeopleImage image = fullArea();
  for (auto _ : state) {
    const rom::PeopleRead read = rom::decodePeopleTables(image);
    auto laid = rom::layOutPeople(*read.tables);
    benchmark::DoNotOptimize(laid);
  }
}
BENCHMARK(PeopleDecodeAndRelay);

// What --import-map does with changed people: their bytes rewritten where they lie.
void PeopleRewriteInPlace(benchmark::State& state) {
  const rom::PeopleImage image = fullArea();
  rom::PeopleTables tables = *rom::decodePeopleTables(image).tables;
  tables.blocks[4].standing[3].talk ^= 0x40;
  for (auto _ : state) {
    auto rewritten = rom::rewritePeopleInPlace(image, tables);
    benchmark::DoNotOptimize(rewritten);
  }
}
BENCHMARK(PeopleRewriteInPlace);

}  // namespace
}  // namespace quarvel::app
