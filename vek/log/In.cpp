/*
 * Cuts a connection's byte stream into records and reads values out of them. nextRecord() frames
 * one record and sets the window from position_ to end_ that later reads use; sectionIs() narrows
 * that window within the current record, so it needs a successful nextRecord() first. nextRecord_
 * marks where the following record starts, and dropFinishedRecords() reclaims what lies before it.
 */
#include <vek/log/In.h>

#include <vek/core/Text.h>
#include <vek/log/Demuxer.h>

namespace Vek::ByteConnection {

bool In::nextbool() {
   std::uint8_t const byte = nextU8();
   if (byte > 1)
      throwRangeException(format("a bool on the attribute log is 0 or 1, not %d", byte));
   return byte != 0;
}

String8 In::nextString() {
   std::size_t const length = nextU32();
   return std::string_view(reinterpret_cast<char const*>(take(length)), length);
}

void In::throwShortPayload(std::size_t wanted) const {
   throwRangeException(format("short payload: %zu bytes wanted, %zu left in the record", wanted, unread()));
}

} // namespace Vek::ByteConnection

namespace Vek::NboAttrLog {
namespace {

using Connection::Out::TransactToken;

constexpr std::size_t lengthSize = sizeof(std::uint32_t);
constexpr std::size_t payloadOffset = lengthSize + MsgHeader::size + sizeof(TransactToken);

void requireToken(std::byte found, TransactToken expected) {
   if (found != static_cast<std::byte>(expected))
      throwRangeException(
            format("bad record token %d, expected %d", static_cast<int>(found), static_cast<int>(expected)));
}

} // namespace

// Copies the payload, so it stays readable when the connection's own buffer is erased or grows.
In::In(Ptr<In> connection, std::span<std::byte const> payload) : connection_(std::move(connection)) {
   bytes_.assign(payload.begin(), payload.end());
   end_ = bytes_.size();
}

EntityId In::peekEntityId() {
   EntityId const id = nextEntityId();
   position_ -= sizeof id;
   return id;
}

// Overwrites the bytes just before the read position, so it must directly follow the reading of an
// id.
void In::lastEntityIdIs(EntityId id) {
   VEK_ASSERT(position_ >= sizeof id);
   std::memcpy(&bytes_[position_ - sizeof id], &id, sizeof id);
}

// Only the none id gives null; an unknown id, or an adapter without an entity, raises.
Entity* In::resolve(EntityId id) const {
   if (id == EntityId::none())
      return nullptr;
   StreamAdapter const* const adapter = demuxer() ? demuxer()->reactor(id) : nullptr;
   if (!adapter || !adapter->vekNotifierEntity())
      throw AttrLogEntityException("unknown entity id " + valueToStrep(id.value()));
   return adapter->vekNotifierEntity();
}

void In::dropFinishedRecords() {
   // Not until they are the larger part, or a long queue would be moved once for every failing record.
   if (nextRecord_ >= bytes_.size() / 2) {
      // With 1000 bytes held, 300 finished ones stay, but 600 are erased and the other 400 move to
      // the front.
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(nextRecord_));
      nextRecord_ = 0;
   }
   position_ = end_ = record_ = nextRecord_;
}

bool In::nextRecord(MsgHeader& header) {
   std::size_t const waiting = bytes_.size() - nextRecord_;
   if (waiting < lengthSize)
      return false;
   position_ = nextRecord_;
   end_ = position_ + lengthSize;
   std::size_t const length = nextU32();
   if (length < minRecordLength || length > maxRecordLength)
      throwRangeException(format("bad record length %zu", length));
   // nextRecord_ has not moved yet, so the next call reads the same length again once more bytes
   // are there.
   if (waiting - lengthSize < length)
      return false;

   // The length does not count its own field: a record at 0 with length 100 ends at 104.
   // nextRecord_ advances before the tokens are checked, so a record that fails there is already
   // passed.
   record_ = std::exchange(nextRecord_, position_ + length);
   end_ = nextRecord_ - sizeof(TransactToken);
   requireToken(bytes_[record_ + payloadOffset - sizeof(TransactToken)], TransactToken::begin);
   requireToken(bytes_[end_], TransactToken::commit);
   header.entityId = nextEntityId();
   header.attributeId = nextS32();
   position_ = record_ + payloadOffset;
   return true;
}

void In::sectionIs(std::uint8_t section) {
   // An earlier call may have narrowed the window, so each search restarts over the whole payload
   // and sections can be read in any order.
   position_ = record_ + payloadOffset;
   end_ = nextRecord_ - sizeof(TransactToken);
   while (unread() != 0) {
      bool const wanted = nextU8() == section;
      std::size_t const length = nextU32();
      skip(length);
      if (wanted) {
         // position_ is past the section here: with a body of 10 bytes ending at 60, end_ becomes
         // 60 and position_ 50.
         end_ = std::exchange(position_, position_ - length);
         return;
      }
   }
   throwRangeException(format("a new root's record lacks section %d", section));
}

} // namespace Vek::NboAttrLog
