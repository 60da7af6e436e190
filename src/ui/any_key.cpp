// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/any_key.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.hpp"
#include "ui/cell_drawing.hpp"

namespace quarvel::ui {
namespace {

// Shows a two-line prompt and holds the calling code until one event arrives. promptAnyKey prints
// the lines, then awaitScreen runs an AnyKeyWait, which leaves the picture alone and closes on an
// event or on its deadline. The blanking after it therefore runs only once the wait is over.
constexpr int PromptRow = 28;
constexpr std::string_view PromptFirstLine = "Press any key";
constexpr std::string_view PromptSecondLine = "to continue";

class AnyKeyWait final : public ModalScreen {
 public:
  AnyKeyWait() = default;
  explicit AnyKeyWait(std::chrono::seconds wait)
      : deadline_(std::chrono::steady_clock::now() + wait) {}
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event&) override {
    return closeScreen();
  }
  std::optional<platform::Deadline> deadline() const override { return deadline_; }
  ScreenStep onTimeout(platform::Platform&, ui::Session&) override { return closeScreen(); }

 private:
  // Empty after the default constructor, so the loop gets no time limit; the other constructor
  // sets it once, counting from the screen's creation.
  std::optional<platform::Deadline> deadline_;
};

}  // namespace

std::unique_ptr<ModalScreen> openAnyKeyWait() {
  return std::make_unique<AnyKeyWait>();
}

std::unique_ptr<ModalScreen> openAnyKeyWait(std::chrono::seconds wait) {
  return std::make_unique<AnyKeyWait>(wait);
}

void promptAnyKey(platform::Platform& p) {
  platform::Screen& screen = p.screen;
  platform::printAt(screen, PromptRow, PanelColumn, PromptFirstLine);
  platform::printAt(screen, PromptRow + 1, PanelColumn, PromptSecondLine);
  awaitScreen(openAnyKeyWait());
  // Blanks are cut to each text's own length; what the prompt covered is not restored.
  platform::printAt(screen, PromptRow, PanelColumn, std::string(PromptFirstLine.size(), ' '));
  platform::printAt(screen, PromptRow + 1, PanelColumn, std::string(PromptSecondLine.size(), ' '));
}

}  // namespace quarvel::ui
