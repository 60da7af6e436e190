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

#include "app/sample/sample_content.hpp"

namespace quarvel::app::sample {
namespace {

constexpr int SketchSize = 60;
constexpr int BlockCells = 2;
constexpr int MaxRunCells = 16;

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

using Row = std::array<std::uint8_t, OverworldSize>;

std::vector<Row> terrainRows() {
  std::vector<Row> rows(OverworldSize);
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

// terrain * 16 + (length - 1) for each run of at most 16 equal cells, left to right.
std::vector<std::uint8_t> encodeRow(const Row& row) {
  std::vector<std::uint8_t> runs;
  std::size_t x = 0;
  while (x < row.size()) {
    std::size_t length = 1;
    while (x + length < row.size() && length < MaxRunCells && row[x + length] == row[x]) ++length;
    runs.push_back(static_cast<std::uint8_t>(row[x] * 16 + (length - 1)));
    x += length;
  }
  return runs;
}

// The first 120 cells the bytes describe.
Row decodeRow(const std::vector<std::uint8_t>& bytes) {
  Row row{};
  std::size_t x = 0;
  for (std::uint8_t b : bytes) {
    for (int n = (b & 0x0F) + 1; n > 0 && x < row.size(); --n) row[x++] = b >> 4;
  }
  return row;
}

}  // namespace

SampleOverworld sampleOverworld() {
  const std::vector<Row> rows = terrainRows();
  std::vector<std::vector<std::uint8_t>> runs;
  for (const Row& row : rows) runs.push_back(encodeRow(row));
  // An even row ends short when the next row starts with the same terrain, as many rows of the
  // game's own data do: decoding borrows the missing cells from the next row's first run. Only the
  // last run is shortened, so the row still re-encodes into the bytes it owns.
  for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
    const std::uint8_t last = runs[r].back();
    const std::uint8_t next = runs[r + 1].front();
    if ((last >> 4) != (next >> 4)) continue;
    const int borrowed = std::min(last & 0x0F, (next & 0x0F) + 1);
    std::vector<std::uint8_t> shortened(runs[r].begin(), runs[r].end() - 1);
    shortened.push_back(static_cast<std::uint8_t>(last - borrowed));
    shortened.insert(shortened.end(), runs[r + 1].begin(), runs[r + 1].end());
    if (borrowed > 0 && decodeRow(shortened) == rows[r]) {
      runs[r].back() = static_cast<std::uint8_t>(last - borrowed);
    }
  }
  SampleOverworld out;
  std::size_t at = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (at + runs[r].size() > out.block.size()) {
      throw std::length_error("the sample overworld does not fit its window");
    }
    std::copy(runs[r].begin(), runs[r].end(), out.block.begin() + static_cast<std::ptrdiff_t>(at));
    at += runs[r].size();
    out.rowLengths[r] = static_cast<std::uint8_t>(runs[r].size());
  }
  return out;
}

std::vector<std::uint8_t> sampleOverworldCells() {
  std::vector<std::uint8_t> cells;
  for (const Row& row : terrainRows()) cells.insert(cells.end(), row.begin(), row.end());
  return cells;
}

}  // namespace quarvel::app::sample
