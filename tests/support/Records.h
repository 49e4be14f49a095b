// Attribute-log records built and taken apart by hand, without the library's own writers and readers.
//
//    Record expected = plain(5, 0x103).id(7);
//    replica->receive(bytesOf({expected}));
#pragma once

#include <vek/log/Demuxer.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace Test {

using Bytes = std::vector<std::byte>;
using Vek::NboAttrLog::Demuxer;

// Writes the highest byte first: 0x102 with width 2 gives 01 02. Bits above the width are dropped,
// and the width must not exceed 8, or the shift would be too wide for the number.
inline void append(Bytes& bytes, std::uint64_t number, int width) {
   while (width-- > 0)
      bytes.push_back(static_cast<std::byte>(number >> (8 * width)));
}

// The reverse of append(). The range must lie within the bytes.
inline std::uint64_t numberAt(std::span<std::byte const> bytes, std::size_t offset, std::size_t width) {
   std::uint64_t number = 0;
   for (std::byte const each : bytes.subspan(offset, width))
      number = number << 8 | static_cast<std::uint8_t>(each);
   return number;
}

/// A header and a payload. Each field operation returns a copy with that field appended.
struct Record {
   // The sum of the fields that plain() writes: 8 + 4 + 1 + 4 + 4 + 1.
   static constexpr std::size_t headerSize = 22;
   Bytes bytes;

   bool operator==(Record const&) const = default;
   std::uint64_t entity() const { return numberAt(bytes, 0, 8); }
   std::int32_t attribute() const { return static_cast<std::int32_t>(numberAt(bytes, 8, 4)); }
   // A view into this record's bytes, valid only while the record lives unchanged.
   std::span<std::byte const> payload() const { return std::span(bytes).subspan(headerSize); }

   Record number(std::uint64_t value, int width) const {
      Record longer = *this;
      append(longer.bytes, value, width);
      return longer;
   }
   Record u8(unsigned value) const { return number(value, 1); }
   Record u16(unsigned value) const { return number(value, 2); }
   // Signed and wide, so that sizes and negative attributes both fit the parameter. Only the low
   // four bytes are written: -1 becomes ff ff ff ff.
   Record u32(std::int64_t value) const { return number(value, 4); }
   Record id(std::uint64_t value) const { return number(value, 8); }
   // Writes the bit pattern, so 0.0 and -0.0 give different records.
   Record f64(double value) const { return id(std::bit_cast<std::uint64_t>(value)); }
   Record raw(std::span<std::byte const> more) const {
      Record longer = *this;
      longer.bytes.insert(longer.bytes.end(), more.begin(), more.end());
      return longer;
   }
   // A four-byte length and then the characters, without a terminator: "ab" gives 00 00 00 02 61
   // 62.
   Record text(std::string_view value) const {
      return u32(std::ssize(value)).raw(std::as_bytes(std::span(value)));
   }
   // The length counts the fields alone, not the five bytes of number and length before them.
   Record section(unsigned number, Record const& fields) const {
      return u8(number).u32(std::ssize(fields.bytes)).raw(fields.bytes);
   }

   // Prints the sign by hand, since hex output would show a negative number as its two's
   // complement. The bytes start at 12, after the entity and attribute already printed, and a bar
   // marks where the payload begins.
   friend std::ostream& operator<<(std::ostream& stream, Record const& record) {
      stream << "\n   " << record.entity() << (record.attribute() < 0 ? " -" : " ") << std::hex
             << std::abs(record.attribute()) << ':' << std::setfill('0');
      for (std::size_t i = 12; i < record.bytes.size(); ++i)
         stream << (i == headerSize ? " | " : "") << std::setw(2) << static_cast<int>(record.bytes[i]);
      return stream << std::dec;
   }
};
using Records = std::vector<Record>;

/// Fields without a header.
inline Record const fields;

inline Record plain(std::uint64_t entity, int attribute) {
   return fields.id(entity).u32(attribute).u8(1).u32(0).u32(0).u8(0);
}
// Unlike plain(), has 0 in the byte after the attribute and 1 in the next field, and carries one
// byte of payload.
inline Record boolean(std::uint64_t entity, int attribute, unsigned value) {
   return fields.id(entity).u32(attribute).u8(0).u32(1).u32(0).u8(0).u8(value);
}
inline Record member(std::uint64_t owner, int attribute) {
   return fields.id(owner).u32(attribute).u8(1).u32(0).u32(151).u8(0);
}
// The payload is nine bytes: the collection, the type (0 begins a pass, 1 aborts it, 2 ends it)
// and four zero bytes.
inline Record marker(std::uint64_t entity, int collection, unsigned type) {
   return plain(entity, 4).u32(collection).u8(type).u32(0);
}
inline Record passBegin(std::uint64_t entity, int collection) {
   return marker(entity, collection, 0);
}
inline Record passAbort(std::uint64_t entity, int collection) {
   return marker(entity, collection, 1);
}
inline Record passEnd(std::uint64_t entity, int collection) {
   return marker(entity, collection, 2);
}
inline Record release(std::uint64_t entity) {
   return plain(entity, 5);
}
// The names start from an empty Record, so that the length of section 1 covers nothing but the
// texts.
inline Record newRoot(std::vector<std::string_view> const& types, Record const& arguments, std::uint64_t id) {
   Record names;
   for (std::string_view const type : types)
      names = names.text(type);
   return plain(1, 136).section(1, names).section(3, arguments).section(4, fields.id(id));
}

inline Bytes bytesOf(Records const& records) {
   Bytes all;
   for (Record const& record : records) {
      auto const payload = record.bytes.begin() + Record::headerSize;
      // The length counts the two bytes written around the payload, but not itself. A record of a
      // bare header has length 24 and takes 28 bytes.
      append(all, record.bytes.size() + 2, 4);
      all.insert(all.end(), record.bytes.begin(), payload);
      append(all, 1, 1);
      all.insert(all.end(), payload, record.bytes.end());
      append(all, 3, 1);
   }
   return all;
}

/// The whole records at the front of the bytes.
inline Records recordsOf(std::span<std::byte const> bytes) {
   Records records;
   while (bytes.size() >= 4) {
      auto const length = static_cast<std::size_t>(numberAt(bytes, 0, 4));
      // The lower bound keeps the payload size below from wrapping around. The upper one stops at
      // a record that has not fully arrived.
      if (length < Record::headerSize + 2 || length > bytes.size() - 4)
         break;
      auto const body = bytes.subspan(4, length);
      // Skips the byte on each side of the payload without checking it: a length of 25 leaves one
      // byte of payload.
      auto const payload = body.subspan(Record::headerSize + 1, body.size() - Record::headerSize - 2);
      records.push_back(fields.raw(body.first(Record::headerSize)).raw(payload));
      bytes = bytes.subspan(4 + body.size());
   }
   return records;
}

/// Takes the pending records off a connection.
inline Records taken(Demuxer& from) {
   Records records = recordsOf(from.pending());
   // Encoding the records again must give the same bytes. This catches a partial record at the end
   // or unexpected framing bytes before consume() discards them.
   VEK_ASSERT(std::ranges::equal(bytesOf(records), from.pending()));
   from.consume(from.pending().size());
   return records;
}

/// Takes all that a connection has written or owes.
inline Records drained(Demuxer& from) {
   Records records;
   for (bool idle = false; !idle;) {
      // The last flush may still have written something, so its records are taken before the loop
      // ends.
      idle = from.flush();
      for (Record& record : taken(from))
         records.push_back(std::move(record));
   }
   return records;
}

} // namespace Test
