// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// writeRanges, the one way a save writes into a file: its writes land together, every other byte
// keeps what the file holds at that moment, the file keeps its permissions and a symbolic link
// keeps pointing at it, and a refused save changes nothing and makes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_io.hpp"
#include "platform/reported_write.hpp"
#include "support/headless_platform.hpp"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;
using testing::ByteRange;

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

constexpr std::array<std::uint8_t, 3> First = {0xA1, 0xA2, 0xA3};
constexpr std::array<std::uint8_t, 2> Second = {0x11, 0x22};

TEST(SaveRanges, WritesLandTogetherThroughALinkAndKeepThePermissions) {
  testing::ScratchDir dir;
  fs::create_directory("roms");
  const auto old = pattern(100);
  testing::writeFile("roms/GAME.NES", old);
  ASSERT_EQ(::chmod("roms/GAME.NES", 0640), 0);
  fs::create_symlink("roms/GAME.NES", "LINK.NES");

  testing::HeadlessPlatform session;
  const ByteWrite writes[] = {{10, First}, {98, Second}};
  bool written = false;
  EXPECT_EQ(
      session.run([&] { written = reportedWrite(*session.platform, "LINK.NES", writes, "t"); }),
      testing::ReturnedNormally);
  EXPECT_TRUE(written);

  const auto now = testing::readFile("roms/GAME.NES");
  EXPECT_EQ(testing::changedRanges(old, now), (std::vector<ByteRange>{{10, 12}, {98, 99}}));
  EXPECT_TRUE(std::equal(First.begin(), First.end(), now.begin() + 10));
  EXPECT_TRUE(std::equal(Second.begin(), Second.end(), now.begin() + 98));
  EXPECT_TRUE(fs::is_symlink("LINK.NES")) << "the link is kept, its target gets the save";
  EXPECT_EQ(fs::status("roms/GAME.NES").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn("roms"), std::vector<std::string>{"GAME.NES"}) << "no temporary file left";
}

TEST(SaveRanges, WriteAtTheEndLengthensTheFileAndOnePastItIsRefused) {
  testing::ScratchDir dir;
  const auto old = pattern(20);
  testing::writeFile("GAME.NES", old);
  testing::HeadlessPlatform session;

  const ByteWrite atEnd[] = {{18, First}};
  session.run([&] { reportedWrite(*session.platform, "GAME.NES", atEnd, "t"); });
  auto expected = old;
  expected.resize(21);
  std::copy(First.begin(), First.end(), expected.begin() + 18);
  EXPECT_EQ(testing::readFile("GAME.NES"), expected);

  // The second write would start past the end: nothing of the save lands, not even the first.
  // The report waits for an answer; after Yes the save returns false.
  const ByteWrite gap[] = {{0, Second}, {22, First}};
  testing::HeadlessPlatform refused;
  EXPECT_EQ(refused.run([&] { reportedWrite(*refused.platform, "GAME.NES", gap, "t"); }),
            KeysExhaustedStatus);
  EXPECT_NE(refused.screenDump().find("Bad file mode"), std::string::npos);
  testing::HeadlessPlatform answered;
  answered.keys("Y");
  bool written = true;
  answered.run([&] { written = reportedWrite(*answered.platform, "GAME.NES", gap, "t"); });
  EXPECT_FALSE(written);
  EXPECT_EQ(testing::readFile("GAME.NES"), expected);
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"GAME.NES"});
}

TEST(SaveRanges, MissingFileIsReportedAndNeverMade) {
  testing::ScratchDir dir;
  testing::HeadlessPlatform session;
  const ByteWrite writes[] = {{0, First}};
  EXPECT_EQ(session.run([&] { reportedWrite(*session.platform, "GONE.NES", writes, "t"); }),
            KeysExhaustedStatus);
  EXPECT_NE(session.screenDump().find("File not found"), std::string::npos);
  EXPECT_TRUE(namesIn(".").empty());
}

}  // namespace
}  // namespace quarvel::platform
