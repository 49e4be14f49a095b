/*
 * Builds each record in place at the end of one buffer, behind bytes that may still be pending.
 * Lengths are left blank and filled in once their ends are known. Their offsets count from the
 * start of the open record, so the buffer may move between two writes. Token 3 turns the open
 * bytes into pending ones, which are consumed from the front.
 */
#include <vek/log/Out.h>

#include <vek/core/Assert.h>
#include <vek/core/Text.h>

#include <algorithm>

namespace Vek::NboAttrLog {
namespace {

using Length = std::uint32_t;

/// A buffer starts at its limit, up to this much, with room for the few records by which it may pass the limit.
constexpr std::size_t largestFirstBuffer = 64 << 10;
constexpr std::size_t slack = 512;

} // namespace

Out::Out(Name peerName, std::size_t bufferLimit)
      : peerName_(std::move(peerName)), reverseLog_(make<In>()), bufferLimit_(bufferLimit) {}

void Out::nextHeaderIs(MsgHeader const& header) {
   discardOpenRecord();
   sectionLength_ = 0;
   std::byte* place = extend(sizeof(Length) + MsgHeader::size) + sizeof(Length);
   place = put(place, header.entityId.value());
   place = put(place, static_cast<std::uint32_t>(header.attributeId));
   place = put(place, header.third);
   place = put(place, header.fourth);
   place = put(place, header.fifth);
   put(place, header.sixth);
}

void Out::currentPayloadSectionIs(std::uint8_t section) {
   if (sectionLength_ != 0)
      closeLength(sectionLength_);
   nextNumberIs(section);
   // Never 0 behind a header, which leaves 0 free to mean that no section is open.
   sectionLength_ = end_ - committed_;
   nextNumberIs(Length());
}

void Out::nextTokenIs(Connection::Out::TransactToken token) {
   VEK_ASSERT(end_ - committed_ >= sizeof(Length) + MsgHeader::size);
   bool const commits = token == Connection::Out::TransactToken::commit;
   // Closed before the token is appended, so that the section's length leaves the token out.
   if (commits && sectionLength_ != 0)
      closeLength(sectionLength_);
   nextNumberIs(static_cast<std::uint8_t>(token));
   if (!commits)
      return;
   if (std::size_t const length = end_ - committed_ - sizeof(Length); length > maxRecordLength) {
      discardOpenRecord();
      throwRangeException("a record of " + valueToStrep(length) + " bytes is too long for the attribute log");
   }
   // With an empty payload 28 bytes are open, and 28 - 4 = 24 is written, which is
   // minRecordLength.
   closeLength(0);
   committed_ = end_;
   ++recordCount_;
}

void Out::nextStringIs(std::string_view text) {
   std::byte* const place = put(extend(sizeof(Length) + text.size()), static_cast<Length>(text.size()));
   std::ranges::copy(std::as_bytes(std::span(text)), place);
}

void Out::closeLength(std::size_t offset) {
   std::size_t const place = committed_ + offset;
   put(&buffer_[place], static_cast<Length>(end_ - place - sizeof(Length)));
}

void Out::makeRoom(std::size_t count) {
   std::size_t const held = end_ - begin_;
   // Sliding down must leave half the buffer free, or small writes could move the same bytes again
   // and again. With a capacity of 4608, up to 2304 bytes slide; more get a new buffer.
   if (held + count <= capacity_ / 2) {
      std::memmove(buffer_.get(), buffer_.get() + begin_, held);
   } else {
      std::size_t const capacity =
            std::max(2 * (held + count), std::min(bufferLimit_, largestFirstBuffer) + slack);
      auto buffer = std::make_unique_for_overwrite<std::byte[]>(capacity);
      std::copy_n(buffer_.get() + begin_, held, buffer.get());
      buffer_ = std::move(buffer);
      capacity_ = capacity;
   }
   committed_ -= begin_;
   end_ -= begin_;
   begin_ = 0;
}

void Out::consume(std::size_t count) {
   if (count > pending().size())
      throwRangeException(format("can't consume %zu bytes: %zu are pending", count, pending().size()));
   begin_ += count;
   // An open record keeps its place; the offsets restart only when nothing is held.
   if (begin_ == end_)
      begin_ = committed_ = end_ = 0;
}

} // namespace Vek::NboAttrLog
