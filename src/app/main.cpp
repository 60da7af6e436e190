// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/driver.hpp"

int main(int argc, char** argv) {
  return quarvel::app::runDriver(argc, argv);
}
