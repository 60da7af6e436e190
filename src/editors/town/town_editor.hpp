// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor: the main screen and the hub every other editor is reached from.
#pragma once

#include <span>
#include <string>

#include "document/state.hpp"
#include "ui/bindings.hpp"

namespace quarvel::editors {

// Runs until ESC; nothing is saved on the way out. currentMap must be set by the caller.
void runTownEditor(document::SharedState& s);

// What a key of the town editor does; false to leave the editor.
using TownAction = bool (*)(document::SharedState& s, const platform::Event& key);

// The editor's keys and pointer actions: its dispatch, its panel's key lines and its F1 help.
std::span<const ui::Binding<TownAction>> townBindings();

// The key panel and the specials legend, then drawTownStatus.
void drawTownKeys(document::SharedState& s);
// The cursor frame, the "Paint With:" and "Page=" / "X,Y=" lines and the PaintSample.
void drawTownStatus(document::SharedState& s);
// What drawTownKeys draws that differs from one map to another, over the panel of another map.
void drawTownPanelChanges(document::SharedState& s);

// Ctrl+Z (forward false) and Ctrl+Y: one step of the shown map's history, its cells redrawn;
// refusalTune when there is none.
void moveInTownHistory(document::SharedState& s, bool forward);

}  // namespace quarvel::editors
