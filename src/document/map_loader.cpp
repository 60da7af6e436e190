// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/map_loader.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/overworld_files.hpp"
#include "platform/files/error_numbers.hpp"
#include "platform/files/file_io.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_layer.hpp"

namespace quarvel::document {
namespace {

constexpr std::uint8_t WholeNibbleMask = 0x0F;
constexpr std::uint8_t LowBitsMask = 0x07;
constexpr std::uint8_t RoofBitMask = 0x08;
constexpr int HighNibbleShift = 4;

// A map's bytes of MapBlock, the grid its cells are edited in, and the bits of each nibble that
// are its own: a roof layer owns bit 3 of the shrine and cave cells it shares bytes with, the
// shrines and caves the other three.
struct OwnedBytes {
  std::size_t first;
  std::size_t count;
  std::uint8_t nibbleMask;
  EditTarget grid;
};

// A map owns one layer, or two for a roofed town: held in place, as the title asks after every key.
struct OwnedLayers {
  std::array<OwnedBytes, 2> layers{};
  std::size_t count = 0;
  void push_back(OwnedBytes layer) { layers[count++] = layer; }
};

OwnedLayers ownedBytes(const rom::MapEntry* entry) {
  OwnedLayers layers;
  if (entry == nullptr || entry->number == rom::NullMap || entry->blockOffset < 0) return layers;
  const auto bytes = static_cast<std::size_t>(rom::mapBytes(*entry));
  auto add = [&](int offset, std::uint8_t nibbleMask, EditTarget grid) {
    if (offset >= 0 && static_cast<std::size_t>(offset) + bytes <= rom::MapBlockBytes) {
      layers.push_back({static_cast<std::size_t>(offset), bytes, nibbleMask, grid});
    }
  };
  const bool underRoof = entry->kind == rom::MapKind::Shrine || entry->kind == rom::MapKind::Cave;
  add(entry->blockOffset, underRoof ? LowBitsMask : WholeNibbleMask, EditTarget::TileGrid);
  if (entry->kind == rom::MapKind::RoofedTown) {
    add(entry->roofOffset, RoofBitMask, EditTarget::RoofLayer);
  }
  return layers;
}

constexpr int gridWidth(EditTarget grid) {
  return grid == EditTarget::RoofLayer ? rom::RoofLayerSize : rom::OverworldSize;
}

// A cell of a map that its history names, and where its own bits lie in MapBlock.
struct TouchedCell {
  EditPlace place;
  std::size_t layer;  // in the map's OwnedLayers
  std::size_t byte;
  int shift;          // of the cell's nibble in the byte
  std::uint8_t mask;  // the cell's own bits, shifted into the byte
};

bool differsFromFile(const Rom& s, const TouchedCell& c) {
  return ((s.MapBlock[c.byte] ^ s.MapBlockOnDisk[c.byte]) & c.mask) != 0;
}

// Calls `visit` with each cell of the map's own layers that its history's steps went over since
// the last load or save, until it returns true; true when it did. Nothing else in the map can
// differ from the file as last read or saved.
template <typename Visit>
bool anyTouchedCell(const Rom& s, std::int16_t number, Visit visit) {
  const rom::MapEntry* entry = rom::findMap(number);
  const OwnedLayers layers = ownedBytes(entry);
  if (layers.count == 0) return false;
  for (const EditPlace& place : s.journal[mapHistory(number)].touched) {
    for (std::size_t k = 0; k < layers.count; ++k) {
      const OwnedBytes& layer = layers.layers[k];
      if (place.target != layer.grid) continue;
      const int x = place.index % gridWidth(layer.grid);
      const int y = place.index / gridWidth(layer.grid);
      if (x >= entry->width || y >= entry->height) continue;
      const int shift = x % 2 == 0 ? HighNibbleShift : 0;
      const TouchedCell cell{place, k,
                             layer.first + static_cast<std::size_t>((y * entry->width + x) / 2),
                             shift, static_cast<std::uint8_t>(layer.nibbleMask << shift)};
      if (visit(cell)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<platform::FileError> writeMapBytes(Rom& s, std::int16_t number,
                                                 std::span<const std::uint8_t> block,
                                                 std::string_view fileName) {
  constexpr std::string_view where = "writeMapBlock";
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr || number == rom::NullMap || number == rom::OverworldMap) {
    return std::nullopt;
  }
  const std::int64_t start = rom::layoutFor(s.edition).mapBlock;
  std::vector<platform::ByteWrite> writes;
  // Only a layer wholly inside MapBlock is written, as only such a layer is packed.
  auto add = [&](int offset) {
    if (offset < 0 || offset + rom::mapBytes(*entry) > static_cast<int>(block.size())) return;
    // These spans point into the caller's block, which must stay alive until writeRanges returns.
    // Whole bytes are written without a mask, so the bits of a map sharing them come from the
    // block too.
    writes.push_back(
        {start + offset, block.subspan(static_cast<std::size_t>(offset),
                                       static_cast<std::size_t>(rom::mapBytes(*entry)))});
  };
  add(entry->blockOffset);
  if (entry->kind == rom::MapKind::RoofedTown) add(entry->roofOffset);
  return platform::writeRanges(s.files, fileName, writes, where);
}

platform::FileResult<bool> writeMapBlock(Rom& s, std::int16_t number) {
  // The span covers the number parameter itself, which lives until saveMaps returns. Refused and
  // Failed both become false, with the error passed along.
  platform::FileResult<platform::SaveResult> saved = saveMaps(s, {&number, 1});
  return {saved.value == platform::SaveResult::Saved, std::move(saved.error)};
}

bool mapDiffers(const Rom& s, std::int16_t number) {
  return anyTouchedCell(s, number, [&](const TouchedCell& c) { return differsFromFile(s, c); });
}

std::uint8_t ownCellBits(std::size_t nibble) {
  const std::size_t byte = nibble / 2;
  for (const rom::MapEntry& entry : rom::MapCatalogue) {
    const OwnedLayers layers = ownedBytes(&entry);
    const OwnedBytes& cells = layers.layers[0];
    if (layers.count > 0 && cells.grid == EditTarget::TileGrid && byte >= cells.first &&
        byte < cells.first + cells.count) {
      return cells.nibbleMask;
    }
  }
  return 0;
}

bool anyMapChanged(const Rom& s) {
  return std::ranges::any_of(
      rom::MapCatalogue, [&](const rom::MapEntry& entry) { return mapDiffers(s, entry.number); });
}

std::vector<std::int16_t> changedMaps(const Rom& s) {
  std::vector<std::int16_t> maps;
  for (const rom::MapEntry& entry : rom::MapCatalogue) {
    if (mapDiffers(s, entry.number)) maps.push_back(entry.number);
  }
  return maps;
}

platform::FileResult<platform::SaveResult> saveMaps(Rom& s, std::span<const std::int16_t> numbers) {
  constexpr std::string_view where = "writeMapBlock";
  const std::int64_t start = rom::layoutFor(s.edition).mapBlock;
  // The own bits of every byte to write, taken before the write so a failure changes nothing,
  // and the layers they lie in.
  std::vector<std::pair<std::size_t, std::uint8_t>> masked;
  std::vector<platform::ByteWrite> written;
  std::size_t lastAt = 0;
  for (std::int16_t number : numbers) {
    const OwnedLayers layers = ownedBytes(rom::findMap(number));
    std::array<bool, 2> layerWritten{};
    anyTouchedCell(s, number, [&](const TouchedCell& c) {
      if (!differsFromFile(s, c)) return false;
      masked.emplace_back(c.byte, c.mask);
      if (!layerWritten[c.layer]) {
        layerWritten[c.layer] = true;
        const OwnedBytes& layer = layers.layers[c.layer];
        written.push_back(
            {start + static_cast<std::int64_t>(layer.first),
             std::span<const std::uint8_t>(s.MapBlock).subspan(layer.first, layer.count)});
        lastAt = std::max(lastAt, static_cast<std::size_t>(start) + layer.first + layer.count - 1);
      }
      return false;
    });
  }
  auto markMapsSaved = [&] {
    for (std::int16_t number : numbers) markSaved(s.journal[mapHistory(number)]);
  };
  if (masked.empty()) {
    markMapsSaved();
    return {platform::SaveResult::Saved, std::nullopt};
  }
  bool tooShort = false;
  platform::FileResult<platform::SaveResult> result = platform::mergeIntoFile(
      s.files, s.romName,
      [&](std::vector<std::uint8_t>& contents) {
        // A file too short for the maps is not lengthened with bytes nobody asked for.
        if (lastAt >= contents.size()) {
          tooShort = true;
          return platform::MergeVerdict::Refuse;
        }
        for (const auto& [i, mask] : masked) {
          std::uint8_t& b = contents[static_cast<std::size_t>(start) + i];
          b = static_cast<std::uint8_t>((b & ~mask) | (s.MapBlock[i] & mask));
        }
        return platform::MergeVerdict::Write;
      },
      written, where);
  if (tooShort)
    result.error = platform::FileError{platform::error::BadFileMode, std::string(where)};
  if (result.value != platform::SaveResult::Saved) return result;
  for (const auto& [i, mask] : masked) {
    std::uint8_t& b = s.MapBlockOnDisk[i];
    b = static_cast<std::uint8_t>((b & ~mask) | (s.MapBlock[i] & mask));
  }
  markMapsSaved();
  return result;
}

bool revertMap(Rom& s, std::int16_t number) {
  // The values are all taken first: applying them names their places again.
  std::vector<std::pair<EditPlace, std::int16_t>> reverts;
  anyTouchedCell(s, number, [&](const TouchedCell& c) {
    const std::optional<std::int16_t> now = readValue(s, c.place.target, c.place.index);
    if (!now || !differsFromFile(s, c)) return false;
    const int own = c.mask >> c.shift;
    const int onDisk = s.MapBlockOnDisk[c.byte] >> c.shift;
    reverts.emplace_back(c.place, static_cast<std::int16_t>((*now & ~own) | (onDisk & own)));
    return false;
  });
  if (reverts.empty()) return false;
  const HistoryId history = mapHistory(number);
  // One step of its own, whatever stroke was going on.
  endStroke(s, history);
  beginStroke(s, history);
  for (const auto& [place, value] : reverts) apply(s, history, place.target, place.index, value);
  endStroke(s, history);
  return true;
}

}  // namespace quarvel::document
