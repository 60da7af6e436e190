// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/people_tables.hpp"

#include <algorithm>
#include <numeric>

namespace quarvel::rom {
namespace {

// Reads the people lists from their part of the ROM into PeopleTables and builds those bytes
// again. The image holds a table of walking list addresses, a table of standing list addresses,
// then the area with the lists themselves. decodePeopleTables also notes the order of the blocks
// by address in romOrder and which indices shared one in sharedWith, and layOutPeople leans on
// both when it packs the area anew. rewritePeopleInPlace leaves addresses and list lengths alone
// and puts new people in the old places.
constexpr std::size_t WalkingTableAt = 0;
constexpr std::size_t StandingTableAt = PeoplePointerTableBytes;
constexpr std::size_t AreaAt = 2 * PeoplePointerTableBytes;
constexpr std::uint8_t CoordinateMask = 0x1F;
constexpr std::uint8_t MovingBit = 0x80;
constexpr int TypeShift = 5;
constexpr int FacingShift = 5;

// The area position an address of a pointer table names, or nothing outside the area.
std::optional<std::size_t> areaPosition(std::span<const std::uint8_t> image, std::size_t at) {
  const int cpu = image[at] | (image[at + 1] << 8);
  const int file = cpu - Bank0CpuMinusFile;
  if (file < PeopleAreaOffset || file >= PeopleAreaOffset + static_cast<int>(PeopleAreaBytes)) {
    return std::nullopt;
  }
  // Counted from the start of the area; add AreaAt for a place in the image.
  return static_cast<std::size_t>(file - PeopleAreaOffset);
}

// Type and x share the first byte, the moving flag, facing and y the second: a first byte of 0x65
// is type 3 at x 5. Coordinates are 0..31.
Person decodePerson(const std::uint8_t* bytes) {
  Person p;
  p.type = static_cast<std::uint8_t>(bytes[0] >> TypeShift);
  p.x = static_cast<std::uint8_t>(bytes[0] & CoordinateMask);
  p.facing = static_cast<std::uint8_t>((bytes[1] >> FacingShift) & (FacingCount - 1));
  p.y = static_cast<std::uint8_t>(bytes[1] & CoordinateMask);
  p.movingFlag = (bytes[1] & MovingBit) != 0;
  p.talk = bytes[2];
  return p;
}

// Type has three bits and a coordinate five, so larger values are cut: x 33 would be stored as 1.
void encodePerson(const Person& p, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>((p.type << TypeShift) | (p.x & CoordinateMask));
  bytes[1] = static_cast<std::uint8_t>((p.movingFlag ? MovingBit : 0) |
                                       ((p.facing & (FacingCount - 1)) << FacingShift) |
                                       (p.y & CoordinateMask));
  bytes[2] = p.talk;
}

// Reads a list from area[pos]; on success `pos` is just past its end.
bool readList(std::span<const std::uint8_t> area, std::size_t& pos, std::vector<Person>& list) {
  while (pos < area.size()) {
    // The end byte counts only where a person would begin; as a second or third byte the same
    // value is data.
    if (area[pos] == PeopleListEnd) {
      ++pos;
      return true;
    }
    if (pos + PersonBytes > area.size()) return false;
    list.push_back(decodePerson(&area[pos]));
    pos += PersonBytes;
  }
  return false;
}

std::string indexText(std::size_t index) {
  return "entry " + std::to_string(index);
}

}  // namespace

PeopleRead decodePeopleTables(std::span<const std::uint8_t> image) {
  PeopleRead read;
  if (image.size() < PeopleImageBytes) {
    read.problem = "the ROM is too short";
    return read;
  }
  const auto area = image.subspan(AreaAt, PeopleAreaBytes);
  PeopleTables tables;
  std::array<std::size_t, PeopleIndexCount> starts{};
  for (std::size_t i = 0; i < PeopleIndexCount; ++i) {
    const auto walking = areaPosition(image, WalkingTableAt + 2 * i);
    const auto standing = areaPosition(image, StandingTableAt + 2 * i);
    if (!walking || !standing) {
      read.problem = indexText(i) + " points outside the area";
      return read;
    }
    std::size_t pos = *walking;
    if (!readList(area, pos, tables.blocks[i].walking)) {
      read.problem = indexText(i) + ": walking list has no end";
      return read;
    }
    // The standing list must start right behind the walking list's end byte. rewritePeopleInPlace
    // relies on this and steps from one list to the other without looking up the second address.
    if (pos != *standing) {
      read.problem = indexText(i) + ": standing list misplaced";
      return read;
    }
    if (!readList(area, pos, tables.blocks[i].standing)) {
      read.problem = indexText(i) + ": standing list has no end";
      return read;
    }
    starts[i] = *walking;
  }
  std::iota(tables.romOrder.begin(), tables.romOrder.end(), std::uint8_t{0});
  // Stable, so that of indices with equal addresses the lowest comes first and becomes the one the
  // others share with.
  std::stable_sort(tables.romOrder.begin(), tables.romOrder.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return starts[a] < starts[b]; });
  for (std::size_t k = 0; k < PeopleIndexCount; ++k) {
    const std::uint8_t i = tables.romOrder[k];
    tables.sharedWith[i] = i;
    // Looks for the first earlier index at the same address, else keeps i itself: starts 40, 10,
    // 40 give the order 1, 0, 2 and sharedWith 0, 1, 0.
    for (std::size_t m = 0; m < k; ++m) {
      if (starts[tables.romOrder[m]] == starts[i]) {
        tables.sharedWith[i] = tables.romOrder[m];
        break;
      }
    }
  }
  read.tables = std::move(tables);
  return read;
}

PeopleRead readPeopleTables(std::span<const std::uint8_t> rom) {
  if (rom.size() < static_cast<std::size_t>(PeopleImageOffset) + PeopleImageBytes) {
    return {std::nullopt, "the ROM is too short"};
  }
  return decodePeopleTables(rom.subspan(PeopleImageOffset, PeopleImageBytes));
}

namespace {

// Whether index i is laid out at the address of the block it shared, rather than on its own.
bool reusesSharedBlock(const PeopleTables& tables, std::size_t i) {
  const std::size_t first = tables.sharedWith[i];
  // An index that shared a block goes on doing so only while its people are the same; once edited
  // apart, it is counted and written on its own. Equal blocks that were not shared are not merged.
  return first != i && tables.blocks[i] == tables.blocks[first];
}

}  // namespace

std::size_t peopleBytesUsed(const PeopleTables& tables) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < PeopleIndexCount; ++i) {
    if (!reusesSharedBlock(tables, i)) used += tables.blocks[i].bytes();
  }
  return used;
}

std::optional<PeopleImage> layOutPeople(const PeopleTables& tables) {
  // Checked before anything is written, since the loops below do not test for the end of the
  // image.
  if (peopleBytesUsed(tables) > PeopleAreaBytes) return std::nullopt;
  PeopleImage image;
  image.fill(PeopleListEnd);
  std::array<std::size_t, PeopleIndexCount> walkingAt{};
  std::size_t pos = AreaAt;
  auto putAddress = [&](std::size_t tableAt, std::size_t i, std::size_t imagePos) {
    const auto cpu = static_cast<int>(imagePos - AreaAt) + PeopleAreaOffset + Bank0CpuMinusFile;
    image[tableAt + 2 * i] = static_cast<std::uint8_t>(cpu & 0xFF);
    image[tableAt + 2 * i + 1] = static_cast<std::uint8_t>(cpu >> 8);
  };
  // In this order an index comes after the one it shares with, so walkingAt is filled by the time
  // it is needed.
  for (std::uint8_t i : tables.romOrder) {
    const PeopleBlock& block = tables.blocks[i];
    if (reusesSharedBlock(tables, i)) {
      const std::size_t at = walkingAt[tables.sharedWith[i]];
      putAddress(WalkingTableAt, i, at);
      // Past the walking people and their end byte: with 2 of them, 2 * 3 + 1 = 7 bytes on.
      putAddress(StandingTableAt, i, at + PersonBytes * block.walking.size() + 1);
      continue;
    }
    walkingAt[i] = pos;
    putAddress(WalkingTableAt, i, pos);
    for (const Person& p : block.walking) {
      encodePerson(p, &image[pos]);
      pos += PersonBytes;
    }
    image[pos++] = PeopleListEnd;
    putAddress(StandingTableAt, i, pos);
    for (const Person& p : block.standing) {
      encodePerson(p, &image[pos]);
      pos += PersonBytes;
    }
    image[pos++] = PeopleListEnd;
  }
  return image;
}

std::optional<PeopleImage> rewritePeopleInPlace(const PeopleImage& image,
                                                const PeopleTables& tables) {
  const PeopleRead read = decodePeopleTables(image);
  if (!read.tables) return std::nullopt;
  PeopleImage out = image;
  for (std::size_t i = 0; i < PeopleIndexCount; ++i) {
    const PeopleBlock& was = read.tables->blocks[i];
    const PeopleBlock& block = tables.blocks[i];
    // Other lengths would move the lists behind, and the addresses stay as they are.
    if (block.walking.size() != was.walking.size() ||
        block.standing.size() != was.standing.size()) {
      return std::nullopt;
    }
    std::size_t pos = AreaAt + *areaPosition(image, WalkingTableAt + 2 * i);
    for (const Person& p : block.walking) {
      encodePerson(p, &out[pos]);
      pos += PersonBytes;
    }
    ++pos;  // the walking list's end; the standing list follows it
    for (const Person& p : block.standing) {
      encodePerson(p, &out[pos]);
      pos += PersonBytes;
    }
  }
  // Indices sharing bytes that were given different people read back as the last one written.
  const PeopleRead written = decodePeopleTables(out);
  // Reading back also catches values that encodePerson cut to fit.
  if (!written.tables || written.tables->blocks != tables.blocks) return std::nullopt;
  return out;
}

std::optional<std::size_t> peopleIndex(int map, bool afterDragonlord) {
  if (map < FirstPeopleMap || map > LastPeopleMap) return std::nullopt;
  // Only the first map has a second index; for the others the flag changes nothing.
  if (afterDragonlord && map == FirstPeopleMap) return AfterDragonlordIndex;
  return static_cast<std::size_t>(map - FirstPeopleMap);
}

int peopleMap(std::size_t index) {
  return index == AfterDragonlordIndex ? FirstPeopleMap : FirstPeopleMap + static_cast<int>(index);
}

std::vector<MapPerson> peopleOnMap(const PeopleTables& tables, int map, bool afterDragonlord) {
  std::vector<MapPerson> people;
  const auto index = peopleIndex(map, afterDragonlord);
  if (!index) return people;
  const PeopleBlock& block = tables.blocks[*index];
  // The size before the push is the person's number, counted through both lists as personProblem
  // expects.
  for (const Person& p : block.walking) people.push_back({people.size(), true, p});
  for (const Person& p : block.standing) people.push_back({people.size(), false, p});
  return people;
}

std::string_view talkKind(std::uint8_t talk) {
  // Each limit opens the next kind, and testing them in rising order leaves one comparison each:
  // 0x61 is still yes/no and 0x62 is story.
  constexpr std::uint8_t FirstText = 0x16;
  constexpr std::uint8_t FirstYesNo = 0x5E;
  constexpr std::uint8_t FirstStory = 0x62;
  constexpr std::uint8_t FirstNobody = 0x73;
  if (talk < FirstText) return "shop";
  if (talk < FirstYesNo) return "text";
  if (talk < FirstStory) return "yes/no";
  if (talk < FirstNobody) return "story";
  return "nobody";
}

}  // namespace quarvel::rom
