// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/window_title.hpp"

#include "platform/platform.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::common {

std::string windowTitle(std::string_view romName, std::string_view place, bool differs) {
  const std::size_t slash = romName.rfind('/');
  const std::string_view file =
      slash == std::string_view::npos ? romName : romName.substr(slash + 1);
  std::string title = "Quarvel - ";
  title += file;
  title += " - ";
  title += place;
  if (differs) title += " *";
  return title;
}

void showTitle(app::SharedState& s, std::string_view place, bool differs) {
  platform::setTitle(s.platform, windowTitle(s.editor.romName, place, differs));
}

std::string_view mapName(std::int16_t map) {
  const rom::MapEntry* entry = rom::findMap(map);
  if (entry == nullptr) entry = rom::findMap(rom::NullMap);
  // The overworld's catalogue name carries its address after two blanks.
  return entry->name.substr(0, entry->name.find("  "));
}

}  // namespace quarvel::common
