// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor: the main screen and the hub every other editor is reached from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/platform.hpp"
#include "rom/shared_buffers.hpp"
#include "ui/bindings.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// What the town panel's status lines and paint sample show, as last drawn, so that a key redraws
// only what it changed. Each field keeps the values it shows and its text; none and empty when
// unknown, which draws it whole.
struct TownStatusShown {
  std::uint64_t screenClears = 0;  // the screen's clear count when they were drawn
  bool labels = false;             // "Paint With:" stands
  std::optional<std::pair<rom::MapKind, std::int16_t>> paint;  // the paint value and its name
  std::string paintValue;
  std::string paintName;
  std::optional<std::pair<rom::MapKind, std::int16_t>> sample;
  std::optional<std::int16_t> page;
  std::string pageText;
  std::optional<std::pair<std::int16_t, std::int16_t>> position;  // the cursor's cell
  std::string positionText;
};

// The editor as a screen, the one every other editor is opened over; it closes on ESC, nothing
// saved on the way out. currentMap must be set by the caller.
std::unique_ptr<ui::ModalScreen> openTownEditor(platform::Platform& p, ui::Session& s);
// Runs the editor alone on the screen loop until it closes.
void runTownEditor(platform::Platform& p, ui::Session& s);

// The town editor's own state: what its panel's status lines show, and what a key that opened a
// screen over the editor hands on to it: what to do when that screen closes, and what it chose.
struct TownState;
// What the town editor does when a screen one of its keys opened over it closes.
using TownResume = ui::ScreenStep (*)(platform::Platform& p, ui::Session& s, TownState& town,
                                      ui::ModalScreen& closed);
// What a key of the town editor does: stays, leaves the editor, or opens a screen over it and
// sets town.resume.
using TownAction = ui::ScreenStep (*)(platform::Platform& p, ui::Session& s,
                                      const platform::Event& event, TownState& town);

// The editor's keys and pointer actions: its dispatch, its panel's key lines and its F1 help.
std::span<const ui::Binding<TownAction>> townBindings();

// The key panel and the specials legend, then drawTownStatus. `shown` is what the status lines
// show, as last drawn: what still stands is not drawn again, and it is kept up to date.
void drawTownKeys(platform::Platform& p, ui::Session& s, TownStatusShown& shown);
// The cursor frame, the "Paint With:" and "Page=" / "X,Y=" lines and the PaintSample.
void drawTownStatus(platform::Platform& p, ui::Session& s, TownStatusShown& shown);
// What drawTownKeys draws that differs from one map to another, over the panel of another map.
void drawTownPanelChanges(platform::Platform& p, ui::Session& s, TownStatusShown& shown);

// Ctrl+Z (forward false) and Ctrl+Y: one step of the shown map's history, its cells redrawn;
// refusalTune when there is none.
void moveInTownHistory(platform::Platform& p, ui::Session& s, bool forward);

}  // namespace quarvel::editors
