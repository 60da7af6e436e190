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
#include "platform/files/file_io.hpp"
#include "platform/runtime_error.hpp"
#include "platform/sound.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_layer.hpp"

namespace quarvel::document {
namespace {

// Moves town and dungeon maps between the editing buffers, MapBlock and the ROM file, and puts
// saved values back on request. Edits must be packed into MapBlock before they can be compared or
// saved. Comparison is against MapBlockOnDisk, nibble by nibble through masks, because two maps
// can share the same bytes. A save merges just the changed nibbles' own bits into the file, then
// copies them to MapBlockOnDisk, which makes the map count as unchanged again. A revert goes the
// other way, from MapBlockOnDisk through the journal into the buffers, and packs the result.
constexpr std::uint8_t WholeNibbleMask = 0x0F;
constexpr std::uint8_t LowBitsMask = 0x07;
// Shares no bit with LowBitsMask and completes the nibble with it, so a roof and the cells under
// it can be saved separately or together without overwriting each other.
constexpr std::uint8_t RoofBitMask = 0x08;

// A map's bytes of MapBlock and the bits of each nibble that are its own: a roof layer owns bit
// 3 of the shrine and cave cells it shares bytes with, the shrines and caves the other three.
struct OwnedBytes {
  std::size_t first;
  std::size_t count;
  std::uint8_t nibbleMask;
};

// A map owns one layer, or two for a roofed town: held in place, as the title asks after every key.
struct OwnedLayers {
  std::array<OwnedBytes, 2> layers{};
  std::size_t count = 0;
  // Takes at most two layers, the size of the array; ownedBytes adds one for the map's block and
  // at most one for its roof.
  void push_back(OwnedBytes layer) { layers[count++] = layer; }
  const OwnedBytes* begin() const { return layers.data(); }
  const OwnedBytes* end() const { return layers.data() + count; }
};

OwnedLayers ownedBytes(std::int16_t number) {
  const rom::MapEntry* entry = rom::findMap(number);
  OwnedLayers layers;
  // An empty result is what makes map 0, unknown numbers and entries without a block offset
  // compare as unchanged and save nothing.
  if (entry == nullptr || number == rom::NullMap || entry->blockOffset < 0) return layers;
  const auto bytes = static_cast<std::size_t>(rom::mapBytes(*entry));
  auto add = [&](int offset, std::uint8_t nibbleMask) {
    // The sign is tested before the cast, since a negative offset would become a huge unsigned
    // one. A layer that only partly fits is left out whole.
    if (offset >= 0 && static_cast<std::size_t>(offset) + bytes <= rom::MapBlockBytes) {
      layers.push_back({static_cast<std::size_t>(offset), bytes, nibbleMask});
    }
  };
  const bool underRoof = entry->kind == rom::MapKind::Shrine || entry->kind == rom::MapKind::Cave;
  add(entry->blockOffset, underRoof ? LowBitsMask : WholeNibbleMask);
  if (entry->kind == rom::MapKind::RoofedTown) add(entry->roofOffset, RoofBitMask);
  return layers;
}

// The bits of a byte to write: for each nibble whose own bits changed, all its own bits.
std::uint8_t ownedMask(int changedBits, std::uint8_t nibbleMask) {
  std::uint8_t mask = 0;
  // For nibbleMask 7 and changed bits 0x18, the high nibble gives 1 & 7 = 1, so 0x70 is written;
  // the low nibble gives 8 & 7 = 0 and is left alone. The result is 0x70.
  if (((changedBits >> 4) & nibbleMask) != 0) mask = static_cast<std::uint8_t>(nibbleMask << 4);
  if ((changedBits & nibbleMask) != 0) mask = static_cast<std::uint8_t>(mask | nibbleMask);
  return mask;
}

void refuse(ui::Session& s) {
  platform::playTune(s.platform, s.editor.refusalTune);
}

}  // namespace

bool storeMap(ui::Session& s, std::int16_t number) {
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr || number == rom::NullMap || number == rom::OverworldMap) {
    refuse(s);
    return false;
  }
  // The limits are inclusive, so a width of 20 gives a maxX of 19.
  s.editor.maxX = static_cast<std::int16_t>(entry->width - 1);
  s.editor.maxY = static_cast<std::int16_t>(entry->height - 1);
  rom::packMap(s, *entry);
  return true;
}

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

platform::FileResult<bool> saveCurrentMap(ui::Session& s) {
  if (!storeMap(s, s.editor.currentMap)) return {};
  return writeMapBlock(s, s.editor.currentMap);
}

void keepCurrentMap(ui::Session& s) {
  const rom::MapEntry* entry = rom::findMap(s.editor.currentMap);
  if (entry == nullptr || entry->blockOffset < 0 || entry->number == rom::NullMap) return;
  // While the overworld is loaded the buffers hold its cells, which must not be packed over a town
  // or dungeon map's bytes.
  if (s.editor.mapKind == rom::MapKind::Overworld) return;
  rom::packMap(s, *entry);
}

bool mapDiffers(const Rom& s, std::int16_t number) {
  for (const OwnedBytes& layer : ownedBytes(number)) {
    // Whole equal layers are the common case, which the title asks about after every key.
    if (std::equal(s.MapBlock.begin() + static_cast<std::ptrdiff_t>(layer.first),
                   s.MapBlock.begin() + static_cast<std::ptrdiff_t>(layer.first + layer.count),
                   s.MapBlockOnDisk.begin() + static_cast<std::ptrdiff_t>(layer.first))) {
      continue;
    }
    for (std::size_t i = layer.first; i < layer.first + layer.count; ++i) {
      // Differing bytes alone do not count. For a shrine, 0x2A against 0x22 differs by 8, which
      // masked with 7 is 0: that bit belongs to the roof above it.
      if (ownedMask(s.MapBlock[i] ^ s.MapBlockOnDisk[i], layer.nibbleMask) != 0) return true;
    }
  }
  return false;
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
  // The mask of every byte to write, taken before the write so a failure changes nothing, and
  // the layers they lie in.
  std::vector<std::pair<std::size_t, std::uint8_t>> masked;
  std::vector<platform::ByteWrite> written;
  std::size_t lastAt = 0;
  for (std::int16_t number : numbers) {
    for (const OwnedBytes& layer : ownedBytes(number)) {
      const std::size_t before = masked.size();
      for (std::size_t i = layer.first; i < layer.first + layer.count; ++i) {
        const std::uint8_t mask = ownedMask(s.MapBlock[i] ^ s.MapBlockOnDisk[i], layer.nibbleMask);
        // A byte shared by a roof and a shrine can be listed twice, once for each layer. Their
        // masks do not overlap, so applying both in turn gives the right byte.
        if (mask != 0) masked.emplace_back(i, mask);
      }
      // A layer with no changed bits of its own adds no range and does not raise lastAt, so it
      // cannot cause a file to be refused as too short.
      if (masked.size() == before) continue;
      written.push_back(
          {start + static_cast<std::int64_t>(layer.first),
           std::span<const std::uint8_t>(s.MapBlock).subspan(layer.first, layer.count)});
      // The file position of the layer's last byte, not one past it, which is why the check below
      // refuses when it equals the file size.
      lastAt = std::max(lastAt, static_cast<std::size_t>(start) + layer.first + layer.count - 1);
    }
  }
  if (masked.empty()) return {platform::SaveResult::Saved, std::nullopt};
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
          // Bits outside the mask come from the file as it is now, not from MapBlockOnDisk, so
          // changes made there since the last read are kept.
          b = static_cast<std::uint8_t>((b & ~mask) | (s.MapBlock[i] & mask));
        }
        return platform::MergeVerdict::Write;
      },
      written, where);
  // The merge callback can return only a verdict, so this flag carries the reason for the refusal
  // out to the error.
  if (tooShort)
    result.error = platform::FileError{platform::error::BadFileMode, std::string(where)};
  if (result.value != platform::SaveResult::Saved) return result;
  // Runs only after a successful save and with the same masks as the file. Unsaved bits of another
  // map in these bytes therefore still differ afterwards.
  for (const auto& [i, mask] : masked) {
    std::uint8_t& b = s.MapBlockOnDisk[i];
    b = static_cast<std::uint8_t>((b & ~mask) | (s.MapBlock[i] & mask));
  }
  return result;
}

bool revertCurrentMap(ui::Session& s) {
  const std::int16_t number = s.editor.currentMap;
  // Packing comes first because mapDiffers looks only at MapBlock; edits still in the buffers
  // would otherwise be missed.
  keepCurrentMap(s);
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr || !mapDiffers(s, number)) return false;
  const document::HistoryId history = document::mapHistory(number);
  // Closes any step still open, so the revert does not join an earlier stroke and can be undone by
  // itself.
  document::closeStep(s.journal[history]);
  for (const OwnedBytes& layer : ownedBytes(number)) {
    const bool roof = layer.first == static_cast<std::size_t>(entry->roofOffset);
    // The buffers have a fixed row length whatever the map's width, while the block packs rows by
    // the map's own width. The two indexes below therefore differ for the same cell.
    const int width = roof ? rom::RoofLayerSize : rom::OverworldSize;
    for (int y = 0; y < entry->height; ++y) {
      for (int x = 0; x < entry->width; ++x) {
        const std::size_t at = layer.first + static_cast<std::size_t>((y * entry->width + x) / 2);
        // Two cells share a byte, the even column in the high nibble. In a map 20 wide, x 3 and y
        // 1 is cell 23, found in the low nibble of byte 11 of the layer.
        const int onDisk = (s.MapBlockOnDisk[at] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
        const auto target = roof ? document::EditTarget::RoofLayer : document::EditTarget::TileGrid;
        const std::size_t index = document::cellIndex(x, y, width);
        const std::optional<std::int16_t> now = document::readValue(s, target, index);
        if (!now) continue;
        const int mask = layer.nibbleMask;
        document::changeValue(s, history, target, index,
                              static_cast<std::int16_t>((*now & ~mask) | (onDisk & mask)), true);
      }
    }
  }
  document::closeStep(s.journal[history]);
  // Packs again so MapBlock holds the restored cells too; without it the map would still be
  // reported as changed.
  keepCurrentMap(s);
  return true;
}

void buildSpecialsLayer(ui::Session& s, std::int16_t number) {
  buildSpecialsLayer(s, number, s.editor.maxX, s.editor.maxY);
}

}  // namespace quarvel::document
