// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support: the preload list that makes the program's chosen file operations fail.
#pragma once

#include <fstream>
#include <string>

namespace quarvel::testing {

// The preload list for the fault library. A program built with the address sanitizer wants its
// runtime first in that list; the tests are built the same way, so their own map names it.
inline std::string faultPreload() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find("/libasan.so", path) != std::string::npos) {
      return line.substr(path) + ":" + QUARVEL_FAULTS_LIBRARY;
    }
  }
  return QUARVEL_FAULTS_LIBRARY;
}

}  // namespace quarvel::testing
