// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor: the main screen and the hub every other editor is reached from.
#pragma once

#include <span>
#include <string>

#include "ui/bindings.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// Runs until ESC; nothing is saved on the way out. currentMap must be set by the caller.
void runTownEditor(ui::Session& s);

// What a key of the town editor does; false to leave the editor.
using TownAction = bool (*)(ui::Session& s, const platform::Event& key);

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
