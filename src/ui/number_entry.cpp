// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/number_entry.hpp"

#include <cstdint>
#include <string>

#include "platform/event.hpp"
#include "platform/screen.hpp"

namespace quarvel::ui {
namespace {

// Edits a short whole number at the text cursor and delivers it through the caller's optional.
// That optional is emptied on construction and filled only by Enter, through value(). Each
// accepted key changes typed_ and the echo by one character together, which is why Backspace can
// step back a single column.
class NumberEntry final : public ModalScreen {
 public:
  explicit NumberEntry(std::optional<std::int16_t>& number) : number_(number) { number_.reset(); }

  void draw(platform::Platform&, ui::Session&) override {}

  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    platform::Screen& screen = p.screen;
    if (event.key == platform::Key::Enter) {
      platform::newLine(screen);
      number_ = value();
      return closeScreen();
    }
    if (event.key == platform::Key::Backspace) {
      if (typed_.empty()) return stayOnScreen();
      typed_.pop_back();
      platform::locate(screen, screen.cursorRow, screen.cursorColumn - 1);
      platform::drawGlyph(screen, screen.cursorRow, screen.cursorColumn, ' ', platform::TextColour,
                          0);
      return stayOnScreen();
    }
    if (event.key != platform::Key::Character || event.modifiers.ctrl) return stayOnScreen();
    const char c = event.character;
    const bool digit = c >= '0' && c <= '9';
    // A minus counts only as the first character, and again once everything is erased. It uses up
    // one of the six places, so "-32768" just fits.
    const bool leadingMinus = c == '-' && typed_.empty();
    if ((digit || leadingMinus) && typed_.size() < MaxNumberEntryChars) {
      typed_ += c;
      platform::printText(screen, std::string(1, c));
    }
    return stayOnScreen();
  }

 private:
  std::optional<std::int16_t> value() const {
    if (typed_.empty() || typed_ == "-") return std::nullopt;
    // At most six characters: no overflow of a long.
    const long number = std::stol(typed_);
    // The length limit alone lets through numbers such as 99999, which end here as nothing; -32768
    // and 32767 are still accepted.
    if (number < INT16_MIN || number > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(number);
  }

  std::optional<std::int16_t>& number_;
  std::string typed_;
};

}  // namespace

std::unique_ptr<ModalScreen> openNumberEntry(std::optional<std::int16_t>& number) {
  return std::make_unique<NumberEntry>(number);
}

}  // namespace quarvel::ui
