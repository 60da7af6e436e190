// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people of maps 4-14 and the overworld's enemy zones in Tiled maps: what --export-map
// writes, what --import-map changes (exactly the bytes of the people and zones changed), what it
// refuses, and that Tiled carries them through its own conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rom/enemy_zones.hpp"
#include "rom/people_tables.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/tiled_tools.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::changedRanges;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::runTiledTool;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

constexpr int Overworld = 1;
constexpr int Charlock = 2;
constexpr int Tantegel = 4;
constexpr int ThroneRoom = 5;  // people index 1: one walking person, four standing
constexpr std::size_t ThroneRoomIndex = 1;
constexpr int CellPx = 16;
constexpr int ZonePx = 15 * 4;
constexpr std::size_t ZoneGridAt = 0xF532;

// A fixture ROM with our own people tables (see people_fixture.hpp), zone byte i holding zones
// (i % 14) and ((i + 5) % 14) but the last zone 14, a dungeon row, and a plain overworld.
struct Workspace {
  testing::ScratchDir dir;
  Bytes rom;

  explicit Workspace(RomEdition edition = RomEdition::DragonWarrior,
                     const rom::PeopleTables& people = testing::peopleFixture())
      : rom(testing::makeFixtureRom(edition)) {
    testing::writeSampleSideFiles(dir.path());
    std::filesystem::remove("offset.dw");
    testing::layOutOverworld(rom, edition, testing::plainOverworldRows());
    if (edition == RomEdition::DragonWarrior) {
      testing::setPeopleTables(rom, people);
      for (std::size_t i = 0; i < rom::ZoneGridBytes; ++i) {
        rom[ZoneGridAt + i] = static_cast<std::uint8_t>(((i % 14) << 4) | ((i + 5) % 14));
      }
      rom[ZoneGridAt + 31] = static_cast<std::uint8_t>((rom[ZoneGridAt + 31] & 0xF0) | 14);
    }
    save();
  }

  void save() const {
    writeFile("GAME.NES", rom);
    writeFile("err.txt", {});
  }

  // Exports `map` as our own JSON.
  Json exported(int map) const {
    EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(map), "e.tmj", "--force"}), 0);
    return Json::parse(readText("e.tmj"));
  }

  // Imports `doc` as `file`; the exit status, and the one-line error in err.txt.
  int import(int map, const Json& doc, const std::string& file = "edited.json") const {
    const std::string text = doc.dump();
    writeFile(file, Bytes(text.begin(), text.end()));
    return runQuarvel({"--import-map", "GAME.NES", std::to_string(map), file}, "err.txt");
  }
};

Json* groupNamed(Json& doc, const std::string& name) {
  for (Json& layer : doc["layers"]) {
    if (layer["type"] == "objectgroup" && layer["name"] == name) return &layer;
  }
  return nullptr;
}

std::vector<Json*> objectsOfType(Json& doc, const std::string& type) {
  std::vector<Json*> found;
  for (Json& layer : doc["layers"]) {
    if (layer["type"] != "objectgroup") continue;
    for (Json& object : layer["objects"]) {
      if (object["type"] == type) found.push_back(&object);
    }
  }
  return found;
}

// Name to value.
std::map<std::string, Json> propertiesOf(const Json& object) {
  std::map<std::string, Json> properties;
  for (const Json& p : object["properties"]) properties[p["name"]] = p["value"];
  return properties;
}

Json& person(Json& doc, int index) {
  for (Json* object : objectsOfType(doc, "npc")) {
    if (propertiesOf(*object)["index"] == index) return *object;
  }
  ADD_FAILURE() << "no person " << index;
  return doc;
}

Json& zoneAt(Json& doc, int x, int y) {
  for (Json* object : objectsOfType(doc, "zone")) {
    if ((*object)["x"] == x * 4 && (*object)["y"] == y * 4) return *object;
  }
  ADD_FAILURE() << "no zone at " << x << "," << y;
  return doc;
}

void setProperty(Json& object, const std::string& name, const Json& value) {
  for (Json& p : object["properties"]) {
    if (p["name"] == name) p["value"] = value;
  }
}

void removeProperty(Json& object, const std::string& name) {
  Json& list = object["properties"];
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (list[k]["name"] == name) list.erase(k);
  }
}

void eraseObject(Json& doc, const Json& object) {
  for (Json& layer : doc["layers"]) {
    if (layer["type"] != "objectgroup") continue;
    Json& objects = layer["objects"];
    for (std::size_t k = 0; k < objects.size(); ++k) {
      if (&objects[k] == &object) {
        objects.erase(k);
        return;
      }
    }
  }
  ADD_FAILURE() << "no such object";
}

void placeAt(Json& object, int x, int y, int cellPx = CellPx) {
  object["x"] = x * cellPx;
  object["y"] = y * cellPx;
}

// The ROM as it should be after an import changed the people to `edited`: the fixture's area
// is laid out back to back, so the changed people's bytes are those that differ between the
// two layouts.
Bytes withPeople(const Bytes& rom, const rom::PeopleTables& before,
                 const rom::PeopleTables& edited) {
  Bytes expected = rom;
  const auto was = rom::layOutPeople(before);
  const auto now = rom::layOutPeople(edited);
  for (std::size_t k = 0; k < now->size(); ++k) {
    if ((*now)[k] != (*was)[k]) expected[rom::PeopleImageOffset + k] = (*now)[k];
  }
  return expected;
}

TEST(TiledPeople, EachPersonIsAnNpcObjectOnItsCellInThePeopleEditorsOrder) {
  Workspace w;
  Json doc = w.exported(ThroneRoom);
  const std::vector<Json*> people = objectsOfType(doc, "npc");
  ASSERT_EQ(people.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const rom::Person expected =
        testing::fixturePerson(ThroneRoomIndex, static_cast<std::size_t>(k));
    const Json& o = person(doc, k);
    EXPECT_EQ(o["x"], expected.x * CellPx) << k;
    EXPECT_EQ(o["y"], expected.y * CellPx) << k;
    EXPECT_EQ(o["width"], CellPx);
    EXPECT_EQ(o["height"], CellPx);
    const auto p = propertiesOf(o);
    EXPECT_EQ(p.size(), 5u);
    EXPECT_EQ(p.at("walking"), k == 0) << k;
    EXPECT_EQ(p.at("kind"), expected.type) << k;
    EXPECT_EQ(p.at("facing"), rom::FacingNames[expected.facing]) << k;
    EXPECT_EQ(p.at("talk"), expected.talk) << k;
  }
  // The tables stand in for the fixed people markers; the other markers stay.
  for (Json* o : objectsOfType(doc, "marker")) {
    EXPECT_NE(propertiesOf(*o)["marker"], "entity");
  }
  // Tantegel Castle before the Dragonlord's fall: index 0's 20, not index 11's 16.
  Json tantegel = w.exported(Tantegel);
  EXPECT_EQ(objectsOfType(tantegel, "npc").size(), 20u);
  EXPECT_EQ(propertiesOf(person(tantegel, 19))["talk"], testing::fixturePerson(0, 19).talk);
  Json charlock = w.exported(Charlock);
  EXPECT_TRUE(objectsOfType(charlock, "npc").empty());
  // TMX holds the list as Tiled's bool.
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.tmx"}), 0);
  EXPECT_NE(readText("t.tmx").find("<property name=\"walking\" type=\"bool\" value=\"true\"/>"),
            std::string::npos);
}

TEST(TiledPeople, AnImportWritesExactlyTheChangedPeoplesBytes) {
  Workspace w;
  Json doc = w.exported(ThroneRoom);
  rom::PeopleTables edited = testing::peopleFixture();
  auto& block = edited.blocks[ThroneRoomIndex];
  // Person 0 walks to (7, 7); persons 1 and 4 swap cells; person 2 gets kind 6, facing Left
  // (in any case) and talk 200; person 3 is written back as it was.
  placeAt(person(doc, 0), 7, 7);
  block.walking[0].x = 7;
  block.walking[0].y = 7;
  placeAt(person(doc, 1), 5, 2);
  placeAt(person(doc, 4), 2, 2);
  std::swap(block.standing[0].x, block.standing[3].x);
  setProperty(person(doc, 2), "kind", 6);
  setProperty(person(doc, 2), "facing", "left");
  setProperty(person(doc, 2), "talk", 200);
  block.standing[1].type = 6;
  block.standing[1].facing = 3;
  block.standing[1].talk = 200;

  ASSERT_EQ(w.import(ThroneRoom, doc), 0) << readText("err.txt");
  const Bytes after = readFile("GAME.NES");
  EXPECT_EQ(after, withPeople(w.rom, testing::peopleFixture(), edited));
  // Person 0's two bytes, person 1's first, person 2's three, person 4's first.
  std::size_t bytes = 0;
  for (const auto& range : changedRanges(w.rom, after)) bytes += range.last - range.first + 1;
  EXPECT_EQ(bytes, 7u);
  EXPECT_EQ(rom::readPeopleTables(after).tables->blocks, edited.blocks);
}

TEST(TiledPeople, AnUntidyAreaKeepsEveryByteButTheChangedPersons) {
  // Kol's lists are shorter, and the area's free end holds zeros where a fresh layout puts 0xFF.
  auto lengths = testing::FullAreaLengths;
  lengths[3] = {5, 5};
  const rom::PeopleTables tables = testing::peopleFixture(lengths);
  Workspace w(RomEdition::DragonWarrior, tables);
  const std::size_t used = rom::peopleBytesUsed(tables);
  const std::size_t freeAt = rom::PeopleAreaOffset + used;
  std::fill(w.rom.begin() + static_cast<std::ptrdiff_t>(freeAt),
            w.rom.begin() + rom::PeopleAreaOffset + rom::PeopleAreaBytes, 0);
  w.save();
  Json doc = w.exported(ThroneRoom);
  setProperty(person(doc, 3), "talk", 0x99);
  ASSERT_EQ(w.import(ThroneRoom, doc), 0) << readText("err.txt");
  rom::PeopleTables edited = tables;
  edited.blocks[ThroneRoomIndex].standing[2].talk = 0x99;
  EXPECT_EQ(readFile("GAME.NES"), withPeople(w.rom, tables, edited));
  EXPECT_EQ(changedRanges(w.rom, readFile("GAME.NES")).size(), 1u);
}

TEST(TiledPeople, AnIndexThatSharedItsBytesAndNowDiffersIsLaidOutOnItsOwn) {
  // Tantegel after the fall shares the castle's block; Kol's shorter lists leave room.
  auto lengths = testing::FullAreaLengths;
  lengths[3] = {0, 1};
  rom::PeopleTables tables = testing::peopleFixture(lengths);
  tables.blocks[rom::AfterDragonlordIndex] = tables.blocks[0];
  tables.sharedWith[rom::AfterDragonlordIndex] = 0;
  Workspace w(RomEdition::DragonWarrior, tables);
  ASSERT_EQ(rom::readPeopleTables(w.rom).tables->sharedWith[rom::AfterDragonlordIndex], 0);
  Json doc = w.exported(Tantegel);
  setProperty(person(doc, 12), "talk", 0x44);
  ASSERT_EQ(w.import(Tantegel, doc), 0) << readText("err.txt");
  const Bytes after = readFile("GAME.NES");
  const auto read = rom::readPeopleTables(after).tables;
  ASSERT_TRUE(read);
  EXPECT_EQ(read->blocks[0].standing[2].talk, 0x44);
  EXPECT_EQ(read->blocks[rom::AfterDragonlordIndex], tables.blocks[0]);
  for (std::size_t i = 1; i < rom::AfterDragonlordIndex; ++i) {
    EXPECT_EQ(read->blocks[i], tables.blocks[i]) << i;
  }
  // Only the people image changed.
  for (const auto& range : changedRanges(w.rom, after)) {
    EXPECT_GE(range.first, static_cast<std::size_t>(rom::PeopleImageOffset));
    EXPECT_LT(range.last, rom::PeopleImageOffset + rom::PeopleImageBytes);
  }
}

TEST(TiledPeople, AnIndexThatSharedItsBytesAndNoLongerFitsIsRefused) {
  // The castle's 62 bytes serve both sets in an area otherwise as full as the game's.
  rom::PeopleTables tables = testing::peopleFixture();
  tables.blocks[rom::AfterDragonlordIndex] = tables.blocks[0];
  tables.sharedWith[rom::AfterDragonlordIndex] = 0;
  ASSERT_GT(rom::peopleBytesUsed(tables) + tables.blocks[0].bytes(), rom::PeopleAreaBytes);
  Workspace w(RomEdition::DragonWarrior, tables);
  Json doc = w.exported(Tantegel);
  setProperty(person(doc, 12), "talk", 0x44);
  EXPECT_EQ(w.import(Tantegel, doc), 1);
  EXPECT_EQ(readText("err.txt"),
            "quarvel: the people area is full: the changed people do not fit\n");
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
}

TEST(TiledZones, TheOverworldHasAZonesGroupOfSixtyFourRectanglesUnderTheSpecials) {
  Workspace w;
  Json doc = w.exported(Overworld);
  std::vector<std::string> groups;
  for (const Json& layer : doc["layers"]) {
    if (layer["type"] == "objectgroup") groups.push_back(layer["name"]);
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"zones", "specials"}));
  const Json& zones = (*groupNamed(doc, "zones"))["objects"];
  ASSERT_EQ(zones.size(), 64u);
  for (std::size_t z = 0; z < 64; ++z) {
    const Json& o = zones[z];
    EXPECT_EQ(o["type"], "zone");
    EXPECT_EQ(o["x"], static_cast<int>(z % 8) * ZonePx) << z;
    EXPECT_EQ(o["y"], static_cast<int>(z / 8) * ZonePx) << z;
    EXPECT_EQ(o["width"], ZonePx);
    EXPECT_EQ(o["height"], ZonePx);
    const std::uint8_t byte = w.rom[ZoneGridAt + z / 2];
    EXPECT_EQ(propertiesOf(o)["zone"], z % 2 == 0 ? byte >> 4 : byte & 0xF) << z;
  }
  // Other maps have no zones.
  Json town = w.exported(ThroneRoom);
  EXPECT_EQ(groupNamed(town, "zones"), nullptr);
}

TEST(TiledZones, AnImportWritesOnlyTheBytesOfTheChangedZones) {
  Workspace w;
  Json doc = w.exported(Overworld);
  // Zones 0 and 1 share byte 0; zone 62 is byte 31's high nibble. Zone 63 holds 14, a dungeon
  // row, and goes back unchanged.
  setProperty(zoneAt(doc, 0, 0), "zone", 13);
  setProperty(zoneAt(doc, 15, 0), "zone", 0);
  setProperty(zoneAt(doc, 90, 105), "zone", 7);
  ASSERT_EQ(w.import(Overworld, doc), 0) << readText("err.txt");
  Bytes expected = w.rom;
  expected[ZoneGridAt] = 0xD0;
  expected[ZoneGridAt + 31] = static_cast<std::uint8_t>(0x70 | 14);
  EXPECT_EQ(readFile("GAME.NES"), expected);
}

TEST(TiledPeopleAndZones, RefusalsSayWhyOnOneLineAndWriteNothing) {
  Workspace w;
  const Json throneRoom = w.exported(ThroneRoom);
  const Json overworld = w.exported(Overworld);
  const Json charlock = w.exported(Charlock);
  Json anNpc = throneRoom;
  anNpc = person(anNpc, 0);
  Json aZone = overworld;
  aZone = zoneAt(aZone, 0, 0);
  struct Case {
    int map;
    std::function<void(Json&)> edit;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {ThroneRoom, [](Json& d) { removeProperty(person(d, 1), "index"); },
       "an npc object has no index"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 4), "index", 5); },
       "person 5 is not on map 5; people are added in the people editor"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 4), "index", 3); },
       "person 3 is given twice"},
      {ThroneRoom, [](Json& d) { eraseObject(d, person(d, 4)); },
       "person 4 is missing from the file; people are removed in the people editor"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 1), "walking", true); },
       "person 1 stands in the ROM; the people editor's W moves a person between the lists"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 2), "kind", 8); },
       "person 2's kind is not 0 to 7"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 2), "facing", "North"); },
       "person 2's facing is not Up, Right, Down or Left"},
      {ThroneRoom, [](Json& d) { setProperty(person(d, 2), "talk", 256); },
       "person 2's talk is not 0 to 255"},
      {ThroneRoom, [](Json& d) { placeAt(person(d, 2), 10, 2); },
       "person 2 at (10, 2): that cell is outside the map"},
      {ThroneRoom, [](Json& d) { placeAt(person(d, 2), 0, 0); },
       "person 2 at (0, 0): no one can stand at 0,0: the game takes it for an empty slot"},
      {ThroneRoom, [](Json& d) { placeAt(person(d, 2), 4, 2); },
       "person 2 at (4, 2): someone already stands there"},
      {Charlock, [&](Json& d) { (*groupNamed(d, "specials"))["objects"].push_back(anNpc); },
       "npc objects: map 2 has no people"},
      {Overworld, [](Json& d) { setProperty(zoneAt(d, 0, 0), "zone", 14); },
       "the zone at cell (0, 0) is given 14; zones are 0 to 13"},
      {Overworld, [](Json& d) { zoneAt(d, 15, 0)["x"] = 17 * 4; },
       "the zone at cell (17, 0) is not at a zone's corner; zones cannot be moved"},
      {Overworld, [](Json& d) { zoneAt(d, 15, 0)["x"] = 0; },
       "the zone at cell (0, 0) is given twice"},
      {Overworld, [](Json& d) { removeProperty(zoneAt(d, 30, 0), "zone"); },
       "the zone at cell (30, 0) has no zone number"},
      {Overworld, [](Json& d) { eraseObject(d, zoneAt(d, 75, 0)); },
       "the zone at cell (75, 0) is missing from the file"},
      {ThroneRoom, [&](Json& d) { (*groupNamed(d, "specials"))["objects"].push_back(aZone); },
       "zones: only the overworld (map 1) has enemy zones"},
  };
  for (const Case& c : cases) {
    Json doc = c.map == ThroneRoom ? throneRoom : c.map == Overworld ? overworld : charlock;
    c.edit(doc);
    EXPECT_EQ(w.import(c.map, doc), 1) << c.reason;
    EXPECT_EQ(readText("err.txt"), "quarvel: edited.json: " + c.reason + "\n");
    EXPECT_EQ(readFile("GAME.NES"), w.rom) << c.reason;
  }
}

// Dragon Quest's people and zones are not known, and invalid people tables give no people: the
// export leaves them out (with the fixed people markers in their place), the import refuses them.
TEST(TiledPeopleAndZones, DragonQuestAndInvalidPeopleTablesHaveNeitherAndRefuseThem) {
  // The people and zones of a Dragon Warrior export, put into the maps exported below.
  std::vector<Json> people;
  Json zones;
  {
    Workspace dragonWarrior;
    Json town = dragonWarrior.exported(ThroneRoom);
    for (Json* o : objectsOfType(town, "npc")) people.push_back(*o);
    Json world = dragonWarrior.exported(Overworld);
    zones = *groupNamed(world, "zones");
  }
  struct Case {
    RomEdition edition;
    bool breakTables;
    std::string peopleReason;
  };
  for (const Case& c :
       {Case{RomEdition::DragonQuest, false, "npc objects: Not known for this edition"},
        Case{RomEdition::DragonWarrior, true,
             "npc objects: the ROM's people tables are not valid: entry 0 points outside the "
             "area"}}) {
    Workspace w(c.edition);
    if (c.breakTables) {
      w.rom[rom::PeopleImageOffset + 1] = 0x00;  // entry 0's walking list at CPU 0x0074
      w.save();
    }
    Json town = w.exported(ThroneRoom);
    EXPECT_TRUE(objectsOfType(town, "npc").empty());
    std::size_t entities = 0;
    for (Json* o : objectsOfType(town, "marker")) {
      entities += propertiesOf(*o)["marker"] == "entity" ? 1 : 0;
    }
    EXPECT_EQ(entities, 5u);
    for (const Json& o : people) (*groupNamed(town, "specials"))["objects"].push_back(o);
    EXPECT_EQ(w.import(ThroneRoom, town), 1);
    EXPECT_EQ(readText("err.txt"), "quarvel: edited.json: " + c.peopleReason + "\n");
    EXPECT_EQ(readFile("GAME.NES"), w.rom);
  }
  Workspace dragonQuest(RomEdition::DragonQuest);
  Json world = dragonQuest.exported(Overworld);
  EXPECT_EQ(groupNamed(world, "zones"), nullptr);
  world["layers"].push_back(zones);
  EXPECT_EQ(dragonQuest.import(Overworld, world), 1);
  EXPECT_EQ(readText("err.txt"), "quarvel: edited.json: zones: Not known for this edition\n");
  EXPECT_EQ(readFile("GAME.NES"), dragonQuest.rom);
}

// The npc and zone objects as Tiled keeps them: kind, place, size and properties.
std::vector<Json> keptObjects(Json doc) {
  std::vector<Json> kept;
  for (const std::string type : {"npc", "zone"}) {
    for (Json* o : objectsOfType(doc, type)) {
      Json properties = Json::object();
      for (const auto& [name, value] : propertiesOf(*o)) properties[name] = value;
      kept.push_back(
          {(*o)["type"], (*o)["x"], (*o)["y"], (*o)["width"], (*o)["height"], properties});
    }
  }
  return kept;
}

TEST(TiledPeopleAndZones, TiledKeepsThePeopleAndZonesThroughItsConversions) {
  REQUIRE_TILED();
  Workspace w;
  for (int map : {ThroneRoom, Overworld}) {
    const std::string name = "m" + std::to_string(map);
    ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(map), name + ".tmx"}), 0);
    // Tiled draws the objects too.
    ASSERT_EQ(runTiledTool("tmxrasterizer " + name + ".tmx " + name + ".png"), 0)
        << readText("tool.txt");
    ASSERT_EQ(runTiledTool("tiled --export-map json " + name + ".tmx " + name + "-t.json"), 0)
        << readText("tool.txt");
    const Json ours = w.exported(map);
    const Json tiled = Json::parse(readText(name + "-t.json"));
    const std::vector<Json> kept = keptObjects(tiled);
    EXPECT_EQ(kept.size(), map == Overworld ? 64u : 5u);
    EXPECT_EQ(kept, keptObjects(ours)) << map;
    ASSERT_EQ(runQuarvel({"--import-map", "GAME.NES", std::to_string(map), name + "-t.json"}), 0);
    EXPECT_EQ(readFile("GAME.NES"), w.rom) << map;
    ASSERT_EQ(runTiledTool("tiled --export-map tmx " + name + "-t.json " + name + "-t.tmx"), 0);
    ASSERT_EQ(runQuarvel({"--import-map", "GAME.NES", std::to_string(map), name + "-t.tmx"}), 0);
    EXPECT_EQ(readFile("GAME.NES"), w.rom) << map;
  }
  // An edit of Tiled's own file goes in as an edit of ours does.
  Json tiled = Json::parse(readText("m5-t.json"));
  placeAt(person(tiled, 3), 8, 8);
  setProperty(person(tiled, 3), "facing", "Down");
  ASSERT_EQ(w.import(ThroneRoom, tiled), 0) << readText("err.txt");
  rom::PeopleTables edited = testing::peopleFixture();
  edited.blocks[ThroneRoomIndex].standing[2].x = 8;
  edited.blocks[ThroneRoomIndex].standing[2].y = 8;
  edited.blocks[ThroneRoomIndex].standing[2].facing = 2;
  EXPECT_EQ(readFile("GAME.NES"), withPeople(w.rom, testing::peopleFixture(), edited));
}

}  // namespace
}  // namespace quarvel
