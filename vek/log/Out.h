// The writing side of a connection: a buffer of whole records.
//
//    record     u32 length of the rest (16 MiB at most), header, token 1 (u8), payload, token 3 (u8)
//    header     u64 entity id, i32 attribute id, u8, u32, u32, u8
//    section    u8 number, u32 length, the fields            (the payload of a new root is three of these)
//
// Numbers are big-endian. A bool is one byte, 0 or 1; a double its 8 IEEE bytes; an entity id or a reference 8
// bytes; a string or a type id a u32 length and its bytes. docs/attribute-log.md lists every record.
//
// A record counts from its token 3. One that is left unfinished is discarded, so the peer never sees half of
// one. Used from one thread at a time.
#pragma once

#include <vek/core/Entity.h>
#include <vek/log/In.h>

#include <cstring>
#include <memory>
#include <span>

namespace Vek::NboAttrLog {

class VEK_EXPORT Out : public PtrInterface {
 public:
   Out(Name peerName, std::size_t bufferLimit);

   Name const& peerName() const { return peerName_; }
   /// The input side of the same connection.
   Ptr<In> const& reverseLog() const { return reverseLog_; }

   /// Whether fewer bytes than the limit are pending.
   bool hasRoom() const { return committed_ - begin_ < bufferLimit_; }
   /// Whether a writer should write rather than defer. During a scheduled flow-out it always should: the pass
   /// does its own asking for room, and takes a member as written once its writer has returned.
   bool hasSufficientBuffer() const { return scheduledFlowOuts_ != 0 || hasRoom(); }

   /// Marks a scheduled flow-out on the output, if there is one, for as long as it lives.
   class ScheduledFlowOut {
    public:
      explicit ScheduledFlowOut(Ptr<Out> out) : out_(std::move(out)) {
         if (out_)
            ++out_->scheduledFlowOuts_;
      }
      ScheduledFlowOut(ScheduledFlowOut const&) = delete;
      ~ScheduledFlowOut() {
         if (out_)
            --out_->scheduledFlowOuts_;
      }

    private:
      Ptr<Out> out_;
   };

   /// Opens a record, in place of any that is open.
   void nextHeaderIs(MsgHeader const& header);
   /// Ends the open section, if any, and begins another.
   void currentPayloadSectionIs(std::uint8_t section);
   /// Token 3 commits the record. One that is too long is discarded, and raises the range exception.
   void nextTokenIs(Connection::Out::TransactToken token);
   template <std::unsigned_integral T>
   void nextNumberIs(T number) {
      put(extend(sizeof number), number);
   }
   void nextStringIs(std::string_view text);
   /// Says whether a record was open.
   bool discardOpenRecord() { return std::exchange(end_, committed_) != committed_; }
   /// How many records have been committed.
   std::uint64_t recordCount() const { return recordCount_; }

 private:
   friend class Demuxer;

   template <std::unsigned_integral T>
   static std::byte* put(std::byte* place, T number) {
      number = networkOrder(number);
      std::memcpy(place, &number, sizeof number);
      return place + sizeof number;
   }
   std::byte* extend(std::size_t count) {
      if (capacity_ - end_ < count) [[unlikely]]
         makeRoom(count);
      return &buffer_[std::exchange(end_, end_ + count)];
   }
   void makeRoom(std::size_t count);
   /// Fills in the u32 at an offset in the open record with the number of bytes that follow it.
   void closeLength(std::size_t offset);
   std::span<std::byte const> pending() const { return {buffer_.get() + begin_, committed_ - begin_}; }
   void consume(std::size_t count);

   Name peerName_;
   Ptr<In> reverseLog_;
   std::size_t bufferLimit_;
   std::unique_ptr<std::byte[]> buffer_;
   std::size_t capacity_ = 0;
   // The pending records are [begin_, committed_), and the open one is [committed_, end_).
   std::size_t begin_ = 0;
   std::size_t committed_ = 0;
   std::size_t end_ = 0;
   std::size_t sectionLength_ = 0; // the offset in the open record of the open section's length; 0 for none
   std::uint64_t recordCount_ = 0;
   unsigned scheduledFlowOuts_ = 0;
};

template <std::unsigned_integral T>
Ptr<Out> const& operator<<(Ptr<Out> const& out, T number) {
   if constexpr (std::same_as<T, bool>)
      out->nextNumberIs(static_cast<std::uint8_t>(number));
   else
      out->nextNumberIs(number);
   return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, std::int32_t number) {
   return out << static_cast<std::uint32_t>(number);
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, double number) {
   return out << std::bit_cast<std::uint64_t>(number);
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, String8 const& text) {
   out->nextStringIs(text.view());
   return out;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, EntityId const& id) {
   return out << id.value();
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, TypeId const& type) {
   return out << type.name;
}
inline Ptr<Out> const& operator<<(Ptr<Out> const& out, Connection::Out::TransactToken token) {
   out->nextTokenIs(token);
   return out;
}
/// A reference that is a key or a constructor argument. It may interrupt the record: see Entity::entityId.
template <std::derived_from<Entity> E>
Ptr<Out> const& operator<<(Ptr<Out> const& out, Ptr<E> const& entity) {
   return out << (entity ? entity->entityId(out, true, true, true) : EntityId::none().value());
}

/// Writes one whole record.
template <class... Fields>
void writeRecord(Ptr<Out> const& out, MsgHeader const& header, Fields const&... fields) {
   using Connection::Out::TransactToken;
   out->nextHeaderIs(header);
   ((out << TransactToken::begin) << ... << fields) << TransactToken::commit;
}

/// Runs `write` until no announcement interrupts its record. Each attempt announces one more entity, so it
/// ends.
template <class Write>
void writeRestarting(Write write) {
   for (;;) {
      try {
         Expect const expect(Exception::Id::recordWrite);
         write();
         return;
      } catch (AttrLogRecordException const&) {
      }
   }
}

} // namespace Vek::NboAttrLog
