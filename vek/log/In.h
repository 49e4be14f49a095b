// The reading side of a connection. It shows a reader the payload of one record and nothing beyond it: a read
// past the end raises the range exception. Used from one thread at a time.
#pragma once

#include <vek/core/Entity.h>
#include <vek/log/Record.h>

#include <cstring>
#include <span>
#include <vector>

namespace Vek::ByteConnection {

/// Typed reads from a window on a buffer.
class VEK_EXPORT In : public PtrInterface {
 public:
   std::size_t unread() const { return end_ - position_; }

   std::uint8_t nextU8() { return nextNumber<std::uint8_t>(); }
   std::uint16_t nextU16() { return nextNumber<std::uint16_t>(); }
   std::uint32_t nextU32() { return nextNumber<std::uint32_t>(); }
   std::int32_t nextS32() { return static_cast<std::int32_t>(nextU32()); }
   double nextdouble() { return std::bit_cast<double>(nextNumber<std::uint64_t>()); }
   /// Raises the range exception for a byte other than 0 and 1.
   bool nextbool();
   String8 nextString();
   void skip(std::size_t count) { take(count); }

   template <std::unsigned_integral T>
   T nextNumber() {
      T number;
      std::memcpy(&number, take(sizeof number), sizeof number);
      return NboAttrLog::networkOrder(number);
   }

 protected:
   std::byte const* take(std::size_t count) {
      if (count > unread()) [[unlikely]]
         throwShortPayload(count);
      return bytes_.data() + std::exchange(position_, position_ + count);
   }

   std::vector<std::byte> bytes_;
   std::size_t position_ = 0;
   std::size_t end_ = 0;

 private:
   [[noreturn]] void throwShortPayload(std::size_t wanted) const;
};

} // namespace Vek::ByteConnection

namespace Vek::NboAttrLog {

class Demuxer;

class VEK_EXPORT In : public ByteConnection::In {
 public:
   /// A connection's own input; its demultiplexer feeds it.
   In() = default;
   /// One payload that did not come over the connection, but whose entity ids are those of the connection. A
   /// reader that is handed such an input echoes the record instead of applying it.
   In(Ptr<In> connection, std::span<std::byte const> payload);

   /// Null once the connection is closed.
   Demuxer* demuxer() const { return connection_ ? connection_->demuxer() : demuxer_; }
   /// Clear unless a host sets it. The lookups of adapters by message channel pass over connections without it.
   bool inputFlag() const { return inputFlag_; }
   void inputFlagIs(bool flag) { inputFlag_ = flag; }

   EntityId nextEntityId() { return EntityId(nextNumber<std::uint64_t>()); }
   EntityId peekEntityId();
   /// Replaces the eight bytes just read with an id, in the host's byte order.
   void lastEntityIdIs(EntityId id);

   /// Resolves a reference: null for the id 0. An unknown id, or an entity that is no E, raises
   /// AttrLogEntityException.
   template <class E = Entity>
   Ptr<E> nextEntity() {
      Entity* const entity = resolve(nextEntityId());
      E* const narrowed = narrow<E>(entity);
      if (entity && !narrowed)
         throw AttrLogEntityException("Entity is the wrong type");
      return narrowed;
   }

   /// Reads any type that the log can write. A class takes part with a constructor (In*, StreamBogon).
   template <class T>
   T next() {
      if constexpr (std::same_as<T, bool>)
         return nextbool();
      else if constexpr (std::unsigned_integral<T>)
         return nextNumber<T>();
      else if constexpr (std::same_as<T, double>)
         return nextdouble();
      else if constexpr (std::same_as<T, String8>)
         return nextString();
      else if constexpr (isPtr<T>)
         return nextEntity<typename T::Pointee>();
      else
         return T(this, StreamBogon());
   }

 private:
   friend Demuxer;

   Entity* resolve(EntityId id) const;
   /// Leaves the window where it is, so a reader may be at work.
   void append(std::span<std::byte const> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
   /// Empties the window, and gives back the room of the records that have been read.
   void dropFinishedRecords();
   /// Moves the window to the next record's payload; false while that record is not complete. Raises the range
   /// exception for a bad length or token, after which no record can be found any more.
   bool nextRecord(MsgHeader& header);
   /// Moves the window to a section of the current record's payload.
   void sectionIs(std::uint8_t section);

   Ptr<In> connection_;
   Demuxer* demuxer_ = nullptr;
   // The current record is [record_, nextRecord_) of the bytes; what follows is waiting.
   std::size_t record_ = 0;
   std::size_t nextRecord_ = 0;
   bool inputFlag_ = false;
};

} // namespace Vek::NboAttrLog

namespace Vek {

/// The demultiplexer of an input's connection, or null.
inline NboAttrLog::Demuxer* demuxFor(Ptr<NboAttrLog::In> const& in) {
   return in ? in->demuxer() : nullptr;
}

} // namespace Vek
