// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/headless_platform.hpp"

#include <stdexcept>

#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

namespace quarvel::testing {
namespace {

// The first text column of the side panel the editors draw right of the map view.
constexpr int PanelColumn = 62;

}  // namespace

// The member and the namespace share a name. Lookup before :: ignores data members, so the
// initialiser still reaches the namespace's factory function.
HeadlessPlatform::HeadlessPlatform() : platform(platform::makeHeadlessPlatform()) {}

void HeadlessPlatform::keys(const std::string& script) {
  auto parsed = platform::parseKeyScript(script);
  // Throws before the queue is touched, so a bad script leaves the pending keys as they were.
  if (!parsed) throw std::invalid_argument("bad key script: " + script);
  platform->events.assign(parsed->begin(), parsed->end());
}

int HeadlessPlatform::run(const std::function<void()>& body) {
  // Only ProgramEnd is turned into a status. Any other exception passes through to the caller, so
  // a real failure is not mistaken for a program end.
  try {
    body();
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  }
  return ReturnedNormally;
}

std::vector<std::string> HeadlessPlatform::screenText() const {
  return platform::screenTextLines(platform->screen);
}

std::string HeadlessPlatform::screenDump() const {
  std::string out;
  for (const auto& line : screenText()) out += line + "\n";
  return out;
}

std::string HeadlessPlatform::textAt(int row, int column, int count) const {
  return screenTextAt(platform->screen, row, column, count);
}

std::string screenTextAt(const platform::Screen& screen, int row, int column, int count) {
  const auto lines = platform::screenTextLines(screen);
  // A row outside the screen gives an empty string instead of an out-of-range read.
  if (row < 1 || row > static_cast<int>(lines.size())) return {};
  const std::string& line = lines[static_cast<std::size_t>(row - 1)];
  std::string out;
  int character = 0;
  // Walks whole UTF-8 characters, because one screen column may take several bytes. The lead byte
  // gives the length: an arrow starts with 0xE2, so it is three bytes but counts as one column.
  for (std::size_t at = 0; at < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[at]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    ++character;
    // Columns count from 1, so column 3 with count 2 keeps characters 3 and 4. A negative count
    // removes the upper limit.
    if (character >= column && (count < 0 || character < column + count)) {
      out += line.substr(at, length);
    }
    at += length;
  }
  return out;
}

std::string HeadlessPlatform::panelText(int row) const {
  std::string text = textAt(row, PanelColumn);
  // For a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, which gives an
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string HeadlessPlatform::panelText(int firstRow, int lastRow) const {
  std::string out;
  for (int row = firstRow; row <= lastRow; ++row) out += panelText(row) + "\n";
  return out;
}

int HeadlessPlatform::pixel(int x, int y) const {
  return platform->screen.pixels[static_cast<std::size_t>(y * platform::ScreenWidthPx + x)];
}

std::string HeadlessPlatform::soundLog() const {
  return readText(platform->soundLogPath);
}

std::string playedTune(std::string_view tune) {
  return "play " + std::string(tune) + "\n";
}

}  // namespace quarvel::testing
