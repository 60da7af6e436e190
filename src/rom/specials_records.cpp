// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/specials_records.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quarvel::rom {
namespace {

// The fields of a record in ROM byte order.
std::array<std::int16_t*, TreasureRecordBytes> fieldsOf(ChestRecord& r) {
  // Decoding and encoding both find a field by its position here, so this order fixes the byte
  // layout.
  return {&r.map, &r.x, &r.y, &r.contents};
}
std::array<std::int16_t*, StairRecordBytes> fieldsOf(StairRecord& r) {
  return {&r.map, &r.x, &r.y};
}
// The read-only overloads serve encodeTable, the writable ones decodeTable. Both must list the
// fields in the same order, or a decode followed by an encode would swap bytes.
std::array<const std::int16_t*, TreasureRecordBytes> fieldsOf(const ChestRecord& r) {
  return {&r.map, &r.x, &r.y, &r.contents};
}
std::array<const std::int16_t*, StairRecordBytes> fieldsOf(const StairRecord& r) {
  return {&r.map, &r.x, &r.y};
}

// Byte k goes to field k % recordBytes of record k / recordBytes: with four-byte chests, byte 6 is
// the y of record 1. Bytes are unsigned, so decoded fields lie in 0..255.
template <typename Record, std::size_t Count>
void decodeTable(std::span<const std::uint8_t> bytes, std::array<Record, Count>& table) {
  constexpr std::size_t recordBytes =
      std::tuple_size_v<decltype(fieldsOf(std::declval<Record&>()))>;
  // Bounds k by both the span and the table. The cut may fall inside a record: 6 bytes of chests
  // fill record 0 and only map and x of record 1.
  const std::size_t used = std::min(bytes.size(), Count * recordBytes);
  for (std::size_t k = 0; k < used; ++k)
    *fieldsOf(table[k / recordBytes])[k % recordBytes] = bytes[k];
}

template <std::size_t Bytes, typename Record, std::size_t Count>
std::array<std::uint8_t, Bytes> encodeTable(const std::array<Record, Count>& table) {
  // Must divide exactly and equal the record's field count: 124 / 31 = 4 for chests, 153 / 51 = 3
  // for stairs.
  constexpr std::size_t recordBytes = Bytes / Count;
  std::array<std::uint8_t, Bytes> bytes{};
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // Fields outside 0..255 do not survive the round trip: 256 is written as 0 and -1 as 255.
    bytes[k] = static_cast<std::uint8_t>(*fieldsOf(table[k / recordBytes])[k % recordBytes] & 0xFF);
  }
  return bytes;
}

}  // namespace

void decodeSpecialsTable(std::span<const std::uint8_t> bytes, TreasureTableData& table) {
  decodeTable(bytes, table);
}
void decodeSpecialsTable(std::span<const std::uint8_t> bytes, StairsTableData& table) {
  decodeTable(bytes, table);
}

std::array<std::uint8_t, TreasureTableBytes> encodeSpecialsTable(const TreasureTableData& table) {
  return encodeTable<TreasureTableBytes>(table);
}
std::array<std::uint8_t, StairsTableBytes> encodeSpecialsTable(const StairsTableData& table) {
  return encodeTable<StairsTableBytes>(table);
}

}  // namespace quarvel::rom
