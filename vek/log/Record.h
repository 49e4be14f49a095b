// The pieces of an attribute-log record. Out.h has the byte layout.
#pragma once

#include <vek/core/AttributeId.h>
#include <vek/core/Exception.h>

#include <bit>
#include <compare>
#include <cstdint>

namespace Vek {

/// What an entity is called on one connection. A source gives out 3, 5, 7, ... and never the same one twice.
class VEK_EXPORT EntityId {
 public:
   constexpr EntityId() = default;
   constexpr explicit EntityId(std::uint64_t value) : value_(value) {}

   /// The null reference, and the id of an adapter that has none yet.
   static constexpr EntityId none() { return EntityId(0); }
   /// Addresses the connection itself, in the record of a new root.
   static constexpr EntityId connection() { return EntityId(1); }

   constexpr std::uint64_t value() const { return value_; }
   constexpr bool isOdd() const { return (value_ & 1) != 0; }
   constexpr std::uint32_t hash() const { return static_cast<std::uint32_t>(value_ >> 1); }
   constexpr auto operator<=>(EntityId const&) const = default;

 private:
   std::uint64_t value_ = 0;
};

/// A type's fully qualified name.
struct TypeId {
   String8 name;
};

/// Selects the constructor that reads a value from the log.
struct StreamBogon {};

/// An entity reference can't be honoured: its id is unknown or taken, or it names an entity of the wrong type.
class VEK_EXPORT AttrLogEntityException : public Exception {
 public:
   using Exception::Exception;
};

/// The open record was discarded to let another go first. Its writer starts again from the header.
class VEK_EXPORT AttrLogRecordException : public Exception {
 public:
   using Exception::Exception;
};

/// An entity has not been announced and there is no room to do it now. The writer tries again in a flow-out.
class VEK_EXPORT EntityIdUnavailableException : public Exception {
 public:
   using Exception::Exception;
};

namespace Connection::Out {
/// Stand before and after a record's payload.
enum class TransactToken : std::uint8_t { begin = 1, commit = 3 };
} // namespace Connection::Out

namespace NboAttrLog {

/// The ids in a header that are not those of attributes.
namespace RecordId {
inline constexpr AttributeId transactionMarker = 4;
inline constexpr AttributeId release = AttrId::zeroReferences;
inline constexpr AttributeId syncMode = 135;
inline constexpr AttributeId newRoot = 136;
/// With either sign: a collection's record behind a list of the ids that it may stand for.
inline constexpr AttributeId wrapper = 144;
} // namespace RecordId

/// The payload sections of a new root.
namespace Section {
inline constexpr std::uint8_t types = 1;
inline constexpr std::uint8_t arguments = 3;
inline constexpr std::uint8_t entityId = 4;
} // namespace Section

/// Only the first two fields mean anything to a reader. A writer fills the others as the makers below do.
struct MsgHeader {
   static constexpr std::size_t size = 22;

   EntityId entityId;
   /// Negated for the removal of an element.
   AttributeId attributeId = 0;
   std::uint8_t third = 1;
   std::uint32_t fourth = 0;
   std::uint32_t fifth = 0;
   std::uint8_t sixth = 0;

   static constexpr MsgHeader plain(EntityId entity, AttributeId id) { return {entity, id, 1, 0, 0, 0}; }
   static constexpr MsgHeader boolean(EntityId entity, AttributeId id) { return {entity, id, 0, 1, 0, 0}; }
   static constexpr MsgHeader member(EntityId owner, AttributeId id) { return {owner, id, 1, 0, 151, 0}; }
};

/// The bounds of a record's length field.
inline constexpr std::size_t minRecordLength = MsgHeader::size + 2;
inline constexpr std::size_t maxRecordLength = 16 << 20;

/// Between the host's byte order and the log's, in either direction.
template <std::unsigned_integral T>
constexpr T networkOrder(T value) {
   static_assert(std::endian::native == std::endian::little);
   if constexpr (sizeof(T) == 1)
      return value;
   else if constexpr (sizeof(T) == 2)
      return __builtin_bswap16(value);
   else if constexpr (sizeof(T) == 4)
      return __builtin_bswap32(value);
   else
      return __builtin_bswap64(value);
}

} // namespace NboAttrLog
} // namespace Vek
