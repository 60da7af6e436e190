// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Making BPS patches. The target is walked from its start; at each place the writer weighs every
// way of producing the bytes there (SourceRead at the same place, a SourceCopy or TargetCopy from
// a match found through hashed chains, or plain data) by the bytes each costs in the patch, and
// takes the one that saves most, looking one byte ahead before it commits to a match.
#include <algorithm>
#include <vector>

#include "patch/bps_numbers.hpp"
#include "patch/bps_patch.hpp"

namespace quarvel::patch {
namespace {

// Matches shorter than this are found only at the cheap places (the same offset, the cursors);
// the chains index every place by its first HashedBytes bytes.
constexpr std::size_t HashedBytes = 4;
constexpr unsigned HashBits = 16;
constexpr std::uint32_t NoPlace = 0xFFFFFFFF;
// How many earlier places with the same first bytes are compared; ROMs repeat little, and a
// long stretch of one byte is found at its nearest place first.
constexpr int MaxCandidates = 48;
// A match that saves fewer bytes than this is not worth splitting the data around it.
constexpr std::int64_t MinGainBytes = 2;
// Matches at least this long are taken without looking a byte further.
constexpr std::size_t SureMatchBytes = 64;

std::uint32_t hashAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t word = static_cast<std::uint32_t>(bytes[at]) |
                             static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                             static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                             static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  return (word * 2654435761u) >> (32 - HashBits);
}

// Every place of one buffer added so far, chained by the hash of the bytes that start there,
// latest first.
class Chains {
 public:
  explicit Chains(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), head_(std::size_t{1} << HashBits, NoPlace), previous_(bytes.size()) {}

  void add(std::size_t at) {
    if (at + HashedBytes > bytes_.size()) return;
    const std::uint32_t h = hashAt(bytes_, at);
    previous_[at] = head_[h];
    head_[h] = static_cast<std::uint32_t>(at);
  }

  // Calls visit(place) for up to MaxCandidates places whose first bytes may equal `key`'s.
  template <typename Visit>
  void candidates(std::span<const std::uint8_t> key, std::size_t at, Visit visit) const {
    if (at + HashedBytes > key.size()) return;
    std::uint32_t place = head_[hashAt(key, at)];
    for (int n = 0; n < MaxCandidates && place != NoPlace; ++n) {
      visit(static_cast<std::size_t>(place));
      place = previous_[place];
    }
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::vector<std::uint32_t> head_;
  std::vector<std::uint32_t> previous_;
};

std::size_t commonLength(std::span<const std::uint8_t> a, std::size_t i,
                         std::span<const std::uint8_t> b, std::size_t j) {
  std::size_t n = 0;
  const std::size_t limit = std::min(a.size() - i, b.size() - j);
  while (n < limit && a[i + n] == b[j + n]) ++n;
  return n;
}

std::uint64_t signedNumber(std::size_t from, std::size_t cursor) {
  return from < cursor ? (static_cast<std::uint64_t>(cursor - from) << 1) | 1u
                       : static_cast<std::uint64_t>(from - cursor) << 1;
}

struct Choice {
  BpsAction kind = BpsAction::TargetRead;
  std::size_t from = 0;
  std::size_t length = 0;
  std::int64_t gain = 0;  // bytes saved against spelling the stretch out as data
};

class Writer {
 public:
  Writer(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
         std::vector<std::uint8_t>& out)
      : source_(source), target_(target), out_(out), sourceChains_(source), targetChains_(target) {
    for (std::size_t at = 0; at < source.size(); ++at) sourceChains_.add(at);
  }

  void write() {
    std::size_t pos = 0;
    std::size_t dataStart = 0;
    while (pos < target_.size()) {
      Choice here = best(pos);
      if (here.gain >= MinGainBytes && here.length < SureMatchBytes && pos + 1 < target_.size()) {
        // A byte of data costs about one byte: a match one further that saves more wins.
        targetChains_.add(pos);
        const Choice next = best(pos + 1);
        if (next.gain > here.gain + 1) {
          ++pos;
          continue;
        }
      } else {
        targetChains_.add(pos);
      }
      if (here.gain < MinGainBytes) {
        ++pos;
        continue;
      }
      targetRead(dataStart, pos);
      emit(here);
      for (std::size_t k = pos + 1; k < pos + here.length; ++k) targetChains_.add(k);
      pos += here.length;
      dataStart = pos;
    }
    targetRead(dataStart, target_.size());
  }

 private:
  static void consider(Choice& best, BpsAction kind, std::size_t from, std::size_t length,
                       std::uint64_t delta) {
    if (length == 0) return;
    std::size_t cost = numberBytes(actionNumber(kind, length));
    if (kind == BpsAction::SourceCopy || kind == BpsAction::TargetCopy) cost += numberBytes(delta);
    const std::int64_t gain = static_cast<std::int64_t>(length) - static_cast<std::int64_t>(cost);
    if (gain > best.gain || (gain == best.gain && length > best.length)) {
      best = {kind, from, length, gain};
    }
  }

  // The cheapest way to produce the target from `pos` on, as a match.
  Choice best(std::size_t pos) const {
    Choice choice;
    if (pos < source_.size()) {
      consider(choice, BpsAction::SourceRead, pos, commonLength(source_, pos, target_, pos), 0);
    }
    auto fromSource = [&](std::size_t from) {
      if (from >= source_.size()) return;
      consider(choice, BpsAction::SourceCopy, from, commonLength(source_, from, target_, pos),
               signedNumber(from, sourceCursor_));
    };
    auto fromTarget = [&](std::size_t from) {
      if (from >= pos) return;
      consider(choice, BpsAction::TargetCopy, from, commonLength(target_, from, target_, pos),
               signedNumber(from, targetCursor_));
    };
    fromSource(sourceCursor_);
    fromTarget(targetCursor_);
    if (pos > 0) fromTarget(pos - 1);
    sourceChains_.candidates(target_, pos, fromSource);
    targetChains_.candidates(target_, pos, fromTarget);
    return choice;
  }

  void emit(const Choice& c) {
    putNumber(out_, actionNumber(c.kind, c.length));
    if (c.kind == BpsAction::SourceCopy) {
      putNumber(out_, signedNumber(c.from, sourceCursor_));
      sourceCursor_ = c.from + c.length;
    } else if (c.kind == BpsAction::TargetCopy) {
      putNumber(out_, signedNumber(c.from, targetCursor_));
      targetCursor_ = c.from + c.length;
    }
  }

  void targetRead(std::size_t first, std::size_t end) {
    if (first >= end) return;
    putNumber(out_, actionNumber(BpsAction::TargetRead, end - first));
    out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(first),
                target_.begin() + static_cast<std::ptrdiff_t>(end));
  }

  std::span<const std::uint8_t> source_;
  std::span<const std::uint8_t> target_;
  std::vector<std::uint8_t>& out_;
  Chains sourceChains_;
  Chains targetChains_;
  std::size_t sourceCursor_ = 0;
  std::size_t targetCursor_ = 0;
};

}  // namespace

PatchResult makeBpsPatch(std::span<const std::uint8_t> original,
                         std::span<const std::uint8_t> edited) {
  PatchResult result;
  std::vector<std::uint8_t>& out = result.bytes;
  out.assign(BpsMagic.begin(), BpsMagic.end());
  putNumber(out, original.size());
  putNumber(out, edited.size());
  putNumber(out, 0);
  Writer(original, edited, out).write();
  putCrc(out, crc32Of(original));
  putCrc(out, crc32Of(edited));
  putCrc(out, crc32Of(out));
  return result;
}

}  // namespace quarvel::patch
