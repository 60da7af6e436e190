// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Tiled's own programs (tiled, tmxrasterizer) run without a window, for the tests that check
// Tiled reads, converts and draws what Quarvel writes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace quarvel::testing {

inline bool hasProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs one of Tiled's programs without a window, its output into tool.txt; its exit status.
inline int runTiledTool(const std::string& arguments) {
  const std::string command =
      "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp " + arguments + " >tool.txt 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quarvel::testing

#define REQUIRE_TILED()                                                                           \
  if (!quarvel::testing::hasProgram("tmxrasterizer") || !quarvel::testing::hasProgram("tiled")) { \
    GTEST_SKIP() << "Tiled is not installed (scripts/setup.sh installs it)";                      \
  }
