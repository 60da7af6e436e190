// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "patch/bps_patch.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "patch/bps_numbers.hpp"

namespace quarvel::patch {
namespace {

// Builds a patched file in memory from a source and a BPS patch. applyBpsPatch first checks the
// patch's own CRC32, then its header, then that the source is the file the patch was made for.
// Only then does it run the actions, which Reader hands out one number or block at a time. Each
// action appends at outputPos, while the two copy cursors keep their places from one action to the
// next. The result is returned only when it has the promised length and CRC32; otherwise the
// caller gets a failure with a message.
constexpr std::size_t FooterBytes = 3 * BpsCrcBytes;

std::string hex8(std::uint32_t value) {
  char text[9];
  // Eight hex digits and the closing null fill the nine characters exactly.
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Reads the patch body from its start up to the CRCs, never past them.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> body) : body_(body) {}

  std::size_t left() const { return body_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  std::optional<std::uint8_t> byte() {
    if (pos_ >= body_.size()) return std::nullopt;
    return body_[pos_++];
  }
  // Seven bits a byte, lowest first; a set high bit marks the last byte. Each byte that continues
  // also adds the next shift, so no number has two spellings: 0x00 0x81 gives 0, then 128 for
  // continuing, then 1 * 128, in all 256. putNumber writes the same form.
  std::optional<std::uint64_t> number() {
    std::uint64_t data = 0;
    std::uint64_t shift = 1;
    for (;;) {
      const auto x = byte();
      if (!x) return std::nullopt;
      // At most 127, so once shift passes the first test below the product cannot overflow, and
      // only the sum needs the second.
      const std::uint64_t part = *x & 0x7Fu;
      // A number past 64 bits is damage, not a size anyone can use.
      if (shift > (std::numeric_limits<std::uint64_t>::max() >> 7) ||
          part * shift > std::numeric_limits<std::uint64_t>::max() - data) {
        return std::nullopt;
      }
      data += part * shift;
      if ((*x & 0x80) != 0) return data;
      shift <<= 7;
      if (data > std::numeric_limits<std::uint64_t>::max() - shift) return std::nullopt;
      data += shift;
    }
  }
  std::span<const std::uint8_t> take(std::size_t n) {
    // n must not exceed left(); subspan does not check it, so callers compare first.
    const auto part = body_.subspan(pos_, n);
    pos_ += n;
    return part;
  }

 private:
  std::span<const std::uint8_t> body_;
  std::size_t pos_ = 0;
};

// Little-endian, and only the first four bytes count, so a caller may pass a longer tail: 78 56 34
// 12 in hex gives 0x12345678.
std::uint32_t getCrc(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < BpsCrcBytes; ++k)
    value |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
  return value;
}

PatchResult damaged(const std::string& what) {
  return PatchResult::failure("the BPS patch is damaged: " + what);
}

// Moves a copy cursor by a signed number; false when it would leave 0..limit.
bool moveCursor(std::uint64_t coded, std::size_t& cursor, std::size_t limit) {
  // The low bit is the sign and the rest the distance: 6 moves forward 3, 7 moves back 3.
  const std::uint64_t delta = coded >> 1;
  if ((coded & 1) != 0) {
    if (delta > cursor) return false;
    cursor -= static_cast<std::size_t>(delta);
  } else {
    // Relies on the cursor being within the limit already, or the unsigned subtraction would wrap.
    if (delta > limit - cursor) return false;
    cursor += static_cast<std::size_t>(delta);
  }
  return true;
}

}  // namespace

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
  // zlib's starting value, which is also the result for an empty span: 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; feed a large span in pieces.
  constexpr std::size_t Piece = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += Piece) {
    const std::size_t n = std::min(Piece, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

PatchResult applyBpsPatch(std::span<const std::uint8_t> source,
                          std::span<const std::uint8_t> patch) {
  if (patch.size() < BpsMagic.size() ||
      !std::equal(BpsMagic.begin(), BpsMagic.end(), patch.begin())) {
    return PatchResult::failure("not a BPS patch: it does not start with BPS1");
  }
  if (patch.size() < BpsMagic.size() + FooterBytes)
    return damaged("it is too short to hold its CRC32s");
  // The last twelve bytes are the CRC32s of the source, the target and the patch, in that order.
  const std::size_t bodyEnd = patch.size() - FooterBytes;
  const std::uint32_t sourceCrc = getCrc(patch.subspan(bodyEnd));
  const std::uint32_t targetCrc = getCrc(patch.subspan(bodyEnd + BpsCrcBytes));
  const std::uint32_t patchCrc = getCrc(patch.subspan(bodyEnd + 2 * BpsCrcBytes));
  // The patch's CRC32 covers everything before itself, the other two CRC32s included.
  if (crc32Of(patch.first(bodyEnd + 2 * BpsCrcBytes)) != patchCrc) {
    return damaged("its own CRC32 does not match");
  }
  const std::uint32_t foundCrc = crc32Of(source);
  // Leaves out the magic and the footer, so left() reaching 0 means the actions are finished.
  Reader in(patch.subspan(BpsMagic.size(), bodyEnd - BpsMagic.size()));
  const auto sourceSize = in.number();
  const auto targetSize = in.number();
  const auto metadataSize = in.number();
  if (!sourceSize || !targetSize || !metadataSize || *metadataSize > in.left()) {
    return damaged("its header is cut short");
  }
  if (foundCrc != sourceCrc) {
    return PatchResult::failure("this patch is for a different file: expected CRC32 " +
                                hex8(sourceCrc) + ", found " + hex8(foundCrc));
  }
  // The right contents with the wrong size: the size field is what differs, so name it.
  if (*sourceSize != source.size()) {
    return PatchResult::failure("this patch is for a file of " + std::to_string(*sourceSize) +
                                " bytes; this one has " + std::to_string(source.size()) +
                                " bytes (its CRC32 " + hex8(foundCrc) + " matches)");
  }
  // Tested before the resize below, so a wrong size field cannot ask for a huge buffer.
  if (*targetSize > MaxPatchedFileBytes) {
    return damaged("it makes a file of " + std::to_string(*targetSize) + " bytes");
  }
  // The metadata is skipped unread; its length was compared with left() above.
  in.take(static_cast<std::size_t>(*metadataSize));

  PatchResult result;
  std::vector<std::uint8_t>& out = result.bytes;
  const auto size = static_cast<std::size_t>(*targetSize);
  out.resize(size);
  std::size_t outputPos = 0;
  std::size_t sourceCursor = 0;
  std::size_t targetCursor = 0;
  while (in.left() > 0) {
    const auto action = in.number();
    if (!action) return damaged("an action is cut short");
    // The low two bits are the kind and the rest is the length less one: 14 is kind 2, SourceCopy,
    // with 3 + 1 = 4 bytes.
    const std::uint64_t length = (*action >> BpsActionBits) + 1;
    // Keeps outputPos from passing size, so this subtraction never wraps and every write below
    // stays inside `out`.
    if (length > size - outputPos) return damaged("an action writes past the end of the file");
    const auto count = static_cast<std::size_t>(length);
    switch (*action & 3u) {
      case static_cast<std::uint64_t>(BpsAction::SourceRead):
        // SourceRead copies from the same position it writes to and leaves both cursors alone.
        if (outputPos + count > source.size()) return damaged("it reads past the source");
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(outputPos), count,
                    out.begin() + static_cast<std::ptrdiff_t>(outputPos));
        break;
      case static_cast<std::uint64_t>(BpsAction::TargetRead):
        if (count > in.left()) return damaged("its data is cut short");
        std::ranges::copy(in.take(count), out.begin() + static_cast<std::ptrdiff_t>(outputPos));
        break;
      case static_cast<std::uint64_t>(BpsAction::SourceCopy): {
        const auto delta = in.number();
        if (!delta || !moveCursor(*delta, sourceCursor, source.size()) ||
            count > source.size() - sourceCursor) {
          return damaged("a copy reads outside the source");
        }
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(sourceCursor), count,
                    out.begin() + static_cast<std::ptrdiff_t>(outputPos));
        // The next SourceCopy counts its distance from the end of this one: after 4 bytes from
        // 100, a distance of 0 reads at 104.
        sourceCursor += count;
        break;
      }
      // TargetCopy, the only value the two-bit mask leaves.
      default: {
        const auto delta = in.number();
        // Byte by byte: a copy may read what it has just written.
        if (!delta || !moveCursor(*delta, targetCursor, outputPos) || targetCursor >= outputPos) {
          return damaged("a copy reads outside what is written");
        }
        // With one byte written and the cursor at 0, a count of 3 repeats that byte three times,
        // which a block copy would not promise.
        for (std::size_t k = 0; k < count; ++k) out[outputPos + k] = out[targetCursor + k];
        targetCursor += count;
        break;
      }
    }
    outputPos += count;
  }
  // The loop ends when the patch runs out, which may be before `out` is full; the rest would still
  // be the zeros from resize.
  if (outputPos != size) return damaged("its actions stop before the end of the file");
  const std::uint32_t madeCrc = crc32Of(out);
  if (madeCrc != targetCrc) {
    return PatchResult::failure("the patched file's CRC32 is " + hex8(madeCrc) +
                                ", not the patch's " + hex8(targetCrc));
  }
  return result;
}

}  // namespace quarvel::patch
