// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The sample overworld: a sketch of Alefgard at half resolution, each character a 2x2 block of
// cells, with the places standing on single cells.
//
//   .  grass    :  desert   n  hills    M  mountain   ~  water
//   #  rock     T  forest   %  swamp    =  bridge
//
// A place letter puts the place's terrain (town, castle, cave or stairs) on the top-left cell of
// its block and grass on the other three.
#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "sample/sample_content.hpp"

namespace quarvel::sample {
namespace {

constexpr int SketchSize = 60;
constexpr int BlockCells = 2;
constexpr int MaxRunCells = 16;
// The map data ends where the row pointer table begins.
constexpr std::size_t SampleDataBytes = 2294;

enum Terrain : std::uint8_t {
  Grass = 0,
  Desert = 1,
  Hills = 2,
  Mountain = 3,
  Water = 4,
  Rock = 5,
  Forest = 6,
  Swamp = 7,
  Town = 8,
  Cave = 9,
  Castle = 10,
  Bridge = 11,
  Stairs = 12,
};

struct SketchKey {
  char symbol;
  Terrain terrain;
};

constexpr std::array<SketchKey, 24> SketchKeys = {{
    {'.', Grass},
    {':', Desert},
    {'n', Hills},
    {'M', Mountain},
    {'~', Water},
    {'#', Rock},
    {'T', Forest},
    {'%', Swamp},
    {'=', Bridge},
    // The places, with the maps their staircases lead to.
    {'a', Castle},  // 4 Tantegel Castle
    {'b', Town},    // 8 Town of Breconary
    {'c', Castle},  // 2 Charlock Castle
    {'d', Cave},    // 22 Cave west of Tantegel
    {'e', Cave},    // 28 Erdrick's Cave
    {'g', Town},    // 9 Town of Garinham
    {'h', Town},    // 3 Ruins of Hauksness
    {'k', Town},    // 7 Village of Kol
    {'l', Town},    // 10 Cantlin
    {'o', Cave},    // 14 Shrine of Rainbow
    {'p', Stairs},  // 21 Passage to Rimuldar, mainland end
    {'q', Stairs},  // 21 Passage to Rimuldar, island end
    {'r', Town},    // 11 City of Rimuldar
    {'s', Cave},    // 12 Shrine of Sunlight
    {'w', Cave},    // 13 Shrine of Rain
}};

constexpr bool isPlace(char symbol) {
  return symbol >= 'a' && symbol <= 'z' && symbol != 'n';
}

constexpr int terrainOf(char symbol) {
  for (const SketchKey& key : SketchKeys) {
    if (key.symbol == symbol) return key.terrain;
  }
  return -1;
}

// A line break, then 60 lines of 60 characters, each ended by a line break.
constexpr std::string_view Sketch = R"(
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~..~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~.w.~~~~~~~.....~~~~~~~~~~~~~~~~~~~~~~~.......~~~~~~~~~~~~
~~~~.~~~~~~.....TTTT...~~~~~~~~~~~~~~~......TTT.....~~~~~~~~
~~~~~~~~~~...TTTTTTTT.....~~~~~~~~~~~......TTTTTT.....~~~~~~
~~~~~~~~~...TTTTTTTTT.......~~~~~~~~~....nnnTTTT.......~~~~~
~~~~~~~~~....TTTTTT.....MMM...~~~~~~~...nnnnn.........MM~~~~
~~~~~~~~.........%%%...MMMMM...~~~~~...nnn.......MMMMMM~~~~~
~~~~~~~~....nn..%%%%%...MMMM....~~~......::::...MMMMM..~~~~~
~~~~~~~...gnnnn..%%%.....MM.......~...::::::::....MM...~~~~~
~~~~~~~...nnnnn.........................::::::::.......~~~~~
~~~~~~....nnn.....TTT........................::::..k...~~~~~
~~~~~~..........TTTTTT.....nnn...................TTT...~~~~~
~~~~~......MM...TTTTT.....nnnnn........TTT......TTTTT...~~~~
~~~~~.....MMMM...TT........nnn........TTTTT......TTT....~~~~
~~~~~....MMMMM...................b...TTTTTTT............~~~~
~~~~~.....MMM...........e..~~~~~~.....TTTTT.......MM....~~~~
~~~~~~...................~~~~~~~~~~.....T........MMMM...~~~~
~~~~~~.......TTT........~~~~~~~~~~~~............MMMMM...~~~~
~~~~~~......TTTTT......~~~~~~~~~~~~~~............MMM....~~~~
~~~~~~~.....TTTTT.....~~~~~~~~~~~~~~~~..................~~~~
~~~~~~~......TTT..a...~~~~~~~....~~~~~~.......%%%.......~~~~
~~~~~~~~.d............~~~~~~..MM..~~~~~......%%%%%......~~~~
~~~~~~~~.....nnn.....~~~~~~..MMMM..~~~~~.....%%%%%.....~~~~~
~~~~~~~~....nnnnn....======...MM...~~~~~......%%%.....~~~~~~
~~~~~~~~.....nnn.....~~~~~~~...c..~~~~~~.............~~~~~~~
~~~~~~~~.............~~~~~~~~....~~~~~~~............~~~~~~~~
~~~~~~~~~.....TT......~~~~~~~~~~~~~~~~~............~~~~~~~~~
~~~~~~~~~....TTTT.....~~~~~~~~~~~~~~~~.....MM.....~~~~~~~~~~
~~~~~~~~~.....TT.......~~~~~~~~~~~~~~.....MMMM....~~~~~~~~~~
~~~~~~~~~~..............~~~~~~~~~~~~......MMMMM...~~~~~~~~~~
~~~~~~~~~~....::::.......~~~~~~~~~~.......MMMM....~~~~..~~~~
~~~~~~~~...::::::::.........................MM...~~~~~...~~~
~~~~~~~~~..::::::::::......TTT....................~~~....o~~
~~~~~~~~...:::::::::::....TTTTT...................~~.......~
~~~~~~~~...::::::::::.....TTTTT....MMMMMM.........~~...TT..~
~~~~~~~~....::::::::.......TTT....MM....MM........~~..TTTT.~
~~~~~~~~.....:::::........%%%....MM......MM.......~~...TT..~
~~~~~~~~~...............%%%%%....MM..l...MM....p.~~~....r..~
~~~~~~~~~.......nnn.....%%%%%....MM......MM......~~~...nn..~
~~~~~~~~~......nnnnn.....%%%.....MMM....MMM.....~~~~..nnnn.~
~~~~~~~~~~.....nnnnn..............MMMM.MMMM.....~~~~...nn..~
~~~~~~~~~~......nnn...............................~~~.q....~
~~~~~~~~~~~.................TTTT..................~~~~....~~
~~~~~~~~~~~%%%%............TTTTTT..........::.....~~~~~..~~~
~~~~~~~~~~%%%%%%%.........TTTTTTTT........::::....~~~~~~~~~~
~~~~~~~~~~%%%%%h%%.........TTTTTT........::::::...~~~~~~~~~~
~~~~~~~~~~~%%%%%%%%.........TTTT.........::::::..~~~~~~~~~~~
~~~~~~~~~~~~%%%%%%.......................::::...~~~~~~~~~~~~
~~~~~~~~~~~~~%%%%.......~~~~~~~~~~.........:...~~~~~~~~~~~~~
~~~~~~~~~~~~~~.........~~~~~~~~~~~~~~.........~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~......~~~~~~~~~~~~~~~~~.....~~~~~~~~~~~~~~~~
~~~...~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~.s..~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~..~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
)";

constexpr bool sketchIsWhole() {
  constexpr std::size_t rowChars = SketchSize + 1;
  if (Sketch.size() != 1 + rowChars * SketchSize) return false;
  for (std::size_t i = 0; i < Sketch.size(); ++i) {
    const bool lineEnd = i % rowChars == 0;
    if (lineEnd != (Sketch[i] == '\n')) return false;
    if (!lineEnd && terrainOf(Sketch[i]) < 0) return false;
  }
  return true;
}

static_assert(sketchIsWhole(), "the sketch is 60 lines of 60 known symbols");

using Row = std::array<std::uint8_t, rom::OverworldSize>;

std::vector<Row> terrainRows() {
  std::vector<Row> rows(rom::OverworldSize);
  for (int sy = 0; sy < SketchSize; ++sy) {
    for (int sx = 0; sx < SketchSize; ++sx) {
      const char symbol = Sketch[static_cast<std::size_t>(1 + sy * (SketchSize + 1) + sx)];
      const auto terrain = static_cast<std::uint8_t>(terrainOf(symbol));
      for (int dy = 0; dy < BlockCells; ++dy) {
        for (int dx = 0; dx < BlockCells; ++dx) {
          const bool placeCell = dx == 0 && dy == 0;
          rows[static_cast<std::size_t>(BlockCells * sy + dy)]
              [static_cast<std::size_t>(BlockCells * sx + dx)] =
                  isPlace(symbol) && !placeCell ? std::uint8_t{Grass} : terrain;
        }
      }
    }
  }
  return rows;
}

// terrain * 16 + (length - 1) for each run of at most 16 equal cells among the first `cells`.
std::vector<std::uint8_t> encodeRow(const Row& row, std::size_t cells) {
  std::vector<std::uint8_t> runs;
  std::size_t x = 0;
  while (x < cells) {
    std::size_t length = 1;
    while (x + length < cells && length < MaxRunCells && row[x + length] == row[x]) ++length;
    runs.push_back(static_cast<std::uint8_t>(row[x] * 16 + (length - 1)));
    x += length;
  }
  return runs;
}

// Where the row's last stretch of equal cells begins.
std::size_t lastStretch(const Row& row) {
  std::size_t k = row.size() - 1;
  while (k > 0 && row[k - 1] == row[k]) --k;
  return k;
}

}  // namespace

SampleOverworld sampleOverworld() {
  const std::vector<Row> rows = terrainRows();
  SampleOverworld out;
  std::size_t at = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // As in the game's own data, a row whose last stretch (water, mostly) is where the next row
    // begins leaves it out: the game reads those cells from the next row, whose terrain then
    // differs from the row's own last run.
    std::size_t own = rows[r].size();
    const std::size_t k = lastStretch(rows[r]);
    if (k > 0 && r + 1 < rows.size() &&
        std::equal(rows[r].begin() + static_cast<std::ptrdiff_t>(k), rows[r].end(),
                   rows[r + 1].begin())) {
      own = k;
    }
    const std::vector<std::uint8_t> runs = encodeRow(rows[r], own);
    if (at + runs.size() > SampleDataBytes) {
      throw std::length_error("the sample overworld does not fit its data area");
    }
    std::copy(runs.begin(), runs.end(), out.block.begin() + static_cast<std::ptrdiff_t>(at));
    at += runs.size();
    out.rowLengths[r] = static_cast<std::uint8_t>(runs.size());
  }
  return out;
}
std::vector<std::uint8_t> sampleOverworldCells() {
  std::vector<std::uint8_t> cells;
  for (const Row& row : terrainRows()) cells.insert(cells.end(), row.begin(), row.end());
  return cells;
}

}  // namespace quarvel::sample
