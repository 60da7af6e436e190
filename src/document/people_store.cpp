// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/people_store.hpp"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "document/people_steps.hpp"
#include "platform/files/file_io.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::document {
namespace {

// Moves the people tables between the ROM file and the document, keeping the file's bytes and
// their decoded form beside the editable tables. Loading fills all three from one read. Saving
// compares the edited tables with the decoded copy, then their laid-out image with the kept bytes,
// so a load must come first to supply that baseline.
constexpr std::string_view LoadWhere = "loadPeopleTables";
constexpr std::string_view SaveWhere = "savePeopleTables";

}  // namespace

FileErrors loadPeopleTables(Rom& rom) {
  FileErrors errors;
  rom.People.reset();
  rom.PeopleOnDisk.reset();
  rom.PeopleAfterDragonlord = false;
  // For other editions the file is not opened, and the empty People makes a later save return
  // NothingChanged.
  if (rom.edition != rom::RomEdition::DragonWarrior) {
    rom.PeopleProblem = rom::NotKnownForEdition;
    reloadHistory(rom.journal[PeopleHistory]);
    return errors;
  }
  rom::PeopleImage image{};
  platform::File file = keep(platform::openFile(rom.romName, LoadWhere), errors);
  const std::size_t read =
      keep(platform::readBlock(rom.files, file, rom::PeopleImageOffset, image, LoadWhere), errors);
  file.close();
  // Decodes only the bytes actually read, so the zero fill behind a short read is not taken for
  // table data.
  const rom::PeopleRead decoded =
      rom::decodePeopleTables(std::span<const std::uint8_t>(image).first(read));
  rom.PeopleProblem = decoded.problem;
  rom.People = decoded.tables;
  rom.PeopleOnDisk = decoded.tables;
  rom.PeopleImageOnDisk = image;
  reloadHistory(rom.journal[PeopleHistory]);
  return errors;
}

WithErrors<PeopleSave> savePeopleTables(Rom& rom) {
  if (!rom.People || rom.People == rom.PeopleOnDisk) return {PeopleSave::NothingChanged, {}};
  const auto image = rom::layOutPeople(*rom.People);
  if (!image) return {PeopleSave::TooBig, {}};
  // One write per run of changed bytes.
  std::vector<platform::ByteWrite> writes;
  const auto bytes = std::span<const std::uint8_t>(*image);
  for (std::size_t at = 0; at < image->size();) {
    if ((*image)[at] == rom.PeopleImageOnDisk[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < image->size() && (*image)[end] != rom.PeopleImageOnDisk[end]) ++end;
    // If only bytes 5, 6, 7 and 9 differ, this gives two writes: three bytes at 5 and one at 9.
    // The spans point into image, which must outlive the write.
    writes.push_back({std::int64_t{rom::PeopleImageOffset} + static_cast<std::int64_t>(at),
                      bytes.subspan(at, end - at)});
    at = end;
  }
  if (!writes.empty()) {
    if (auto failed = platform::writeRanges(rom.files, rom.romName, writes, SaveWhere)) {
      return {PeopleSave::Failed, {std::move(*failed)}};
    }
  }
  // Reached only once the write has succeeded or no byte differed; a failed save keeps the old
  // baseline, so a retry finds the same differences.
  rom.PeopleImageOnDisk = *image;
  // Read back, so which blocks share their bytes is what the file now says; the lists read back
  // as they were laid out.
  const rom::PeopleRead readBack = rom::decodePeopleTables(*image);
  if (readBack.tables) takePeopleLayout(rom, *readBack.tables);
  rom.PeopleOnDisk = readBack.tables;
  markSaved(rom.journal[PeopleHistory]);
  return {PeopleSave::Saved, {}};
}

}  // namespace quarvel::document
