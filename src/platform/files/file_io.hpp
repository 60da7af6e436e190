// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Files by name. Every failure comes back as a value (the run-time error number and where it
// happened); the caller shows it with the error report and carries on with its next step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {

// A failed file operation: the run-time error number and the operation it happened in.
struct FileError {
  int number;
  std::string where;
  bool operator==(const FileError&) const = default;
};

// A value with the failure met while producing it, if any. On a failure the value is what the
// operation leaves (a closed file, the bytes read before it, a length of 0).
template <typename T>
struct FileResult {
  T value{};
  std::optional<FileError> error;
};

// What a run does around its file accesses: the --backup copy and the test hooks.
struct FileAccess {
  // --backup: a verified copy of a ROM goes beside it before the run first writes into it.
  bool backupBeforeWrite = false;
  // The files this run has written into (resolved names), so each is copied only once.
  std::set<std::string> writtenFiles;
  // Test hooks, never set by the program: called after each successful readBlock, and for each
  // range of a writeRanges save once the whole save landed, with the file's name, the offset and
  // the size, so a test can watch every file access of a whole run.
  using Hook = std::function<void(const std::string& name, std::int64_t offset, std::size_t size)>;
  Hook afterRead;
  Hook afterWrite;
};

// An open file; closed when it goes out of scope. A file that failed to open reads nothing.
class File {
 public:
  File() = default;
  File(int fd, std::string name);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  void close();

 private:
  int fd_ = -1;
  std::string name_;
};

// The name to use for `name`: itself when such a file exists or none matches, otherwise an
// existing file in the same folder whose last name part differs only in letter case.
std::string resolveFileName(std::string_view name);

// The run-time error number for an errno value met while opening, reading or writing `name`.
int errorNumberFor(int errnoValue, std::string_view name);

// What a name refers to, found without opening, creating or changing anything.
enum class FileKind { Missing, Regular, Empty, NotRegular, Unreachable };
struct FileCheck {
  FileKind kind;
  std::string name;       // the resolved name
  int errnoValue;         // for Unreachable
  std::int64_t size = 0;  // for Regular
};
FileCheck checkFile(std::string_view name);

// The largest file taken as a ROM or a side file: far above any NES cartridge, and small enough
// that reading one whole is instant.
constexpr std::int64_t MaxRomFileBytes = std::int64_t{16} << 20;

// Opens an existing file for reading; never creates one. A missing file fails with "File not
// found".
FileResult<File> openFile(std::string_view name, std::string_view where);
// The same without the report: the errno value of a failure, for callers that handle it.
std::optional<File> tryOpenFile(std::string_view name, int& errnoValue);

// The length of an open file; 0 for a closed one.
FileResult<std::int64_t> fileLength(const File& file, std::string_view where);
// Reads up to buffer.size() bytes at offset; bytes past the end of the file are left as they
// were. Returns how many were read; a closed file reads nothing and does not fail.
FileResult<std::size_t> readBlock(const FileAccess& access, const File& file, std::int64_t offset,
                                  std::span<std::uint8_t> buffer, std::string_view where);
bool fileExists(std::string_view name);

// One run of bytes a save puts at an offset of a file.
struct ByteWrite {
  std::int64_t offset;
  std::span<const std::uint8_t> bytes;
};

// The one way anything is written into an existing file such as the ROM: every write of the list
// lands, or none does, even if the program is killed at any moment, and bytes outside the writes
// keep what the file holds at that moment (so another program's changes elsewhere survive).
//
// Under an exclusive advisory lock (flock) on the file, it reads the current file, applies the
// writes in order, writes the result to a temporary file in the same folder, syncs it, and renames
// it over the file. A symbolic link is followed to its target, which gets the new contents; the
// file's permissions, owner and group are kept. Another writer that waited for the lock sees the
// renamed file. Where a rename could not leave the same file (the folder is not writable, the
// file has other hard links, or its owner or group cannot be given to a new file), the writes go
// into the file itself, still under the lock and after the --backup copy: then a crash part-way
// may leave some of them written. Files past MaxRomFileBytes are refused with "Bad file mode".
// Stale temporary files in the folder are removed first (removeStaleTemporaryFiles).
//
// The file must exist and be writable: a missing one fails with "File not found" and is never
// made. A write that would start past the end of the file (as it stands when earlier writes of
// the list are applied) is refused with "Bad file mode", since the gap would hold bytes nobody
// asked for; one that starts inside the file or at its end may lengthen it. On a failure the
// file is as it was.
std::optional<FileError> writeRanges(FileAccess& access, std::string_view name,
                                     std::span<const ByteWrite> writes, std::string_view where);

// The writes applied to `contents` in order, as writeRanges applies them to the file's: nothing,
// or "Bad file mode" for a write that would start past the end (the contents are then partly
// written and to be dropped).
std::optional<int> applyWrites(std::vector<std::uint8_t>& contents,
                               std::span<const ByteWrite> writes);

// Removes the files named .quarvel-* in `folder` that were last changed over a minute ago and
// that no process holds locked (every run locks its own while it writes them): what a save or
// copy left when its run was killed. Nothing else is touched.
void removeStaleTemporaryFiles(std::string_view folder);

// A save whose bytes depend on what the file holds when it is written: under writeRanges' lock
// the merge gets the file's current contents and puts its changes into them (per cell, per bit,
// or not at all). It returns Write, or Refuse to leave the file as it is, with a reason of the
// caller's own that nothing reports. `written` names the ranges it may change, for the test hooks.
// Failed comes with its error.
enum class MergeVerdict { Write, Refuse };
enum class SaveResult { Saved, Failed, Refused };
using ContentsMerge = std::function<MergeVerdict(std::vector<std::uint8_t>& contents)>;
FileResult<SaveResult> mergeIntoFile(FileAccess& access, std::string_view name,
                                     const ContentsMerge& merge, std::span<const ByteWrite> written,
                                     std::string_view where);

// Makes `target` a byte-for-byte copy of `source` and reads it back to verify it. On failure the
// errno-based error number is returned and no partial target is left behind.
std::optional<int> copyFileVerified(std::string_view source, std::string_view target);

// Moves `from` onto `to` unless `to` exists; 0 or an errno value (EEXIST when it exists).
int renameNoReplace(const std::string& from, const std::string& to);

}  // namespace quarvel::platform
