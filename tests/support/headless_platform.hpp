// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support on the platform: a headless platform whose keys come from a script, and what its
// screen and sound log show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "support/test_files.hpp"

namespace quarvel::testing {

// What HeadlessPlatform::run returns when the body returned without ending the program.
constexpr int ReturnedNormally = -1;

struct HeadlessPlatform {
  std::unique_ptr<platform::Platform> platform;

  HeadlessPlatform();
  platform::Platform& p() { return *platform; }
  // Replaces the pending keys with the parsed script (see platform::parseKeyScript).
  void keys(const std::string& script);
  // Runs `body`; returns the ProgramEnd status it ended with, or ReturnedNormally.
  int run(const std::function<void()>& body);
  std::vector<std::string> screenText() const;
  // The whole screen text as one string, lines joined with '\n'.
  std::string screenDump() const;
  // `count` characters of text row `row` from `column` (both from 1), as UTF-8; count -1 means
  // to the end of the row.
  std::string textAt(int row, int column, int count = -1) const;
  // Text row `row` of the side panel, from column 62 to the end, blanks at the end dropped.
  std::string panelText(int row) const;
  // panelText of the rows `firstRow` to `lastRow`, each followed by '\n'.
  std::string panelText(int firstRow, int lastRow) const;
  // The colour index of screen pixel (x, y).
  int pixel(int x, int y) const;
  // What the sound log at platform->soundLogPath holds; empty when there is none.
  std::string soundLog() const;
};

// The line the sound log gets for a tune played.
std::string playedTune(std::string_view tune);

// `count` characters of text row `row` of the screen from `column` (both from 1), as UTF-8;
// count -1 means to the end of the row.
std::string screenTextAt(const platform::Screen& screen, int row, int column, int count = -1);

}  // namespace quarvel::testing
