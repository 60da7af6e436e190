// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The game's people (Dragon Warrior only; the Japanese edition's places are not known). Two
// tables of 12 little-endian CPU addresses (file offset + 0x7FF0, bank 0), indexed by map - 4
// for maps 4..14; index 11 is Tantegel Castle after the Dragonlord's fall and stands in for
// index 0 then. Each index points at a block in the people area:
//
//   file offset  size       contents
//   0x1744       12 x 2     walking list addresses
//   0x175C       12 x 2     standing list addresses
//   0x1774       432        the blocks, back to back: walking list, 0xFF, standing list, 0xFF
//
// A person is 3 bytes: TTTXXXXX (type, x), MFFYYYYY (the game's moving flag, facing, y), and the
// talk byte. A first byte 0xFF ends a list. The standing list must start right after the walking
// list's 0xFF: the loader reads on from the walking address, the talk code uses the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::rom {

constexpr std::int32_t PeopleImageOffset = 0x1744;
constexpr std::int32_t PeopleAreaOffset = 0x1774;
constexpr std::size_t PeopleAreaBytes = 432;
constexpr std::size_t PeopleIndexCount = 12;
constexpr std::size_t PeoplePointerTableBytes = 2 * PeopleIndexCount;
// Both pointer tables and the area: the bytes a save of the people rewrites.
constexpr std::size_t PeopleImageBytes = 2 * PeoplePointerTableBytes + PeopleAreaBytes;
constexpr std::int32_t Bank0CpuMinusFile = 0x7FF0;
constexpr std::size_t PersonBytes = 3;
constexpr std::size_t MaxListPeople = 10;
constexpr std::uint8_t PeopleListEnd = 0xFF;
constexpr int FirstPeopleMap = 4;
constexpr int LastPeopleMap = 14;
constexpr std::size_t AfterDragonlordIndex = 11;
constexpr int PersonTypeCount = 8;
constexpr int FacingCount = 4;
// Coordinates are five bits.
constexpr int LargestPersonCoordinate = 31;

using PeopleImage = std::array<std::uint8_t, PeopleImageBytes>;

struct Person {
  std::uint8_t type = 0;    // 0..7
  std::uint8_t x = 0;       // 0..31
  std::uint8_t y = 0;       // 0..31
  std::uint8_t facing = 0;  // 0 up, 1 right, 2 down, 3 left
  std::uint8_t talk = 0;
  bool movingFlag = false;  // bit 7 of the second byte, kept as read
  bool operator==(const Person&) const = default;
};

struct PeopleBlock {
  std::vector<Person> walking;
  std::vector<Person> standing;
  bool operator==(const PeopleBlock&) const = default;
  // Walking list, its end, standing list, its end.
  std::size_t bytes() const { return PersonBytes * (walking.size() + standing.size()) + 2; }
};

struct PeopleTables {
  std::array<PeopleBlock, PeopleIndexCount> blocks;
  // The indices in the order their blocks lie in the ROM (by walking address, then index), and
  // for each index the first index in that order whose block started at the same address.
  std::array<std::uint8_t, PeopleIndexCount> romOrder{};
  std::array<std::uint8_t, PeopleIndexCount> sharedWith{};
  bool operator==(const PeopleTables&) const = default;
};

struct PeopleRead {
  std::optional<PeopleTables> tables;
  std::string problem;  // why the tables are not valid, in a few words; empty when they are
};

// The tables from the image (PeopleImageBytes from 0x1744), when valid: every address points
// inside the area, every list ends in 0xFF inside it, and each standing list starts right after
// its walking list's end.
PeopleRead decodePeopleTables(std::span<const std::uint8_t> image);
// The same from a whole ROM image; not valid when the ROM is too short.
PeopleRead readPeopleTables(std::span<const std::uint8_t> rom);

// The bytes the blocks take when laid out: blocks that shared an address and are still equal
// are laid out once.
std::size_t peopleBytesUsed(const PeopleTables& tables);

// The image with the blocks packed back to back from the area's start in their ROM order, the
// area's free end set to 0xFF and both pointer tables rewritten; nothing when they do not fit.
std::optional<PeopleImage> layOutPeople(const PeopleTables& tables);

// The image with the people of `tables` written over their own bytes in `image`, every other
// byte kept: nothing when `image` is not valid, a list's length differs from the one there, or
// indices that share their bytes no longer hold the same people (then layOutPeople).
std::optional<PeopleImage> rewritePeopleInPlace(const PeopleImage& image,
                                                const PeopleTables& tables);

// The index of a map's people (map - 4; Tantegel Castle after the fall: 11), or nothing for a
// map with no people.
std::optional<std::size_t> peopleIndex(int map, bool afterDragonlord = false);
// The map an index belongs to.
int peopleMap(std::size_t index);

struct MapPerson {
  std::size_t number;  // from 0: walking people first, then standing ones
  bool walking;
  Person person;
};
// The people of a map as the game places them, walking first; empty for other maps.
std::vector<MapPerson> peopleOnMap(const PeopleTables& tables, int map,
                                   bool afterDragonlord = false);

constexpr std::array<std::string_view, PersonTypeCount> PersonTypeNames = {
    "Man", "Fighter", "Guard", "Shopkeeper", "King Lorik", "Wizard", "Lady", "Trumpet guard"};
constexpr std::array<std::string_view, FacingCount> FacingNames = {"Up", "Right", "Down", "Left"};

// What a talk byte does: "shop" (shops and inns), "text", "yes/no", "story" (the princess, the
// king, the Dragonlord and the other special speakers) or "nobody".
std::string_view talkKind(std::uint8_t talk);

}  // namespace quarvel::rom
