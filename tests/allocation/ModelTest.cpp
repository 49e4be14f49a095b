// What the models promise not to allocate.
#include <model/QerlinAccel.h>
#include <tests/allocation/Allocations.h>
#include <tests/support/Observe.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Hardware::Mdio;
using Test::allocationsDuring;
using Test::observe;

struct ReadyCounter : Engine::NotifieeConst {
   void onReady() override { ++calls; }
   int calls = 0;
};

// Each round is measured before its observer is added, so round 0 has an empty list and round 40
// has 40 observers. From 17 on a pass costs one allocation, however long the list is.
TEST(ModelAllocations, NoneForAPassOverUpTo16ObserversAndOneBeyond) {
   auto const engine = engineFactory("engine");
   std::vector<Vek::Ptr<ReadyCounter>> observers;
   for (unsigned count = 0; count <= 40; ++count) {
      EXPECT_EQ(allocationsDuring([&] { engine->readyIs(!engine->ready()); }), count <= 16 ? 0u : 1u) << count;
      // The exchange resets the counter, so one call is expected of each observer in each round.
      for (auto const& observer : observers)
         EXPECT_EQ(std::exchange(observer->calls, 0), 1) << count;
      observers.push_back(observe<ReadyCounter>(engine));
   }
}

// The observer and both engines are made before the measurement. The links change while the
// observer is registered, first as a strong and then as a weak reference.
TEST(ModelAllocations, NoneForLinkingAndUnlinking) {
   auto const first = engineFactory("first"), second = engineFactory("second");
   auto const observer = Vek::make<ReadyCounter>();
   auto const relink = [&] {
      observer->isRegisteredNotifieeIs(true);
      observer->notifierIs(first);
      observer->isWeakReferenceIs(true);
      observer->notifierIs(second);
      observer->isRegisteredNotifieeIs(false);
   };
   EXPECT_EQ(allocationsDuring(relink), 0u);
}

TEST(ModelAllocations, NoneForEmptyCollections) {
   EXPECT_EQ(allocationsDuring([] { Vek::make<TopologyNode>(Cell::CellId(1))->mdioDelAll(); }), 1u); // the node
}

// The long name is built outside the measured action, since its own buffer is allocated. Naming
// the device again with the same address must find it: a new device would show in the count.
TEST(ModelAllocations, NoneForFindingWalkingAndRemoving) {
   auto const node = Vek::make<TopologyNode>(Cell::CellId(1));
   Vek::Name const name = "a name too long for any small-string buffer";
   node->deviceIs(name, PortAddr(1));
   node->deviceIs("another", PortAddr(2));
   auto const use = [&] {
      node->device(name);
      node->deviceIs(name, PortAddr(1));
      node->deviceDelAll();
   };
   EXPECT_EQ(allocationsDuring(use), 0u);
}

} // namespace
