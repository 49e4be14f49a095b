/*
 * Publishes two entities to a replica, then changes one attribute of each and pumps the changes
 * across while counting calls to operator new.
 */
#include <tests/allocation/Allocations.h>
#include <tests/support/Replication.h>

#include <gtest/gtest.h>

namespace Test {
namespace {

using namespace Hardware::Mdio;

TEST(AttrLogAllocations, NoneForAChangeThatIsWrittenAtOnceOrApplied) {
   auto const node = Vek::make<TopologyNode>(Cell::CellId(1));
   auto const bus = node->mdioIs("bus");
   auto const device = node->deviceIs("device", PortAddr(1));
   auto const engine = engineFactory("engine");
   auto const source = Demuxer::source("replica");
   auto const replica = Demuxer::replica("source");
   source->publish(node);
   source->publish(engine);
   // The first pump brings both roots to the replica, so that what it allocates stays out of the
   // count below.
   pump(*source, *replica);

   auto const change = [&] {
      engine->readyIs(true);
      device->upstreamBusIs(bus);
      pump(*source, *replica);
   };
   // The count is compared before the replica is searched.
   EXPECT_EQ(allocationsDuring(change), 0u);
   EXPECT_TRUE(replica->root<Engine>("engine")->ready());
   EXPECT_TRUE(replica->root<TopologyNode>("")->device("device")->upstreamBus());
}

} // namespace
} // namespace Test
