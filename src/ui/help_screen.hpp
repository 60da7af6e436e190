// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The F1 help as a modal screen: the title, then one line per key in two columns, a page at a
// time; an event turns the page, and after the last page the screen under the help is put back
// exactly as it was.
#pragma once

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "ui/bindings.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {

class HelpScreen final : public ModalScreen {
 public:
  // Keeps the screen as it is now, to put it back when the help closes.
  // `takesClose`: closing the window comes to the help as an event, as it does to the screen
  // under it (ModalScreen::takesWindowClose).
  HelpScreen(platform::Platform& p, ui::Session& s, std::string_view title,
             std::vector<HelpLine> lines, bool takesClose = false);
  void draw(platform::Platform& p, ui::Session& s) override;
  ScreenStep onEvent(platform::Platform& p, ui::Session& s, const platform::Event& event) override;
  // The event that closed the help: a screen can act on a close of the window with it.
  const platform::Event& lastEvent() const { return last_; }
  bool takesWindowClose() const override { return takesClose_; }

 private:
  std::string title_;
  std::vector<HelpLine> lines_;
  std::unique_ptr<platform::Screen> before_;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
  platform::Event last_;
  bool takesClose_;
};

// The help of a table of keys, in its order.
std::unique_ptr<ModalScreen> makeKeyHelpScreen(platform::Platform& p, ui::Session& s,
                                               std::string_view title,
                                               std::span<const KeyHelp> keys);

// The help of a table of Binding or KeyHelp rows, in their order, for a screen that opens it
// itself (from its table's F1 row).
template <typename Table>
std::unique_ptr<HelpScreen> makeHelpScreen(platform::Platform& p, ui::Session& s,
                                           std::string_view title, const Table& table,
                                           bool takesClose = false) {
  std::vector<HelpLine> lines;
  lines.reserve(std::size(table));
  for (const auto& row : table) lines.push_back({triggerName(row.trigger), row.help});
  return std::make_unique<HelpScreen>(p, s, title, std::move(lines), takesClose);
}

}  // namespace quarvel::ui
