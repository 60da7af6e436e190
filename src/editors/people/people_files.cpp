// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_files.hpp"

#include "ui/error_report.hpp"

namespace quarvel::editors {

void loadPeopleTables(ui::Session& s) {
  ui::reportErrors(s.platform, document::loadPeopleTables(s));
}

document::PeopleSave savePeopleTables(ui::Session& s) {
  const document::WithErrors<document::PeopleSave> saved = document::savePeopleTables(s);
  ui::reportErrors(s.platform, saved.errors);
  return saved.value;
}

}  // namespace quarvel::editors
