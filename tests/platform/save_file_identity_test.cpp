// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A save leaves the ROM the same file to everyone who uses it: its hard links, owner and group
// stay; where a new file renamed over it could not keep them (or the folder may not be written)
// the save goes into the file itself. Temporary files a killed run left beside the ROM go.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_io.hpp"
#include "platform/headless.hpp"
#include "platform/reported_write.hpp"
#include "support/headless_platform.hpp"

namespace quarvel::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::uint8_t, 3> Change = {0xC1, 0xC2, 0xC3};
constexpr std::size_t ChangeAt = 40;
// A user and group the test's own user is not: the owner of files the save must keep.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65533;

std::vector<std::uint8_t> pattern() {
  std::vector<std::uint8_t> bytes(200);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return bytes;
}

std::vector<std::uint8_t> changed() {
  std::vector<std::uint8_t> bytes = pattern();
  std::copy(Change.begin(), Change.end(), bytes.begin() + ChangeAt);
  return bytes;
}

struct stat statOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st;
}

bool save(const std::string& name) {
  testing::HeadlessPlatform session;
  const ByteWrite writes[] = {{ChangeAt, Change}};
  bool written = false;
  session.run([&] { written = reportedWrite(*session.platform, name, writes, "t"); });
  return written;
}

// Saves `name` from a child process running as OtherUser; true when the save landed.
bool saveAsOtherUser(const std::string& name) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0) {
      ::_exit(3);
    }
    auto platform = makeHeadlessPlatform();
    const ByteWrite writes[] = {{ChangeAt, Change}};
    bool written = false;
    try {
      written = reportedWrite(*platform, name, writes, "t");
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SaveFileIdentity, HardLinksStayOneFile) {
  testing::ScratchDir dir;
  testing::writeFile("GAME.NES", pattern());
  fs::create_hard_link("GAME.NES", "OTHER.NES");
  const ino_t inode = statOf("GAME.NES").st_ino;
  ASSERT_TRUE(save("GAME.NES"));
  EXPECT_EQ(testing::readFile("OTHER.NES"), changed());
  EXPECT_EQ(statOf("GAME.NES").st_ino, inode);
  EXPECT_EQ(statOf("GAME.NES").st_nlink, 2u);
}

// The cases that need another user: only root can make them.
class SaveAsOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to stand in for other users";
    fs::permissions(dir.path(), fs::perms::all);  // reachable by the other user
  }
  testing::ScratchDir dir;
};

TEST_F(SaveAsOwner, OwnerGroupAndModeAreKept) {
  testing::writeFile("GAME.NES", pattern());
  ASSERT_EQ(::chown("GAME.NES", OtherUser, OtherGroup), 0);
  ASSERT_EQ(::chmod("GAME.NES", 0664), 0);
  ASSERT_TRUE(save("GAME.NES"));
  const struct stat st = statOf("GAME.NES");
  EXPECT_EQ(st.st_uid, OtherUser);
  EXPECT_EQ(st.st_gid, OtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(testing::readFile("GAME.NES"), changed());
}

// A writable file in a folder its user may not write, or in a group the user is not in: the save
// goes into the file itself, which keeps its inode, owner and group.
TEST_F(SaveAsOwner, AFolderThatCannotBeWrittenOrAGroupThatCannotBeKeptSavesInPlace) {
  const struct {
    const char* what;
    fs::perms folder;
    gid_t group;
  } cases[] = {
      {"read-only folder",
       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
           fs::perms::others_read | fs::perms::others_exec,
       OtherUser},
      {"another group", fs::perms::all, OtherGroup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("roms");
    fs::create_directory("roms");
    fs::permissions("roms", c.folder);
    testing::writeFile("roms/GAME.NES", pattern());
    ASSERT_EQ(::chown("roms/GAME.NES", OtherUser, c.group), 0);
    ASSERT_EQ(::chmod("roms/GAME.NES", 0644), 0);
    const ino_t inode = statOf("roms/GAME.NES").st_ino;
    EXPECT_TRUE(saveAsOtherUser((dir.path() / "roms/GAME.NES").string()));
    EXPECT_EQ(testing::readFile("roms/GAME.NES"), changed());
    const struct stat st = statOf("roms/GAME.NES");
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, OtherUser);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(fs::directory_iterator("roms")->path().filename(), "GAME.NES") << "nothing else";
  }
}

void ageByMinutes(const std::string& name, int minutes) {
  fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

// Only what a killed run left is removed: old, named .quarvel-*, a regular file, locked by nobody.
TEST(StaleTemporaryFiles, ASaveRemovesOnlyOldUnlockedOnes) {
  testing::ScratchDir dir;
  testing::writeFile("GAME.NES", pattern());
  for (const char* name : {".quarvel-old001", ".quarvel-new002", ".quarvel-lck003", "other.bak"}) {
    testing::writeFile(name, {1, 2, 3});
  }
  fs::create_directory(".quarvel-dir004");
  for (const char* name : {".quarvel-old001", ".quarvel-lck003", "other.bak", ".quarvel-dir004"}) {
    ageByMinutes(name, 2);
  }
  const int held = ::open(".quarvel-lck003", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(save("GAME.NES"));
  ::close(held);
  EXPECT_FALSE(fs::exists(".quarvel-old001"));
  for (const char* name : {".quarvel-new002", ".quarvel-lck003", "other.bak", ".quarvel-dir004"}) {
    EXPECT_TRUE(fs::exists(name)) << name;
  }
}

}  // namespace
}  // namespace quarvel::platform
