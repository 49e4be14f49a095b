// The source end of a connection, for tests of what it writes.
#pragma once

#include <attrlog/QerlinAccelLog.h>
#include <tests/support/Raises.h>
#include <tests/support/Records.h>
#include <tests/support/Replication.h>

namespace Test {

using namespace Hardware;
using namespace Hardware::Mdio;
using Units::Megahertz;
using Vek::make;
using Vek::Ptr;
using Flag = Vek::StreamAdapter::Flag;

/// The entity's adapter on a connection, as its own class.
template <class X>
Ptr<typename X::VekNboAttrLogSa> adapterOf(Ptr<X> const& entity, Demuxer const& connection) {
   return Vek::narrow<typename X::VekNboAttrLogSa>(entity->vekNboAttrLogSa(connection.out()));
}

/// With a limit of 1 the buffer is full whenever anything is pending, and each flush() writes as little as it
/// can.
class Source {
 public:
   explicit Source(std::size_t bufferLimit = 64 * 1024) : end(Demuxer::source("peer", bufferLimit)) {}
   ~Source() { closeAndUntangle(*end); }

   /// Publishes the entity and drops the records of its first state.
   template <class X>
   Ptr<X> known(Ptr<X> entity) {
      end->publish(entity);
      drained(*end);
      return entity;
   }

   /// What has been written without a flush.
   Records written() { return taken(*end); }
   /// What one flush() writes.
   Records flushed() {
      end->flush();
      return written();
   }
   Records rest() { return drained(*end); }

   /// Makes the changes while a full buffer holds them back. The limit must be 1.
   template <class Changes>
   void stalled(Changes changes) {
      Vek::NboAttrLog::writeRecord(end->out(), {});
      changes();
      EXPECT_EQ(written().size(), 1u) << "a change was written to a full buffer";
   }

   Ptr<Demuxer> const end;
};

} // namespace Test
