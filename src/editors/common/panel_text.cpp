// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/common/panel_text.hpp"

namespace quarvel::editors {

std::vector<std::string> wrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> rows;
  std::string row;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The extra 1 is the blank before the word: at width 19, a row of 12 still takes a word of 6
    // but not one of 7.
    if (!row.empty() && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row.clear();
    }
    // Repeated blanks yield empty words, which add nothing, so they shrink to one.
    if (!row.empty() && !word.empty()) row += ' ';
    row += word;
    at = end + 1;
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

}  // namespace quarvel::editors
