// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The map on show between the editing buffers and MapBlock, as the editors keep, save and revert
// it: the document's operations with the view's map number, shape and refusal tune.
#pragma once

#include <cstdint>

#include "platform/files/file_io.hpp"
#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// Packs the town or dungeon map on show (currentMap, unless the overworld is loaded) into
// MapBlock so its edits stay when another map is shown. Map 0, a view into map 11 that cannot be
// painted, and the overworld are left alone.
void keepCurrentMap(Session& s);

// Packs the map into MapBlock and returns true; map 0 and 1 (and unknown numbers) play
// refusalTune instead and return false.
bool storeMap(platform::Platform& p, Session& s, std::int16_t number);

// storeMap(currentMap) then, when it was stored, writeMapBlock, as the editors save; true when
// the map's changes reached the ROM (or there were none).
platform::FileResult<bool> saveCurrentMap(platform::Platform& p, Session& s);

// One undoable step of the current map's history that puts its own bits back as the ROM held
// them when read or last saved. False, recording nothing, when nothing differs.
bool revertCurrentMap(Session& s);

// Rebuilds SpecialsLayer for the map inside 0..maxX, 0..maxY of the editor state.
void buildSpecialsLayer(Session& s, std::int16_t number);

}  // namespace quarvel::ui
