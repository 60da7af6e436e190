// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The F1 help as a modal screen: the title, then one line per key in two columns, a page at a
// time; an event turns the page, and after the last page the screen under the help is put back
// exactly as it was.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/bindings.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {

class HelpScreen final : public ModalScreen {
 public:
  // Keeps the screen as it is now, to put it back when the help closes.
  HelpScreen(ui::Session& s, std::string_view title, std::vector<HelpLine> lines);
  void draw(ui::Session& s) override;
  ScreenStep onEvent(ui::Session& s, const platform::Event& event) override;
  // The event that closed the help: a screen can act on a close of the window with it.
  const platform::Event& lastEvent() const { return last_; }

 private:
  std::string title_;
  std::vector<HelpLine> lines_;
  std::unique_ptr<platform::Screen> before_;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
  platform::Event last_;
};

// The help of a table of keys, in its order.
std::unique_ptr<ModalScreen> makeKeyHelpScreen(ui::Session& s, std::string_view title,
                                               std::span<const KeyHelp> keys);

}  // namespace quarvel::ui
