// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The town and dungeon editor: the main screen and the hub every other editor is reached from.
#pragma once

#include <span>
#include <string>

#include "document/session.hpp"
#include "ui/bindings.hpp"

namespace quarvel::editors {

// Runs until ESC; nothing is saved on the way out. currentMap must be set by the caller.
void runTownEditor(document::Session& s);

// What a key of the town editor does; false to leave the editor.
using TownAction = bool (*)(document::Session& s, const std::string& key);

// The editor's keys and pointer actions: its dispatch, its panel's key lines and its F1 help.
std::span<const ui::Binding<TownAction>> townBindings();

// The key panel and the specials legend, then drawTownStatus.
void drawTownKeys(document::Session& s);
// The cursor frame, the "Paint With:" and "Page=" / "X,Y=" lines and the PaintSample.
void drawTownStatus(document::Session& s);

// Ctrl+Z (forward false) and Ctrl+Y: one step of the shown map's history, its cells redrawn;
// refusalTune when there is none.
void moveInTownHistory(document::Session& s, bool forward);

}  // namespace quarvel::editors
