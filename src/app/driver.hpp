// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command line: chooses the window or the headless backends, runs the program and writes
// the headless outputs when it ends.
//
//   quarvel [OPTIONS] [ROM]   options come before the ROM name and are not part of commandLine
#pragma once

namespace quarvel::app {

// Exit status: 0 when the program ends by its own ways out, 2 for bad options, 3 when a headless
// run waits for a key after its key script is used up.
int runDriver(int argc, char** argv);

}  // namespace quarvel::app
