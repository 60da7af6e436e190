// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor: the main screen and the hub every other editor is reached from.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "ui/bindings.hpp"
#include "ui/screen_stack.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// The editor as a screen, the one every other editor is opened over; it closes on ESC, nothing
// saved on the way out. currentMap must be set by the caller.
std::unique_ptr<ui::ModalScreen> openTownEditor(ui::Session& s);
// Runs the editor alone on the screen loop until it closes.
void runTownEditor(ui::Session& s);

// What a key that opened a screen over the town editor hands on to the editor: what to do when
// that screen closes, and what it chose.
struct TownKey;
// What the town editor does when a screen one of its keys opened over it closes.
using TownResume = ui::ScreenStep (*)(ui::Session& s, TownKey& key, ui::ModalScreen& closed);
// What a key of the town editor does: stays, leaves the editor, or opens a screen over it and
// sets key.resume.
using TownAction = ui::ScreenStep (*)(ui::Session& s, const platform::Event& event, TownKey& key);

// The editor's keys and pointer actions: its dispatch, its panel's key lines and its F1 help.
std::span<const ui::Binding<TownAction>> townBindings();

// The key panel and the specials legend, then drawTownStatus.
void drawTownKeys(ui::Session& s);
// The cursor frame, the "Paint With:" and "Page=" / "X,Y=" lines and the PaintSample.
void drawTownStatus(ui::Session& s);
// What drawTownKeys draws that differs from one map to another, over the panel of another map.
void drawTownPanelChanges(ui::Session& s);

// Ctrl+Z (forward false) and Ctrl+Y: one step of the shown map's history, its cells redrawn;
// refusalTune when there is none.
void moveInTownHistory(ui::Session& s, bool forward);

}  // namespace quarvel::editors
