// How a model comes apart when its last reference goes. "zeroReferences" in a log marks an entity's death.
#include <tests/model/Recorder.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Hardware::Mdio {
namespace {

using Vek::make;
using Vek::Ptr;

class Teardown : public testing::Test {
 protected:
   /// Records the entity until the test ends.
   template <class X>
   Recorder<X>& watch(Ptr<X> const& entity, std::string const& tag) {
      auto const recorder = record(entity, log, tag + ": ");
      recorders.push_back(recorder);
      return *recorder;
   }

   Log log;
   std::vector<Ptr<Vek::PtrInterface>> recorders;
};

TEST_F(Teardown, ATopologyComesApartDepthFirstInTheOrderOfTheCollections) {
   auto topology = topologyFactory("system");
   {
      auto const node = topology->nodeIs(Cell::CellId(0));
      topology->nodeIs(Cell::CellId(1));
      watch(node->deviceIs("phy", PortAddr(3)), "device");
      watch(node->accelBlockIs(TirvoAccelId(2), 0), "block");
      watch(node->muxIs("mux"), "mux");
      node->mdioIs("bus")->connectionEndpointIs(7);
      watch(node->mdio("bus"), "bus");
      watch(node, "node");
   }
   watch(topology, "topology");
   topology = nullptr;
   EXPECT_EQ(log.take(),
             (Lines{"topology: zeroReferences", "topology: node 0", "node: zeroReferences", "node: mdio 'bus'",
                    "bus: zeroReferences", "bus: connectionEndpoint 7", "node: mux 'mux'",
                    "mux: zeroReferences", "node: accelBlock 2", "block: zeroReferences", "node: device 'phy'",
                    "device: zeroReferences", "topology: node 1"}));
}

TEST_F(Teardown, ABusLetsGoOfItsEndpointsThenItsMastersThenItsDevices) {
   auto bus = makeSample<Bus>();
   bus->deviceIs(Vek::make<Device>("phy", PortAddr(3)));
   bus->mdioIdIs(makeSample<Master>(), BusId(1));
   bus->connectionEndpointIs(7);
   watch(bus->device(PortAddr(3)), "device");
   watch(bus->mdioIdMap().begin().key(), "master");
   watch(bus, "bus");
   bus = nullptr;
   EXPECT_EQ(log.take(), (Lines{"bus: zeroReferences", "bus: connectionEndpoint 7", "master: zeroReferences",
                                "device: zeroReferences"}));
}

/// A unit that writes its name into the log as it dies.
template <class Unit>
struct Mortal : Unit {
   Mortal(Vek::Name name, Log& log) : Unit(std::move(name)), log(log) {}
   ~Mortal() override { log.lines.push_back(this->name().str()); }
   Log& log;
};

TEST_F(Teardown, AnAcceleratorLetsGoOfItsRowsThenItsHamThenItsController) {
   auto engine = engineFactory("engine");
   TirvoAccelId const id(1);
   engine->accelIs(id, 0, make<Mortal<Fru::IntCtrl>>("controller", log))
         ->hamIs(make<Mortal<Fru::Ham>>("ham", log));
   engine->accel(id)->busSpeedBitsIs(Units::Megahertz(2.5), 1);
   watch(engine->accel(id), "accel");
   engine = nullptr;
   EXPECT_EQ(log.take(), (Lines{"accel: zeroReferences", "accel: busSpeedBits 2.5", "ham", "controller"}));
}

TEST_F(Teardown, GoesOnWhenAnExceptionHandlerRaises) {
   auto node = makeSample<TopologyNode>();
   auto const bus = node->mdioIs("bus");
   node->accelBlockIs(TirvoAccelId(0), 0);
   node->accelBlockIs(TirvoAccelId(1), 0);
   auto& hostile = watch(node, "node");
   hostile.then = [] { throw std::runtime_error("hostile"); };
   hostile.passesExceptionsOn = true;
   node = nullptr;
   EXPECT_EQ(log.take(), (Lines{"node: zeroReferences", "node: exception 0x5", "node: mdio 'bus'",
                                "node: exception 0x103", "node: accelBlock 0", "node: exception 0x105",
                                "node: accelBlock 1", "node: exception 0x105"}));
   EXPECT_EQ(bus->parent(), nullptr);
}

TEST_F(Teardown, AMemberThatAnObserverPutsBackIsDroppedSilentlyAndLosesItsParent) {
   auto node = makeSample<TopologyNode>();
   Ptr<Bus> bus = node->mdioIs("bus");
   auto& keeper = watch(node, "node");
   keeper.then = [&] {
      if (log.lines.size() < 10) // or a walk that never ends would hang the test
         bus = keeper.notifier()->mdioIs("bus");
   };
   node = nullptr;
   // The removal, and the observer's own insertion.
   EXPECT_EQ(log.take(), (Lines{"node: zeroReferences", "node: mdio 'bus'", "node: mdio 'bus'"}));
   EXPECT_EQ(bus->parent(), nullptr);
   EXPECT_EQ(bus->references(), 1u);
}

/// Holds the root of what it observes. Its members die last to first, so `lost` goes before the topology does.
struct RootHolder : TopologyNode::NotifieeConst {
   explicit RootHolder(Log& log) : log(log) {}
   using NotifieeConst::onMdio;
   void onMdio(Vek::Name name) override {
      log.lines.push_back("holder: mdio");
      lost.push_back(name);
   }

   Log& log;
   Ptr<Topology> topology = topologyFactory("system");
   std::vector<Vek::Name> lost{"earlier"};
};

TEST_F(Teardown, AnObserverDoesNotHearWhatItsOwnDeathSetsOff) {
   auto holder = make<RootHolder>(log);
   holder->topology->nodeIs(Cell::CellId(1))->mdioIs("bus");
   holder->isWeakReferenceIs(true);
   holder->isRegisteredNotifieeIs(true);
   holder->notifierIs(holder->topology->node(Cell::CellId(1)));
   watch(holder->topology->node(Cell::CellId(1)), "node");
   holder = nullptr;
   EXPECT_EQ(log.take(), (Lines{"node: zeroReferences", "node: mdio 'bus'"}));
}

TEST_F(Teardown, ABusAndADeviceThatReferToEachOtherLiveUntilOneSideIsCleared) {
   auto node = makeSample<TopologyNode>();
   Device* const device = node->deviceIs("phy", PortAddr(3)).ptr();
   node->mdioIs("bus")->deviceIs(device);
   device->upstreamBusIs(node->mdio("bus"));
   watch(node->device("phy"), "device");
   watch(node->mdio("bus"), "bus");
   node = nullptr;
   ASSERT_EQ(log.take(), Lines());
   EXPECT_EQ(device->parent(), nullptr);

   device->upstreamBusIs(nullptr); // releases the device's last holder
   EXPECT_EQ(log.take(), (Lines{"bus: zeroReferences", "device: upstreamBus", "device: zeroReferences"}));
}

TEST_F(Teardown, AMuxThatOnlyItsBusHoldsOutlivesTheChangeThatReleasesThatBus) {
   Mux* mux = nullptr;
   {
      auto const held = makeSample<Mux>();
      auto const bus = makeSample<Bus>();
      held->upstreamBusIs(MuxBusId(1), bus);
      bus->mdioIdIs(held, BusId(1));
      watch(held, "mux");
      mux = held.ptr();
   }
   mux->upstreamBusIs(MuxBusId(1), makeSample<Bus>());
   EXPECT_EQ(log.take(), (Lines{"mux: upstreamBus 1", "mux: zeroReferences"}));
}

// A peer can build such a chain on a replica, so its length must not be limited by the stack.
TEST_F(Teardown, OfALongChainOfReferencesDoesNotRecurse) {
   for (bool const throughMuxes : {false, true}) {
      auto const last = Vek::make<Bus>("last");
      Vek::Ptr<Bus> first = last;
      for (int i = 0; i < 100'000; ++i) {
         auto const next = std::exchange(first, Vek::make<Bus>(Vek::Name()));
         if (throughMuxes) {
            auto const mux = Vek::make<Mux>(Vek::Name());
            mux->upstreamBusIs(MuxBusId(0), next);
            first->mdioIdIs(mux, BusId(0));
         } else {
            auto const device = Vek::make<Device>(Vek::Name(), PortAddr(0));
            device->upstreamBusIs(next);
            first->deviceIs(device);
         }
      }
      first = nullptr;
      EXPECT_EQ(last->references(), 1u);
   }
}

} // namespace
} // namespace Hardware::Mdio
