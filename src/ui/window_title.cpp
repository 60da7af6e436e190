// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/window_title.hpp"

#include <array>

#include "platform/platform.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::ui {

namespace {

constexpr std::string_view Prefix = "Quarvel - ";
constexpr std::string_view Separator = " - ";
constexpr std::string_view Unsaved = " *";

std::string_view fileNameOf(std::string_view romName) {
  const std::size_t slash = romName.rfind('/');
  return slash == std::string_view::npos ? romName : romName.substr(slash + 1);
}

}  // namespace

std::string windowTitle(std::string_view romName, std::string_view place, bool differs) {
  std::string title(Prefix);
  title += fileNameOf(romName);
  title += Separator;
  title += place;
  if (differs) title += Unsaved;
  return title;
}

void showTitle(platform::Platform& p, ui::Session& s, std::string_view place, bool differs) {
  // Called after every key: the title is built only when it changes.
  const std::string_view rom = fileNameOf(s.romName);
  const std::array<std::string_view, 5> parts = {Prefix, rom, Separator, place,
                                                 differs ? Unsaved : std::string_view()};
  std::string_view shown = p.title;
  bool same = true;
  for (std::string_view part : parts) {
    same = same && shown.starts_with(part);
    if (!same) break;
    shown.remove_prefix(part.size());
  }
  if (same && shown.empty()) return;
  platform::setTitle(p, windowTitle(s.romName, place, differs));
}

std::string_view mapName(std::int16_t map) {
  const rom::MapEntry* entry = rom::findMap(map);
  if (entry == nullptr) entry = rom::findMap(rom::NullMap);
  // The overworld's catalogue name carries its address after two blanks.
  return entry->name.substr(0, entry->name.find("  "));
}

}  // namespace quarvel::ui
