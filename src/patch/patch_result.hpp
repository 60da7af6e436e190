// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What making or applying a patch gives: the bytes, or the one-line reason it could not be done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvel::patch {

struct PatchResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success; then `bytes` holds the whole result

  bool ok() const { return error.empty(); }
  static PatchResult failure(std::string reason) { return {{}, std::move(reason)}; }
};

// The largest file a patch may make or be made from: far above any NES ROM, and small enough
// that a damaged size field cannot ask for an allocation that fails.
constexpr std::size_t MaxPatchedFileBytes = 64u << 20;

}  // namespace quarvel::patch
