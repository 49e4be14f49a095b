// Whatever happens to a source, and however its bytes are held up and cut, its replicas end equal to it.
#include <attrlog/QerlinAccelLog.h>
#include <tests/support/Raises.h>
#include <tests/support/RandomWorld.h>
#include <tests/support/Silencing.h>
#include <tests/support/State.h>
#include <vek/log/EntityAdapter.h>

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

using namespace Hardware::Mdio;
using namespace Test;
using Vek::Ptr;
using Flag = Vek::StreamAdapter::Flag;

// Takes a snapshot that owns its adapters, so a caller can switch them or pick one by index
// without walking the live table meanwhile. The const_cast is needed because the table shows its
// adapters as const.
std::vector<Ptr<Vek::StreamAdapter>> adaptersOn(Demuxer const& end) {
   std::vector<Ptr<Vek::StreamAdapter>> adapters;
   for (Vek::StreamAdapter const& adapter : end.reactorMap())
      adapters.emplace_back(const_cast<Vek::StreamAdapter*>(&adapter));
   return adapters;
}

/// A source, a replica, and a wire between them.
class Link {
 public:
   explicit Link(RandomWorld& world) : world_(world) {
      constexpr std::size_t limits[] = {1, 1, 30, 40, 80, 150, 400, 2000, 64 * 1024};
      source = Demuxer::source("replica", limits[world.below(std::size(limits))]);
   }
   ~Link() { closeAndUntangle(*replica); }

   /// One of the three things that a host does, with a random number of bytes.
   void step() {
      // Flushing, sending and delivering are drawn apart, so a record can be half on the wire when
      // the next change happens, and a delivery may end in the middle of one. some() may also
      // return 0, and then the step moves nothing.
      switch (world_.below(3)) {
      case 0:
         source->flush();
         break;
      case 1:
         send(some(source->pending().size()));
         break;
      default:
         deliver(some(wire_.size()));
      }
   }

   void drain() {
      bool idle = false;
      // The round in which flush answers true still sends and delivers what is left, as the
      // condition is tested after the body. The round limit turns a source that keeps producing
      // into a failure instead of a hang. ASSERT_LT returns from drain but not from converge,
      // which goes on to compare the ends.
      for (int round = 0; !idle; ++round) {
         ASSERT_LT(round, 100'000) << "the source never comes to an end";
         idle = source->flush();
         send(source->pending().size());
         deliver(wire_.size());
      }
   }

   void expectEqualEnds() {
      auto const state = stateOf(*source);
      EXPECT_THAT(stateOf(*replica), testing::ContainerEq(state));
      EXPECT_THAT(state, testing::Each(testing::Not(testing::HasSubstr("unknown entity"))));
      // received_ keeps a Watch for entities that have since left the replica's table, and a Watch
      // gives null once its entity is gone. With twelve watched and three of them freed, nine must
      // be in the table; a tenth living entity would be one that something still holds after its
      // release.
      auto const alive =
            std::ranges::count_if(received_, [](auto const& each) { return each.second->entity(); });
      EXPECT_EQ(static_cast<std::size_t>(alive), replica->reactorMap().size()) << "a released entity lives on";
   }

   /// Switches an adapter of either end off or on, or makes it a zombie or takes it back, as a host may.
   void switchAnAdapter() {
      Demuxer const& end = world_.below(2) ? *source : *replica;
      auto const adapters = adaptersOn(end);
      if (adapters.empty())
         return;
      Vek::StreamAdapter& adapter = *adapters[world_.below(adapters.size())];
      // 0 switches on, 1 switches off, 2 makes a zombie and 3 takes it back. The two switches are
      // drawn independently, so an adapter can end up both off and a zombie, which is why
      // switchAllOn undoes both.
      unsigned const choice = world_.below(4);
      if (choice < 2)
         adapter.hasNotificationActiveIs(choice == 0);
      else
         adapter.vekDoZombieReactors(choice == 2);
   }

   /// Takes every adapter out of the zombie state and switches it on.
   void switchAllOn() {
      for (Demuxer const* const end : {source.ptr(), replica.ptr()})
         for (Ptr<Vek::StreamAdapter> const& adapter : adaptersOn(*end)) {
            adapter->vekDoZombieReactors(false);
            adapter->hasNotificationActiveIs(true);
         }
   }

   Ptr<Demuxer> source;
   Ptr<Demuxer> const replica = Demuxer::replica("source");

 private:
   // Half the draws take everything, the rest a uniform count from 0 to most. For most = 10, all
   // ten go with probability 1/2 + 1/2 * 1/11, or 6/11, and none with 1/22.
   std::size_t some(std::size_t most) { return world_.below(2) ? most : world_.below(most + 1); }

   void send(std::size_t count) {
      auto const bytes = source->pending().first(count);
      wire_.insert(wire_.end(), bytes.begin(), bytes.end());
      source->consume(count);
   }

   void deliver(std::size_t count) {
      // receive reads straight from wire_, so the bytes are erased only after it returns. count
      // must be at most wire_.size(), the precondition of span::first. If receive throws, nothing
      // is erased and no Watch is added.
      replica->receive(std::span(wire_).first(count));
      wire_.erase(wire_.begin(), wire_.begin() + static_cast<std::ptrdiff_t>(count));
      // A new id gets a null Ptr from operator[], and that is what asks for a Watch; later
      // deliveries leave it as it is. An entity announced and released within one delivery is not
      // in the table here and goes unwatched.
      for (Vek::StreamAdapter const& adapter : replica->reactorMap())
         if (auto& watch = received_[adapter.entityId()]; !watch)
            watch = Vek::make<Watch>(adapter.vekNotifierEntity());
   }

   RandomWorld& world_;
   std::vector<std::byte> wire_;
   std::map<Vek::EntityId, Ptr<Watch>> received_;
};

// Runs one random history over a chain of two links: the world feeds first, and what first's
// replica has received is published on second. The links draw their limits from the same
// RandomWorld as the steps, so an added or moved draw gives a seed another history.
void converge(unsigned seed) {
   RandomWorld world(seed);
   Link first(world);
   Link second(world);
   auto const publish = [&] {
      first.source->publish(world.topology());
      first.source->publish(world.engine());
   };
   // The roots are null until first has delivered them, so an early relay publishes nothing. Later
   // calls look them up again, which is how roots made by renewRoots get to second.
   auto const relay = [&] {
      if (auto const topology = first.replica->root<Topology>("topology"))
         second.source->publish(topology);
      if (auto const engine = first.replica->root<Engine>("engine"))
         second.source->publish(engine);
   };

   for (unsigned changes = world.below(200); changes != 0; --changes)
      world.change();
   publish();
   for (int round = 0; round < 3; ++round) {
      // With a share of 7, seven steps in ten change the world and three move bytes, so the links
      // fall behind; with 1, nine in ten move bytes. Two in three of those go to first.
      unsigned const changeShare = 1 + world.below(7); // of ten: from a keen peer to one that hardly reads
      for (unsigned steps = world.below(500); steps != 0; --steps) {
         if (world.below(10) < changeShare)
            world.change();
         else
            (world.below(3) ? first : second).step();
         if (world.below(50) == 0)
            relay();
         if (world.below(25) == 0)
            (world.below(2) ? first : second).switchAnAdapter();
         if (world.below(1000) == 0) {
            world.renewRoots();
            publish();
         }
      }
      // A silenced adapter writes nothing, so the ends could not become equal while one is off.
      // The drains then follow the chain: relay comes after first.drain(), because only then does
      // first's replica have the newest roots, and second catches up after that. The comparisons
      // wait until both links are drained.
      first.switchAllOn();
      second.switchAllOn();
      first.drain();
      relay();
      second.drain();
      first.expectEqualEnds();
      second.expectEqualEnds();
   }
}

TEST(Convergence, ARowReplacedThroughItsEntryReachesTheReplicaUnderItsKey) {
   using Units::Megahertz;
   auto const source = Demuxer::source("replica", 64 * 1024);
   auto const replica = Demuxer::replica("source");
   auto const engine = engineFactory("engine");
   source->publish(engine);
   auto const accel = engine->accelIs(Hardware::TirvoAccelId(1), 0, nullptr);
   auto const entry = accel->newBusSpeedBits(Megahertz(50), 1);
   accel->busSpeedBitsNotify(Megahertz(50));
   pump(*source, *replica);

   // An entry is bound to its key: 60 is refused for the row at 50. The next line keeps the key
   // and changes just the bits.
   EXPECT_THROW(entry->busSpeedBitsIs(Megahertz(60), 2), Vek::RangeException);
   entry->busSpeedBitsIs(Megahertz(50), 2);
   accel->busSpeedBitsNotify(Megahertz(50));
   pump(*source, *replica);
   EXPECT_THAT(stateOf(*replica), testing::ContainerEq(stateOf(*source)));
   // No row has the key 55; the row at 50 answers, so a 2 here shows that the new bits arrived
   // under the old key.
   EXPECT_EQ(replica->root<Engine>("engine")->accel(Hardware::TirvoAccelId(1))->bitsFromBusSpeed(Megahertz(55)),
             2);

   accel->busSpeedBitsDel(Megahertz(50));
   pump(*source, *replica);
   EXPECT_THAT(stateOf(*replica), testing::ContainerEq(stateOf(*source)));
   closeAndUntangle(*replica);
}

/// A published topology with one entity of each kind in a node, on its replica.
struct Published {
   Published() {
      source->publish(topology);
      bus->connectionEndpointIs(1);
      bus->mdioIdIs(block, BusId(1));
      pump(*source, *replica);
   }
   ~Published() {
      closeAndUntangle(*replica);
      for (auto const& entity : entitiesOn(*source))
         untangle(*entity);
   }

   template <class X>
   Vek::StreamAdapter& adapterOf(Ptr<X> const& entity) const {
      return *entity->vekNboAttrLogSa(source->out());
   }
   void expectEqualEnds() const { EXPECT_THAT(stateOf(*replica), testing::ContainerEq(stateOf(*source))); }

   Ptr<Demuxer> const source = Demuxer::source("replica");
   Ptr<Demuxer> const replica = Demuxer::replica("source");
   // Members are initialised in the order of declaration, and these depend on it: the node needs
   // its topology, and the bus, mux, block and device need the node.
   Ptr<Topology> const topology = topologyFactory("topology");
   Ptr<TopologyNode> const node = topology->nodeIs(Cell::CellId(1));
   Ptr<Bus> const bus = node->mdioIs("bus");
   Ptr<Mux> const mux = node->muxIs("mux");
   Ptr<AccelBlock> const block = node->accelBlockIs(Hardware::TirvoAccelId(1), 0);
   Ptr<Device> const device = node->deviceIs("device", PortAddr(2));
};

TEST(Convergence, AnAdapterSwitchedOffIsStillItsEntitysWhenTheEntityIsReferredTo) {
   for (auto const& [name, off, on] : silencings) {
      SCOPED_TRACE(name);
      Published world;
      auto const adapters = world.source->reactorMap().size();
      // The order decides what must arrive. Only the block is silent when the bus drops it, so the
      // bus still writes the removal; then the bus is silenced and referred to twice, by the mux
      // and the device, which are not. So the ends must be equal even before anything is switched
      // on again.
      off(world.adapterOf(world.block));
      world.bus->mdioIdDel(world.block);
      off(world.adapterOf(world.bus));
      world.mux->upstreamBusIs(MuxBusId(1), world.bus);
      world.device->upstreamBusIs(world.bus);
      EXPECT_NO_THROW(pump(*world.source, *world.replica));
      EXPECT_EQ(world.source->reactorMap().size(), adapters) << "no entity has a second adapter";
      world.expectEqualEnds();
      on(world.adapterOf(world.block));
      on(world.adapterOf(world.bus));
      EXPECT_NO_THROW(pump(*world.source, *world.replica));
      world.expectEqualEnds();
   }
}

TEST(Convergence, AnAdapterWhoseNotifieeIsUnregisteredIsStillItsEntitysWhenTheEntityIsReferredTo) {
   using Refer = void (*)(Published&);
   std::pair<char const*, Refer> const references[] = {
         {"by a device", [](Published& world) { world.device->upstreamBusIs(world.bus); }},
         {"by a multiplexer", [](Published& world) { world.mux->upstreamBusIs(MuxBusId(1), world.bus); }},
         {"by publish", [](Published& world) { world.source->publish(world.bus); }},
         {"by vekNboAttrLogSaIs",
          [](Published& world) { world.bus->vekNboAttrLogSaIs(Flag::weak, 1, world.source->out(), nullptr); }},
   };
   for (bool const switchedAgain : {false, true})
      for (auto const& [name, refer] : references) {
         SCOPED_TRACE(std::string(name) + (switchedAgain ? ", switched off and on" : ", left on"));
         Published world;
         auto const adapters = world.source->reactorMap().size();
         auto const adapter = world.bus->vekNboAttrLogSa(world.source->out());
         Vek::narrow<Bus::VekNboAttrLogSa>(adapter.ptr())
               ->vekNboAttrLogSaAdapter()
               ->isRegisteredNotifieeIs(false);
         // Switching off and on after the unregistering must not bring in a second adapter either,
         // so the four references are tried against both histories, in eight worlds.
         if (switchedAgain) {
            adapter->hasNotificationActiveIs(false);
            adapter->hasNotificationActiveIs(true);
         }
         refer(world);
         EXPECT_EQ(world.bus->vekNboAttrLogSa(world.source->out()), adapter);
         EXPECT_NO_THROW(pump(*world.source, *world.replica));
         EXPECT_EQ(world.source->reactorMap().size(), adapters) << "no entity has a second adapter";
         world.expectEqualEnds();
      }
}

/// Published, and its replica's topology published again on a relay, to a far replica.
struct Relayed : Published {
   Relayed() {
      // Published's constructor has already pumped, so the replica has its root by now. The relay
      // publishes the replica's own entities, not copies, so the same bus has one adapter on
      // replica and another on relay.
      relay->publish(replica->root<Topology>("topology"));
      pumpAll();
   }
   // The base's destructor runs after this one, so the chain is closed from its far end: far
   // first, then replica.
   ~Relayed() { closeAndUntangle(*far); }

   void pumpAll() {
      // Upstream first: a change on the source reaches the replica's entities, which lets the
      // relay pass it on in the same call.
      pump(*source, *replica);
      pump(*relay, *far);
   }
   /// The bus as each connection knows it: the source's own, or the replica's copy that the relay publishes.
   Ptr<Bus> busOn(Demuxer const& end) const {
      // Meant for source, replica and relay. far has a bus of its own, which is not what this
      // returns.
      return &end == source.ptr() ? bus
                                  : replica->root<Topology>("topology")->node(Cell::CellId(1))->mdio("bus");
   }
   void expectEqualEnds() const {
      // Hides the base's version rather than overriding it, so it must be called on a Relayed.
      // States are compared link by link; table sizes are then compared across all four ends,
      // since an extra adapter that both ends of a link share would leave that link's states
      // equal.
      Published::expectEqualEnds();
      EXPECT_THAT(stateOf(*far), testing::ContainerEq(stateOf(*relay)));
      for (Demuxer const* const end : {replica.ptr(), relay.ptr(), far.ptr()})
         EXPECT_EQ(end->reactorMap().size(), source->reactorMap().size()) << "an entity with a second adapter";
   }

   Ptr<Demuxer> const relay = Demuxer::source("far");
   Ptr<Demuxer> const far = Demuxer::replica("relay");
};

// Whatever a host does to an adapter or to its notifier, the adapter stays its entity's on the connection: a
// reference, an owner's full pass and a sweep all find it, and no entity is announced or bound twice.
TEST(Convergence, AnAdapterIsItsEntitysInEveryStateOfItAndOfItsNotifieeOnEveryEnd) {
   using Enter = void (*)(Bus::VekNboAttrLogSa&);
   std::pair<char const*, Enter> const states[] = {
         {"on", [](Bus::VekNboAttrLogSa&) {}},
         {"switched off", [](Bus::VekNboAttrLogSa& adapter) { adapter.hasNotificationActiveIs(false); }},
         {"a zombie", [](Bus::VekNboAttrLogSa& adapter) { adapter.vekDoZombieReactors(true); }},
         {"unregistered",
          [](Bus::VekNboAttrLogSa& adapter) {
             adapter.vekNboAttrLogSaAdapter()->isRegisteredNotifieeIs(false);
          }},
   };
   std::pair<char const*, Enter> const strengths[] = {
         {"as made", [](Bus::VekNboAttrLogSa&) {}},
         {"a strong notifiee",
          [](Bus::VekNboAttrLogSa& adapter) { adapter.vekNboAttrLogSaAdapter()->isWeakReferenceIs(false); }},
         {"both strong",
          [](Bus::VekNboAttrLogSa& adapter) {
             adapter.vekNboAttrLogSaAdapter()->isWeakReferenceIs(false);
             adapter.isWeakReferenceIs(false);
          }},
   };
   char const* const ends[] = {"source", "replica", "relay"};
   for (auto const& [stateName, enter] : states)
      for (auto const& [strengthName, strengthen] : strengths)
         for (char const* const endName : ends) {
            SCOPED_TRACE(std::string(stateName) + ", " + strengthName + ", on the " + endName);
            Relayed world;
            // endName is compared with the array's elements as a pointer, not as text. That works
            // because the loop copies the very pointers held in ends; a name from elsewhere would
            // fall through to the relay.
            Demuxer const& end = endName == ends[0]   ? *world.source
                                 : endName == ends[1] ? *world.replica
                                                      : *world.relay;
            auto const bus = world.busOn(end);
            auto const adapter = Vek::narrow<Bus::VekNboAttrLogSa>(bus->vekNboAttrLogSa(end.out()).ptr());
            ASSERT_TRUE(adapter);
            strengthen(*adapter);
            enter(*adapter);
            EXPECT_EQ(bus->vekNboAttrLogSa(end.out()), adapter);

            // A reference to the bus, a member that leaves, and a full pass of their owner on both sources.
            world.device->upstreamBusIs(world.bus);
            world.node->muxDel("mux");
            for (Demuxer const* const source : {world.source.ptr(), world.relay.ptr()}) {
               auto const owner = world.busOn(*source)->parent();
               // Switching the node's adapter off and on makes it go through its collections
               // again, and that pass has to name the bus by the adapter it has. It is done on
               // both sending ends, source and relay, while replica and far see such a pass
               // arrive.
               owner->vekNboAttrLogSa(source->out())->hasNotificationActiveIs(false);
               owner->vekNboAttrLogSa(source->out())->hasNotificationActiveIs(true);
               EXPECT_NO_THROW(world.pumpAll());
            }
            EXPECT_NO_THROW(world.pumpAll());
            EXPECT_EQ(bus->vekNboAttrLogSa(end.out()), adapter);
            // All three states are undone, whichever was entered, and only then are the ends
            // expected to be equal. Until here the test asks for no exception and the same
            // adapter.
            adapter->vekDoZombieReactors(false);
            adapter->hasNotificationActiveIs(true);
            adapter->vekNboAttrLogSaAdapter()->isRegisteredNotifieeIs(true);
            EXPECT_NO_THROW(world.pumpAll());
            world.expectEqualEnds();
         }
}

TEST(Convergence, AnAdapterRefusesToFollowAnotherDeviceAndBothEndsStayAlike) {
   for (auto const& [name, off, on] : silencings)
      for (bool const alone : {true, false})
         for (bool const referToNext : {true, false}) {
            SCOPED_TRACE(name + (alone ? ", a device not on the connection" : ", a sibling with an adapter") +
                         (referToNext ? ", referred to" : ", the old one referred to"));
            Published world;
            auto const next =
                  alone ? Vek::make<Device>("next", PortAddr(3)) : world.node->deviceIs("next", PortAddr(3));
            pump(*world.source, *world.replica);
            auto const adapters = world.source->reactorMap().size();
            auto& adapter = world.adapterOf(world.device);
            off(adapter);
            EXPECT_THROW(adapter.notifierIs(next), Vek::AttrLogEntityException);
            world.bus->deviceIs(referToNext ? next : world.device);
            on(adapter);
            EXPECT_NO_THROW(pump(*world.source, *world.replica));
            // The bool adds 0 or 1. A new adapter is due only when the lone device is referred to,
            // which announces it. The sibling was counted after its own announcement, and the old
            // device has its adapter already, so the other three combinations add 0.
            EXPECT_EQ(world.source->reactorMap().size(), adapters + (alone && referToNext));
            world.expectEqualEnds();
         }
}

TEST(Convergence, AnAdapterWithoutAnIdWritesNothingUntilItsEntityIsAnnounced) {
   Published world;
   auto const elsewhere = topologyFactory("elsewhere");
   auto const bus = elsewhere->nodeIs(Cell::CellId(1))->mdioIs("alone");
   // Held by the host alone until the announcement enters it in the connection's table.
   auto const adapter =
         bus->vekNboAttrLogSaIs(Flag::weak | Flag::refusesRemoteChanges, 1, world.source->out(), nullptr);
   bus->connectionEndpointIs(1);
   EXPECT_TRUE(world.source->pending().empty());
   world.device->upstreamBusIs(bus);
   EXPECT_NO_THROW(pump(*world.source, *world.replica));
   EXPECT_EQ(bus->vekNboAttrLogSa(world.source->out()), adapter);
   world.expectEqualEnds();
}

// An adapter made before its entity is announced, and silenced before it has an id, is the one that the
// announcement gives an id to: switched on again, it is still the entity's only adapter.
TEST(Convergence, AnAdapterSilencedBeforeItHasAnIdIsTheOneThatItsEntitysAnnouncementGivesAnId) {
   using Give = void (*)(Published&, Ptr<Bus> const&);
   std::pair<char const*, Give> const givers[] = {
         {"publish", [](Published& world, Ptr<Bus> const& bus) { world.source->publish(bus); }},
         {"a device's reference",
          [](Published& world, Ptr<Bus> const& bus) { world.device->upstreamBusIs(bus); }},
         {"a multiplexer's reference",
          [](Published& world, Ptr<Bus> const& bus) { world.mux->upstreamBusIs(MuxBusId(1), bus); }},
   };
   for (auto const& [silencing, off, on] : silencings)
      for (auto const& [giverName, give] : givers) {
         SCOPED_TRACE(silencing + ", " + giverName);
         Published world;
         auto const out = world.source->out();
         auto const bus = Vek::make<Bus>("alone");
         auto const adapter = bus->vekNboAttrLogSaIs(Flag::weak | Flag::refusesRemoteChanges, 1, out, nullptr);
         // Silenced before it has an id; asking again with the same flags must give this adapter
         // back and not make a second one.
         off(*adapter);
         EXPECT_EQ(bus->vekNboAttrLogSaIs(Flag::weak | Flag::refusesRemoteChanges, 1, out, nullptr), adapter);
         bus->connectionEndpointIs(1);
         give(world, bus);
         EXPECT_EQ(bus->vekNboAttrLogSa(out), adapter);
         // The new id must lead to the same adapter through the connection's table, and not just
         // through the bus.
         EXPECT_EQ(world.source->reactor(adapter->entityId()), adapter.ptr());
         on(*adapter);
         bus->connectionEndpointIs(2);
         world.device->upstreamBusIs(bus);
         EXPECT_NO_THROW(pump(*world.source, *world.replica));
         EXPECT_EQ(bus->vekNboAttrLogSa(out), adapter);
         EXPECT_EQ(world.replica->reactorMap().size(), world.source->reactorMap().size());
         world.expectEqualEnds();
      }
}

TEST(Convergence, AnAdapterSwitchedOnAgainCatchesUpWithWhatItsEntityDidMeanwhile) {
   for (auto const& [name, off, on] : silencings) {
      SCOPED_TRACE(name);
      Published world;
      for (Vek::StreamAdapter* const adapter :
           {&world.adapterOf(world.node), &world.adapterOf(world.bus), &world.adapterOf(world.device)})
         off(*adapter);
      // Changes of several kinds: a member added, one removed, an endpoint exchanged, a reference
      // set. The removals ask the most of catching up: the mux and endpoint 1 are gone when the
      // adapters are switched on, and the replica must still drop them.
      world.node->mdioIs("new");
      world.node->muxDel("mux");
      world.bus->connectionEndpointIs(2);
      world.bus->connectionEndpointDel(1);
      world.device->upstreamBusIs(world.bus);
      pump(*world.source, *world.replica);
      // Guards the test itself: had the silent adapters written, the equality below would say
      // nothing about catching up.
      EXPECT_NE(stateOf(*world.replica), stateOf(*world.source)) << "a silent adapter wrote";

      for (Vek::StreamAdapter* const adapter :
           {&world.adapterOf(world.node), &world.adapterOf(world.bus), &world.adapterOf(world.device)})
         on(*adapter);
      EXPECT_NO_THROW(pump(*world.source, *world.replica));
      world.expectEqualEnds();
   }
}

/// An engine and a topology, each with a member to change, and a replica of both.
class Replicated : public testing::Test {
 protected:
   Replicated() {
      source->publish(engine);
      source->publish(topology);
   }
   ~Replicated() override { closeAndUntangle(*replica); }

   /// Moves all that the source owes, and expects the two ends to hold the same graph.
   void expectAlike() {
      pump(*source, *replica);
      EXPECT_THAT(stateOf(*replica), testing::ContainerEq(stateOf(*source)));
   }

   Ptr<Demuxer> const source = Demuxer::source("replica", 64 * 1024);
   Ptr<Demuxer> const replica = Demuxer::replica("source");
   Ptr<Engine> const engine = engineFactory("engine");
   Ptr<Accelerator> const accel = engine->accelIs(Hardware::TirvoAccelId(1), 0, nullptr);
   Ptr<Topology> const topology = topologyFactory("topology");
   Ptr<TopologyNode> const node = topology->nodeIs(Cell::CellId(1));
};

// A unit's adapter keeps its unit as a model adapter keeps its entity, by its own road and by its notifiee's.
TEST_F(Replicated, AUnitsAdapterRefusesToFollowAnotherUnitAndBothEndsStayAlike) {
   using Road = Vek::PtrInterface::NotifieeConst& (*)(Fru::Ham::VekNboAttrLogSa&);
   // Both roads end in notifierIs, called on the adapter itself or on the notifiee that it holds.
   // They are tried on the same adapter in turn, so the second round also shows that the first
   // refusal did no harm.
   std::pair<char const*, Road> const roads[] = {
         {"by the adapter", [](auto& adapter) -> Vek::PtrInterface::NotifieeConst& { return adapter; }},
         {"by its notifiee",
          [](auto& adapter) -> Vek::PtrInterface::NotifieeConst& { return *adapter.notifiee(); }},
   };
   auto const first = Vek::make<Fru::Ham>("h1");
   auto const second = Vek::make<Fru::Ham>("h2");
   accel->hamIs(first);
   expectAlike();
   auto const adapter = Vek::narrow<Fru::Ham::VekNboAttrLogSa>(first->vekNboAttrLogSa(source->out()).ptr());
   ASSERT_TRUE(adapter);
   for (auto const& [name, road] : roads) {
      SCOPED_TRACE(name);
      // Remembered before the attempt, as the second unit has been on the accelerator in the round
      // before; the refusal must neither make an adapter for it nor take one away.
      auto const seconds = second->vekNboAttrLogSa(source->out());
      EXPECT_RAISES(road(*adapter).notifierIs(second), Vek::AttrLogEntityException,
                    "the adapter of entity " + std::to_string(adapter->entityId().value()) +
                          " on the connection to replica follows h1 and no other entity");
      EXPECT_EQ(adapter->notifier(), first);
      EXPECT_EQ(adapter->notifiee()->rawNotifier(), first.ptr());
      EXPECT_EQ(second->vekNboAttrLogSa(source->out()), seconds);
      accel->hamIs(second);
      expectAlike();
      accel->hamIs(first);
      expectAlike();
   }
   EXPECT_EQ(replica->root<Engine>("engine")->accel(Hardware::TirvoAccelId(1))->ham()->name(), "h1");
}

TEST_F(Replicated, AUnitHasOneAdapterOnItsConnectionThoughAHostMakesAnother) {
   auto const ham = Vek::make<Fru::Ham>("h1");
   accel->hamIs(ham);
   expectAlike();
   auto const adapter = ham->vekNboAttrLogSa(source->out());
   ASSERT_TRUE(adapter);
   // Making an adapter directly is refused too, so the rule of one adapter does not depend on
   // going through vekNboAttrLogSaIs.
   EXPECT_RAISES((Vek::make<Fru::Ham::VekNboAttrLogSa>(Flag::weak, ham, 1, source->out(), nullptr)),
                 Vek::AttrLogEntityException, "h1 has an adapter on the connection to replica already");
   EXPECT_EQ(ham->vekNboAttrLogSa(source->out()), adapter);
   source->publish(ham);
   expectAlike();
}

/// A table as a host sees it: its size, what a walk yields, and the bits chosen for a few speeds.
std::vector<std::string> tableOf(Accelerator const& accel) {
   std::vector<std::string> seen{"size " + std::to_string(accel.busSpeedBitsMap().size())};
   // An entry can be in the table without a value, and the walk shows it as empty instead of
   // skipping it. A table of two rows gives seven strings: the size, two rows and four lookups.
   for (auto at = accel.busSpeedBitsMap().begin(); at; ++at)
      seen.push_back(std::to_string(at.key().value()) + " " +
                     (at.value() ? std::to_string(at.value()->bitPattern()) : "empty"));
   for (double const speed : {5.0, 50.0, 55.0, 65.0})
      seen.push_back("bits " + std::to_string(accel.bitsFromBusSpeed(Units::Megahertz(speed))));
   return seen;
}

TEST_F(Replicated, AnEntryEmptiedByItsOwnRemovalLeavesBothEndsAlikeOnceNotified) {
   using Units::Megahertz;
   accel->busSpeedBitsIs(Megahertz(50), 1);
   accel->busSpeedBitsIs(Megahertz(60), 2);
   pump(*source, *replica);
   auto const copy = replica->root<Engine>("engine")->accel(Hardware::TirvoAccelId(1));
   // Size, walk and lookups are compared beside stateOf. copy was taken before the removals, so
   // the replica has to change that same accelerator, not put another in its place.
   auto const expectSameTable = [&] {
      expectAlike();
      EXPECT_THAT(tableOf(*copy), testing::ElementsAreArray(tableOf(*accel)));
   };

   // Emptied and told.
   accel->busSpeedBitsMap().find(Megahertz(50))->busSpeedBitsDel();
   accel->busSpeedBitsNotify(Megahertz(50));
   expectSameTable();
   EXPECT_EQ(copy->busSpeedBitsMap().size(), 1u);

   // Emptied and filled again by the table's own setter, which tells the key.
   accel->busSpeedBitsMap().find(Megahertz(60))->busSpeedBitsDel();
   EXPECT_EQ(accel->busSpeedBitsIs(Megahertz(60), 3)->bitPattern(), 3);
   expectSameTable();
   EXPECT_EQ(copy->bitsFromBusSpeed(Megahertz(65)), 3);
}

TEST_F(Replicated, AReferenceEntryRefusesNullAndBothEndsKeepWhatItHeld) {
   auto const bus = node->mdioIs("bus");
   auto const mux = node->muxIs("mux");
   auto const upstream = mux->newUpstreamBus(MuxBusId(3), bus);
   mux->upstreamBusNotify(MuxBusId(3));
   // The entry's key is the port of the device, 3 here, and not an argument of its own.
   auto const attached = bus->newDevice(node->deviceIs("phy", PortAddr(3)));
   bus->deviceNotify(PortAddr(3));
   pump(*source, *replica);
   auto const copy = replica->root<Topology>("topology")->node(Cell::CellId(1));
   auto const expectSameEntries = [&] {
      expectAlike();
      EXPECT_EQ(copy->mux("mux")->upstreamBus(MuxBusId(3)), copy->mdio("bus"));
      EXPECT_EQ(copy->mdio("bus")->device(PortAddr(3)), copy->device("phy"));
      EXPECT_EQ(copy->mdio("bus")->deviceMap().size(), 1u);
   };

   EXPECT_THROW(upstream->valueIs(nullptr), Vek::RangeException);
   // The key is notified although the setter was refused, so that the replica would be told if the
   // entry had lost its bus.
   mux->upstreamBusNotify(MuxBusId(3));
   expectSameEntries();

   ASSERT_THROW(attached->valueIs(nullptr), Vek::RangeException);
   // Port 5 does not fit an entry with the key 3. The device is made all the same and stays in the
   // node, so it reaches the replica, but the bus must not list it: deviceMap() keeps the size 1
   // though 5 is notified too.
   ASSERT_THROW(attached->valueIs(node->deviceIs("far", PortAddr(5))), Vek::RangeException);
   bus->deviceNotify(PortAddr(3));
   bus->deviceNotify(PortAddr(5));
   expectSameEntries();
}

unsigned setting(char const* name, unsigned otherwise) {
   // atoi reads text without leading digits as 0, so such a SEEDS runs no seed at all.
   char const* const text = std::getenv(name);
   return text ? static_cast<unsigned>(std::atoi(text)) : otherwise;
}

// To repeat a failure, or to search further: FIRST_SEED=17 SEEDS=1 attrlog_test --gtest_filter='Convergence*'
TEST(Convergence, AReplicaAndItsOwnReplicaEndEqualToTheSource) {
   unsigned const first = setting("FIRST_SEED", 0);
   // By default the seeds are 0 to 249; with FIRST_SEED=17 and SEEDS=1 the bound is 18 and seed 17
   // alone runs. HasFailure stops the loop after the first seed that fails, whose number is in the
   // trace.
   for (unsigned seed = first; seed < first + setting("SEEDS", 250) && !HasFailure(); ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      EXPECT_NO_THROW(converge(seed));
   }
}

} // namespace
