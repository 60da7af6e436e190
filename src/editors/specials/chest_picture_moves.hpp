// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A moving chest takes its picture along: the map cells of MapBlock change with its record, in
// the same step of the specials history.
#pragma once

#include <cstdint>

#include "ui/session.hpp"

namespace quarvel::editors {

// Where an object of the specials tables stands.
struct MapPlace {
  std::int16_t map;
  std::int16_t x;
  std::int16_t y;
  bool operator==(const MapPlace&) const = default;
};

enum class PictureMove {
  Carried,        // `from` showed the chest: the picture is now at `to`
  NoPictureHere,  // `from` shows no chest picture: nothing changed
  NoPlaceThere,   // `to` is no cell that can show a chest (the overworld): nothing changed
  NotKnown,       // the edition's chest pictures are not known: nothing changed
};

// When cell `from` shows its map's chest picture, `from` takes the picture `to` showed (bit 3
// kept on maps 12-29) and `to` takes its map's chest. The changes join the open step of the
// specials history. Chest pictures are known for Dragon Warrior only.
PictureMove carryChestPicture(ui::Session& s, MapPlace from, MapPlace to);

}  // namespace quarvel::editors
