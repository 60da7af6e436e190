// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "patch/ips_patch.hpp"

#include <algorithm>
#include <string>

namespace quarvel::patch {
namespace {

// A record starting here would read as the "EOF" marker.
constexpr std::size_t EofOffset = 0x454F46;
constexpr std::string_view EofMarker = "EOF";
constexpr std::size_t MaxRecordBytes = 0xFFFF;
constexpr std::size_t OffsetBytes = 3;
constexpr std::size_t SizeBytes = 2;
constexpr std::size_t RecordHeaderBytes = OffsetBytes + SizeBytes;
constexpr std::size_t RleBodyBytes = 3;
constexpr std::size_t RleRecordBytes = RecordHeaderBytes + RleBodyBytes;
// Unchanged bytes between two changes are carried along when they cost no more than the header
// a second record would need.
constexpr std::size_t MergeGapBytes = RecordHeaderBytes;

class IpsWriter {
 public:
  IpsWriter(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> edited)
      : out_(out), edited_(edited) {}

  void put(std::size_t value, std::size_t bytes) {
    for (std::size_t k = bytes; k-- > 0;)
      out_.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  }

  // Data records for edited[first, end).
  void literal(std::size_t first, std::size_t end) {
    std::size_t pos = first;
    while (pos < end) {
      if (pos == EofOffset) --pos;  // rewrites one unchanged or already written byte
      const std::size_t length = std::min(MaxRecordBytes, end - pos);
      put(pos, OffsetBytes);
      put(length, SizeBytes);
      out_.insert(out_.end(), edited_.begin() + static_cast<std::ptrdiff_t>(pos),
                  edited_.begin() + static_cast<std::ptrdiff_t>(pos + length));
      pos += length;
    }
  }

  // RLE records for edited[first, end), whose bytes are all equal.
  void run(std::size_t first, std::size_t end) {
    std::size_t pos = first;
    while (pos < end) {
      if (pos == EofOffset) {
        literal(pos - 1, pos + 1);
        ++pos;
        continue;
      }
      const std::size_t length = std::min(MaxRecordBytes, end - pos);
      put(pos, OffsetBytes);
      put(0, SizeBytes);
      put(length, SizeBytes);
      out_.push_back(edited_[pos]);
      pos += length;
    }
  }

  // edited[first, end) as data records, with its runs as RLE records where that is shorter.
  void span(std::size_t first, std::size_t end) {
    std::size_t pending = first;  // start of the bytes not yet written
    std::size_t pos = first;
    while (pos < end) {
      std::size_t runEnd = pos + 1;
      while (runEnd < end && edited_[runEnd] == edited_[pos]) ++runEnd;
      // As data the run costs its length (and a header when it is all there is); as an RLE record
      // it costs 8 bytes, and a header more when it splits data in two.
      const bool atStart = pending == pos;
      const bool atEnd = runEnd == end;
      const std::size_t dataCost = runEnd - pos + (atStart && atEnd ? RecordHeaderBytes : 0);
      const std::size_t rleCost = RleRecordBytes + (!atStart && !atEnd ? RecordHeaderBytes : 0);
      if (dataCost > rleCost) {
        literal(pending, pos);
        run(pos, runEnd);
        pending = runEnd;
      }
      pos = runEnd;
    }
    literal(pending, end);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::span<const std::uint8_t> edited_;
};

std::size_t getBigEndian(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t count) {
  std::size_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value = value << 8 | bytes[pos + k];
  return value;
}

PatchResult truncated() {
  return PatchResult::failure("the IPS patch is truncated: it ends inside a record or before EOF");
}

}  // namespace

PatchResult makeIpsPatch(std::span<const std::uint8_t> original,
                         std::span<const std::uint8_t> edited) {
  const std::size_t n = edited.size();
  const bool shorter = n < original.size();
  if (n > IpsMaxFileBytes || (shorter && n >= IpsMaxFileBytes)) {
    return PatchResult::failure("the edited file is " + std::to_string(n) +
                                " bytes; IPS offsets reach only 16 MiB (24 bits)");
  }
  auto changed = [&](std::size_t i) { return i >= original.size() || original[i] != edited[i]; };

  PatchResult result;
  result.bytes.assign(IpsMagic.begin(), IpsMagic.end());
  IpsWriter writer(result.bytes, edited);
  std::size_t i = 0;
  while (i < n) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    std::size_t end = i + 1;  // one past the last changed byte of the span
    for (std::size_t j = end; j < n; ++j) {
      if (changed(j)) {
        end = j + 1;
      } else if (j + 1 - end > MergeGapBytes) {
        break;
      }
    }
    writer.span(first, end);
    i = end;
  }
  result.bytes.insert(result.bytes.end(), EofMarker.begin(), EofMarker.end());
  if (shorter) writer.put(n, OffsetBytes);
  return result;
}

PatchResult applyIpsPatch(std::span<const std::uint8_t> source,
                          std::span<const std::uint8_t> patch) {
  if (patch.size() < IpsMagic.size() ||
      !std::equal(IpsMagic.begin(), IpsMagic.end(), patch.begin())) {
    return PatchResult::failure("not an IPS patch: it does not start with PATCH");
  }
  PatchResult result;
  std::vector<std::uint8_t>& out = result.bytes;
  out.assign(source.begin(), source.end());
  auto grow = [&](std::size_t end) {
    if (end > out.size()) out.resize(end, 0);
  };

  std::size_t pos = IpsMagic.size();
  for (;;) {
    if (patch.size() - pos < OffsetBytes) return truncated();
    if (std::equal(EofMarker.begin(), EofMarker.end(),
                   patch.begin() + static_cast<std::ptrdiff_t>(pos))) {
      pos += EofMarker.size();
      const std::size_t rest = patch.size() - pos;
      if (rest == 0) return result;
      if (rest != OffsetBytes) {
        return PatchResult::failure("the IPS patch is damaged: " + std::to_string(rest) +
                                    " stray bytes after EOF");
      }
      const std::size_t size = getBigEndian(patch, pos, OffsetBytes);
      if (size > out.size()) {
        return PatchResult::failure("the IPS patch is damaged: it cuts the file to " +
                                    std::to_string(size) + " bytes, past its end");
      }
      out.resize(size);
      return result;
    }
    const std::size_t offset = getBigEndian(patch, pos, OffsetBytes);
    pos += OffsetBytes;
    if (patch.size() - pos < SizeBytes) return truncated();
    const std::size_t size = getBigEndian(patch, pos, SizeBytes);
    pos += SizeBytes;
    if (size == 0) {
      if (patch.size() - pos < RleBodyBytes) return truncated();
      const std::size_t length = getBigEndian(patch, pos, SizeBytes);
      const std::uint8_t value = patch[pos + SizeBytes];
      pos += RleBodyBytes;
      if (length == 0) {
        return PatchResult::failure("the IPS patch is damaged: an RLE record of length 0");
      }
      grow(offset + length);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(offset), length, value);
    } else {
      if (patch.size() - pos < size) return truncated();
      grow(offset + size);
      std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(pos), size,
                  out.begin() + static_cast<std::ptrdiff_t>(offset));
      pos += size;
    }
  }
}

}  // namespace quarvel::patch
