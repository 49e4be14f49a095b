// How a model comes apart when its last reference goes. "zeroReferences" in a log marks an entity's death.
#include <tests/model/Recorder.h>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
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

/// An engine and its accelerators among hostile observers, for one seed. On each change of the `accel`
/// collection and on each death of an accelerator they insert accelerators at random ids, remove others, turn
/// each other's weak flag, give each other notifiers and destroy each other, until a budget of actions is
/// spent. Beside the model, the world keeps what they ought to be told, and checks what they are.
class HostileWorld {
 public:
   explicit HostileWorld(unsigned seed) : random_(seed) {}

   /// Empties the engine with accelDelAll(), or by letting go of it.
   void run(bool byDeath) {
      auto engine = makeSample<Engine>();
      engine_ = engine.ptr();
      auto const listener = Test::observeWeakly<Listener>(engine, *this);
      for (int n = 0; n < 10; ++n)
         insert();
      for (int n = 0; n < 8; ++n)
         makeWatcher();

      walking_ = true;
      budget_ = 60;
      if (byDeath)
         engine = nullptr;
      else
         engine->accelDelAll();
      walking_ = false;
      budget_ = 0;
      for (unsigned char id = 0; id < idCount; ++id) {
         if (!byDeath) {
            EXPECT_EQ(heard_[id].in, bool(engine->accel(TirvoAccelId(id)))) << "accel " << +id;
         }
         EXPECT_FALSE(heard_[id].in && heard_[id].atPlaceToCome) << "accel " << +id << " was left in";
      }
      for (std::size_t n = 0; n < watchers_.size(); ++n) {
         if (!watched_[n].alive)
            continue;
         EXPECT_FALSE(watched_[n].owed) << "watcher " << n << " was never told";
         EXPECT_EQ(watchers_[n]->rawNotifier(), watched_[n].notifier) << "watcher " << n;
      }
      engine = nullptr;
      for (auto& watcher : watchers_)
         watcher = nullptr;
   }

 private:
   static constexpr unsigned char idCount = 16;

   /// Knows when its accelerator begins to die, which lets go of it before it tells its weak observers.
   struct Tracker : Fru::IntCtrl {
      explicit Tracker(HostileWorld& world) : IntCtrl("tracker"), world(world) {}
      ~Tracker() override { world.dies(accelerator); }
      HostileWorld& world;
      Accelerator const* accelerator = nullptr;
   };
   struct Watcher : Accelerator::NotifieeConst {
      Watcher(HostileWorld& world, std::size_t index) : world(world), index(index) {}
      ~Watcher() override { world.watched_[index].alive = false; }
      void onNotifierDeath() override { world.told(*this); }
      HostileWorld& world;
      std::size_t index;
   };
   struct Listener : Engine::NotifieeConst {
      explicit Listener(HostileWorld& world) : world(world) {}
      using NotifieeConst::onAccel;
      void onAccel(TirvoAccelId id) override { world.heard(id); }
      void onNotifierDeath() override { world.engine_ = nullptr; }
      HostileWorld& world;
   };
   /// What a watcher is to have: its notifier, and whether it is to be told of a death.
   struct Watched {
      Accelerator const* notifier = nullptr;
      bool weak = false;
      bool owed = false;
      bool alive = true;
   };
   /// What the listener heard last of an id.
   struct Heard {
      bool in = false;
      bool atPlaceToCome = false;
   };

   unsigned below(unsigned limit) { return static_cast<unsigned>(random_() % limit); }
   TirvoAccelId anyId() { return TirvoAccelId(static_cast<unsigned char>(below(idCount))); }
   /// Where an id stands in the walk: a number is its own hash.
   static std::uint32_t placeOf(unsigned char id) { return Vek::bitReverse(id); }

   void heard(TirvoAccelId accelId) {
      unsigned char const id = accelId.value();
      Heard& heard = heard_[id];
      bool const in = bool(engine_->accel(accelId));
      EXPECT_NE(in, heard.in) << "accel " << +id;
      heard.in = in;
      if (in)
         heard.atPlaceToCome = walking_ && (!walkAt_ || placeOf(id) > placeOf(*walkAt_));
      if (!in && walking_ && acting_ == 0) { // the walk's own removal
         EXPECT_TRUE(!walkAt_ || placeOf(id) > placeOf(*walkAt_)) << "accel " << +id;
         walkAt_ = id;
      }
      act();
   }
   void dies(Accelerator const* accelerator) {
      for (Watched& watched : watched_)
         if (watched.alive && watched.notifier == accelerator)
            watched = {nullptr, watched.weak, true, true};
   }
   void told(Watcher& watcher) {
      Watched& watched = watched_[watcher.index];
      EXPECT_TRUE(watched.owed) << "watcher " << watcher.index << " told again, or wrongly";
      EXPECT_EQ(watcher.rawNotifier(), nullptr) << "watcher " << watcher.index;
      watched.owed = false;
      Ptr<Watcher> const alive = &watcher; // it may be destroyed among the actions
      act();
   }

   void act() {
      for (unsigned n = below(4); n > 0 && budget_ > 0; --n, --budget_) {
         ++acting_;
         actOnce();
         --acting_;
      }
   }
   /// Any watcher, or often one that is yet to be told.
   std::size_t pickWatcher() {
      std::vector<std::size_t> owed;
      for (std::size_t n = 0; n < watched_.size(); ++n)
         if (watched_[n].owed && watched_[n].alive)
            owed.push_back(n);
      if (!owed.empty() && below(2) == 0)
         return owed[below(static_cast<unsigned>(owed.size()))];
      return below(static_cast<unsigned>(watchers_.size())); // there are some by now
   }
   void actOnce() {
      std::size_t const index = pickWatcher();
      Ptr<Watcher> const watcher = watchers_[index];
      Watched& watched = watched_[index];
      switch (below(6)) {
      case 0:
         return insert();
      case 1:
         if (engine_)
            engine_->accelDel(anyId());
         return;
      case 2:
         if (!watcher)
            return;
         watched.weak = !watched.weak; // before the call: the death that it may set off can act on it too
         watcher->isWeakReferenceIs(watched.weak);
         if (below(2) == 0) {
            watched.weak = !watched.weak;
            watcher->isWeakReferenceIs(watched.weak);
         }
         return;
      case 3:
         if (watcher)
            pointAt(*watcher, pickAccelerator());
         return;
      case 4:
         watchers_[index] = nullptr;
         return;
      default:
         return makeWatcher();
      }
   }
   void insert() {
      TirvoAccelId const id = anyId();
      if (!engine_ || engine_->accel(id))
         return;
      Ptr<Accelerator> accelerator; // let go of last: if an observer has removed it, the tracker dies with it
      auto const tracker = make<Tracker>(*this);
      accelerator = engine_->accelIs(id, 0, tracker);
      tracker->accelerator = accelerator.ptr();
   }
   Accelerator* pickAccelerator() {
      if (!engine_ || engine_->accelMap().empty() || below(5) == 0)
         return nullptr;
      auto at = engine_->accelMap().begin();
      for (unsigned n = below(engine_->accelMap().size()); n > 0; --n)
         ++at;
      return at.ptr();
   }
   void pointAt(Watcher& watcher, Accelerator const* accelerator) {
      Watched& watched = watched_[watcher.index];
      if (accelerator) // null, though, leaves one that is yet to be told as it is
         watched.owed = false;
      watched.notifier = accelerator;
      watcher.notifierIs(accelerator);
   }
   void makeWatcher() {
      auto const watcher = make<Watcher>(*this, watchers_.size());
      watched_.push_back({});
      watchers_.push_back(watcher);
      watcher->isRegisteredNotifieeIs(below(2) == 0);
      watched_.back().weak = below(4) != 0;
      watcher->isWeakReferenceIs(watched_.back().weak);
      pointAt(*watcher, pickAccelerator());
   }

   std::mt19937 random_;
   unsigned budget_ = 0;
   unsigned acting_ = 0;
   Engine* engine_ = nullptr; // null once it has died
   bool walking_ = false;
   std::optional<unsigned char> walkAt_;
   Heard heard_[idCount];
   std::deque<Ptr<Watcher>> watchers_; // null where one has been let go of
   std::deque<Watched> watched_;
};

TEST(HostileWorld, EveryMemberInsertedAtAPlaceToComeIsRemovedAndEveryWeakObserverToldOnce) {
   for (unsigned seed = 1; seed <= 500; ++seed) {
      for (bool const byDeath : {false, true}) {
         SCOPED_TRACE(testing::Message() << "seed " << seed << (byDeath ? ", by death" : ", by accelDelAll"));
         HostileWorld(seed).run(byDeath);
         if (testing::Test::HasFailure())
            return;
      }
   }
}

} // namespace
} // namespace Hardware::Mdio
