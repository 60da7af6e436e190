// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/people/people_files.hpp"

#include <string_view>
#include <vector>

#include "platform/files/file_io.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "ui/error_report.hpp"

namespace quarvel::editors {
namespace {

constexpr std::string_view LoadWhere = "loadPeopleTables";
constexpr std::string_view SaveWhere = "savePeopleTables";

}  // namespace

void loadPeopleTables(platform::Platform& p, ui::Session& s) {
  s.People.reset();
  s.PeopleOnDisk.reset();
  s.PeopleAfterDragonlord = false;
  if (s.edition != rom::RomEdition::DragonWarrior) {
    s.PeopleProblem = rom::NotKnownForEdition;
    return;
  }
  rom::PeopleImage image{};
  auto [rom, failedOpen] = platform::openFile(s.romName, LoadWhere);
  ui::reportError(p, failedOpen);
  const platform::FileResult<std::size_t> got =
      platform::readBlock(s.files, rom, rom::PeopleImageOffset, image, LoadWhere);
  ui::reportError(p, got.error);
  const std::size_t read = got.value;
  rom.close();
  const rom::PeopleRead decoded =
      rom::decodePeopleTables(std::span<const std::uint8_t>(image).first(read));
  s.PeopleProblem = decoded.problem;
  s.People = decoded.tables;
  s.PeopleOnDisk = decoded.tables;
  s.PeopleImageOnDisk = image;
}

PeopleSave savePeopleTables(platform::Platform& p, ui::Session& s) {
  if (!s.People || s.People == s.PeopleOnDisk) return PeopleSave::NothingChanged;
  const auto image = rom::layOutPeople(*s.People);
  if (!image) return PeopleSave::TooBig;
  // One write per run of changed bytes.
  std::vector<platform::ByteWrite> writes;
  const auto bytes = std::span<const std::uint8_t>(*image);
  for (std::size_t at = 0; at < image->size();) {
    if ((*image)[at] == s.PeopleImageOnDisk[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < image->size() && (*image)[end] != s.PeopleImageOnDisk[end]) ++end;
    writes.push_back({std::int64_t{rom::PeopleImageOffset} + static_cast<std::int64_t>(at),
                      bytes.subspan(at, end - at)});
    at = end;
  }
  if (!writes.empty() &&
      ui::reportError(p, platform::writeRanges(s.files, s.romName, writes, SaveWhere))) {
    return PeopleSave::Failed;
  }
  s.PeopleImageOnDisk = *image;
  // Read back, so which blocks share their bytes is what the file now says.
  s.People = rom::decodePeopleTables(*image).tables;
  s.PeopleOnDisk = s.People;
  return PeopleSave::Saved;
}

}  // namespace quarvel::editors
