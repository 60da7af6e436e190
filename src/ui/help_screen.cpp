// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/help_screen.hpp"

#include <algorithm>
#include <utility>

namespace quarvel::ui {
namespace {

// Pages through a list of key help lines laid over whatever the screen showed. The constructor
// copies the screen, draw() lays out lines from first_ and records in end_ where the page stopped,
// and onEvent() uses that end_ to choose between turning the page and putting the copy back.
// showHelpLines() runs the same screen until it closes and hands back the closing event.
constexpr int TitleRow = 1;
constexpr int FirstLineRow = 3;
constexpr int HelpColumns = 2;
constexpr int HelpColumnChars = platform::TextColumns / HelpColumns;
constexpr std::size_t KeyNameChars = 12;
// One blank keeps the columns apart.
static_assert(KeyNameChars + 1 + HelpTextChars == HelpColumnChars);

}  // namespace

HelpScreen::HelpScreen(platform::Platform& p, ui::Session&, std::string_view title,
                       std::vector<HelpLine> lines, bool takesClose)
    : title_(title),
      lines_(std::move(lines)),
      // On the heap: a screen is 300 kB.
      before_(std::make_unique<platform::Screen>(p.screen)),
      takesClose_(takesClose) {}

void HelpScreen::draw(platform::Platform& p, ui::Session&) {
  platform::Screen& screen = p.screen;
  const int promptRow = platform::textRows(screen);
  // Leaves the row above the prompt blank: with 25 text rows, lines fill rows 3 to 23, so 21 per
  // column and 42 per page.
  const std::size_t rowsPerColumn = static_cast<std::size_t>(promptRow - 1 - FirstLineRow);
  const std::size_t linesPerPage = rowsPerColumn * HelpColumns;
  platform::clearScreen(screen);
  platform::printAt(screen, TitleRow, 1, title_);
  end_ = std::min(lines_.size(), first_ + linesPerPage);
  for (std::size_t i = first_; i < end_; ++i) {
    const std::size_t place = i - first_;
    std::string text = lines_[i].keyName;
    text.resize(KeyNameChars, ' ');
    text += lines_[i].help.substr(0, HelpTextChars);
    // Fills the left column downwards first. With 21 rows, place 22 goes to row 4 of the second
    // column.
    platform::printAt(screen, FirstLineRow + static_cast<int>(place % rowsPerColumn),
                      1 + HelpColumnChars * static_cast<int>(place / rowsPerColumn), text);
  }
  platform::printAt(screen, promptRow, 1,
                    end_ < lines_.size() ? "Press any key for more" : "Press any key to return");
}

ScreenStep HelpScreen::onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) {
  last_ = event;
  // A window close skips the remaining pages.
  if (end_ < lines_.size() && event.key != platform::Key::CloseWindow) {
    first_ = end_;
    return stayOnScreen();
  }
  platform::Screen& screen = p.screen;
  // The copy carries its old revision, so the count goes on from the help's: 7 in the copy and 9
  // now gives 10.
  const std::uint64_t shown = screen.revision;
  screen = *before_;
  screen.revision = shown + 1;
  return closeScreen();
}

std::unique_ptr<ModalScreen> makeKeyHelpScreen(platform::Platform& p, ui::Session& s,
                                               std::string_view title,
                                               std::span<const KeyHelp> keys) {
  return makeHelpScreen(p, s, title, keys);
}

platform::Event showHelpLines(platform::Platform& p, ui::Session& s, std::string_view title,
                              std::span<const HelpLine> lines) {
  HelpScreen help(p, s, title, std::vector<HelpLine>(lines.begin(), lines.end()));
  runScreens(p, s, help);
  return help.lastEvent();
}

}  // namespace quarvel::ui
