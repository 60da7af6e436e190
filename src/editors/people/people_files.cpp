// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_files.hpp"

#include "ui/error_report.hpp"

namespace quarvel::editors {

void loadPeopleTables(platform::Platform& p, ui::Session& s) {
  ui::reportErrors(p, document::loadPeopleTables(s));
}

document::PeopleSave savePeopleTables(platform::Platform& p, ui::Session& s) {
  const document::WithErrors<document::PeopleSave> saved = document::savePeopleTables(s);
  ui::reportErrors(p, saved.errors);
  return saved.value;
}

}  // namespace quarvel::editors
