// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "platform/signal_tunes.hpp"

namespace quarvel::platform {

std::string warpTuneText() {
  const std::string run = "cc+dd+eff+gg+aa+b>";
  return "t255mlMBl64o1" + run + run + "ccc<gedc<gedc<gc";
}

}  // namespace quarvel::platform
