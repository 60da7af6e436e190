// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/chest_picture_moves.hpp"

#include "document/journal_steps.hpp"
#include "rom/chest_pictures.hpp"

namespace quarvel::editors {
namespace {

// Swaps map cell pictures when a chest moves, through journalled changes that join the step
// already open, so one undo takes back the record and both cells. Each refusal is decided before
// the first change, so a move never leaves just one cell altered.
void setCell(ui::Session& s, const rom::BlockCell& cell, int value) {
  document::changeValue(s, document::SpecialsHistory, document::EditTarget::MapBlockCell,
                        cell.nibble(), static_cast<std::int16_t>(value), true);
}

}  // namespace

PictureMove carryChestPicture(ui::Session& s, MapPlace from, MapPlace to) {
  if (s.edition != rom::RomEdition::DragonWarrior) return PictureMove::NotKnown;
  const auto fromCell = rom::blockCell(from.map, from.x, from.y);
  const auto fromValue = fromCell ? rom::readBlockCell(s.MapBlock, *fromCell) : std::nullopt;
  if (!fromValue || !rom::showsChest(from.map, *fromValue)) return PictureMove::NoPictureHere;
  const auto toCell = rom::blockCell(to.map, to.x, to.y);
  const auto toValue = toCell ? rom::readBlockCell(s.MapBlock, *toCell) : std::nullopt;
  if (!toValue) return PictureMove::NoPlaceThere;
  if (from == to) return PictureMove::Carried;
  // Both cell values were read before either write, so the old cell gets the picture that stood at
  // the destination before the chest covers it.
  setCell(s, *fromCell, rom::withPicture(from.map, *fromValue, rom::pictureOf(to.map, *toValue)));
  setCell(s, *toCell, rom::withChestPicture(to.map, *toValue));
  return PictureMove::Carried;
}

}  // namespace quarvel::editors
