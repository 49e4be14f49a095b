// Hearing changes through wrappers, at once and deferred.
#include <tests/reflection/Sample.h>
#include <vek/generic/ActivityConfig.h>

namespace Test {
namespace {

class Listening : public Sample {
 protected:
   template <class X>
   Wrapper watch(Ptr<X> const& entity, bool isConst = false) {
      Wrapper const wrapper = wrap(entity, isConst);
      heard.listenTo(wrapper);
      return wrapper;
   }
};

TEST_F(Listening, EveryChangeIsHeardOnceWithItsKey) {
   std::vector const wrappers{watch(phy),      watch(bus),   watch(mux),         watch(node),
                              watch(topology), watch(accel), watch(engine, true)};
   phy->upstreamBusIs(bus);
   bus->deviceDel(PortAddr(3));
   bus->mdioIdIs(master, BusId(1));
   bus->connectionEndpointIs(1);
   mux->upstreamBusDel(MuxBusId(2));
   mux->isNondestructingIs(true);
   mux->isNondestructingIs(false);
   EXPECT_THAT(heard(), ElementsAre("upstreamBus", "device[PortAddr 3]", "mdioId[Master master]",
                                    "connectionEndpoint[U32 1]", "upstreamBus[MuxBusId 2]"));
   node->mdioIs("a");
   node->muxIs("b");
   node->accelBlockIs(TirvoAccelId(1), 0);
   node->deviceIs("c", PortAddr(1));
   topology->nodeIs(CellId(2));
   EXPECT_THAT(heard(), ElementsAre("mdio[Name 'a']", "mux[Name 'b']", "accelBlock[TirvoAccelId 1]",
                                    "device[Name 'c']", "node[CellId 2]"));
   accel->hamIs(ham);
   accel->busSpeedIs(Megahertz(1));
   accel->busSpeedBitsIs(Megahertz(5), 1);
   accel->readyIs(true);
   engine->accelDel(TirvoAccelId(5));
   engine->agentIdIs(TirvoAgentId(1));
   engine->readyIs(true);
   EXPECT_THAT(heard(), ElementsAre("ham", "busSpeed", "busSpeedBits[Megahertz 5]", "ready",
                                    "accel[const TirvoAccelId 5]", "agentId", "ready"));
}

TEST_F(Listening, AWholeCollectionsCallbackHasNoKey) {
   Wrapper const wrapper = watch(bus);
   static_cast<Bus::NotifieeConst*>(bus->notifieeList().head())->onMdioId();
   EXPECT_THAT(heard(), ElementsAre("mdioId"));
}

TEST_F(Listening, SwitchingOffLeavesTheObserverListAndSwitchingOnJoinsItsTail) {
   Wrapper const first = watch(mux, true), second = watch(mux);
   EXPECT_EQ(mux->notifieeList().count(), 2u);
   first->hasNotificationActiveIs(false);
   first->hasNotificationActiveIs(false);
   mux->upstreamBusNotify(MuxBusId(1));
   EXPECT_THAT(heard(), ElementsAre("upstreamBus[MuxBusId 1]"));
   first->hasNotificationActiveIs(true);
   EXPECT_EQ(mux->notifieeList().count(), 2u);
   mux->upstreamBusNotify(MuxBusId(1));
   EXPECT_THAT(heard(), ElementsAre("upstreamBus[MuxBusId 1]", "upstreamBus[const MuxBusId 1]"));
}

TEST_F(Listening, ACloneHearsThroughAnAdapterOfItsOwn) {
   Wrapper const original = watch(mux, true);
   Wrapper clone = original->clone();
   EXPECT_EQ(describe(clone), "const Mux t/node/mux");
   heard.listenTo(clone);
   EXPECT_EQ(mux->notifieeList().count(), 2u);
   mux->upstreamBusNotify(MuxBusId(4));
   EXPECT_THAT(heard(), ElementsAre("upstreamBus[const MuxBusId 4]", "upstreamBus[const MuxBusId 4]"));

   clone = nullptr;
   EXPECT_EQ(mux->notifieeList().count(), 1u);
   mux->upstreamBusNotify(MuxBusId(4));
   EXPECT_THAT(heard(), ElementsAre("upstreamBus[const MuxBusId 4]"));
}

TEST_F(Listening, AZombieHearsNothingAndComesBackSwitchedOff) {
   Wrapper const wrapper = watch(engine);
   wrapper->vekDoZombieReactors(true);
   EXPECT_TRUE(wrapper->vekMarkedForDeletion());
   engine->readyIs(true);
   EXPECT_THAT(heard(), IsEmpty());
   wrapper->vekDoZombieReactors(false);
   EXPECT_FALSE(wrapper->vekMarkedForDeletion());
   EXPECT_FALSE(wrapper->hasNotificationActive());
   EXPECT_EQ(engine->notifieeList().count(), 1u);
}

TEST_F(Listening, AWrapperFollowsItsNotifier) {
   Wrapper const wrapper = watch(Vek::make<Mux>("gone with the next line"));
   wrapper->notifierIs(mux);
   mux->upstreamBusNotify(MuxBusId(1));
   EXPECT_THAT(heard(), ElementsAre("upstreamBus[MuxBusId 1]"));
   wrapper->notifierIs(block); // a Master too, but no Mux
   EXPECT_EQ(describe(wrapper), "Mux null");
   EXPECT_EQ(mux->notifieeList().count() + block->notifieeList().count(), 0u);
}

TEST_F(Listening, WrapperAndEntityDieInEitherOrder) {
   watch(mux);
   EXPECT_EQ(mux->notifieeList().count(), 0u);

   Wrapper const wrapper = watch(Vek::make<Mux>("held"));
   EXPECT_EQ(describe(wrapper), "Mux held");
   wrapper->isWeakReferenceIs(true);
   EXPECT_EQ(describe(wrapper), "Mux null");
   EXPECT_FALSE(wrapper->hasNotificationActive());
}

TEST_F(Listening, AListenerMayThrowReplaceItselfOrReleaseWrappers) {
   Wrapper first = watch(engine), second = watch(engine);
   heard.then = [] { throw std::runtime_error("listener"); };
   engine->readyIs(true);
   EXPECT_THAT(heard(), ElementsAre("ready", "ready"));

   heard.then = [&] {
      first->listenerIs(nullptr);
      first = second = nullptr;
      engine = nullptr;
   };
   EXPECT_EQ(describe(ask(first, "accel", Op::del, wrap(TirvoAccelId(5)))), "Accelerator 5");
   EXPECT_THAT(heard(), ElementsAre("accel[TirvoAccelId 5]"));
}

TEST_F(Listening, AHostsOwnCallReachesAWrapperThatIsOnWhateverItsSwitchesBefore) {
   using Call = void (*)(Engine::NotifieeConst&);
   // A call for a whole collection is delivered at once, also to a wrapper with an activity.
   std::tuple<char const*, Call, char const*, bool> const calls[] = {
         {"onAccel()", [](Engine::NotifieeConst& observer) { observer.onAccel(); }, "accel", true},
         {"onAccel(k)", [](Engine::NotifieeConst& observer) { observer.onAccel(TirvoAccelId(5)); },
          "accel[TirvoAccelId 5]", false},
         {"onReady()", [](Engine::NotifieeConst& observer) { observer.onReady(); }, "ready", false},
   };
   for (bool const deferring : {false, true})
      for (bool const switched : {false, true})
         for (auto const& [name, call, expected, whole] : calls) {
            SCOPED_TRACE(std::string(name) + (deferring ? ", with an activity" : "") +
                         (switched ? ", switched" : ""));
            Wrapper const wrapper = watch(engine);
            auto const activity = Vek::make<Vek::ActivityConfig>();
            if (deferring)
               wrapper->activityIs(activity);
            if (switched) {
               wrapper->hasNotificationActiveIs(false);
               wrapper->hasNotificationActiveIs(true);
            }
            ASSERT_EQ(engine->notifieeList().count(), 1u);
            call(*static_cast<Engine::NotifieeConst*>(engine->notifieeList().head()));
            bool const atOnce = !deferring || whole;
            std::vector<std::string> const once{expected}, none;
            EXPECT_EQ(heard(), atOnce ? once : none) << "at once";
            activity->run();
            EXPECT_EQ(heard(), atOnce ? none : once) << "from the activity";
         }
}

TEST_F(Listening, AWrapperSwitchedOnDuringAPassHearsNothingOfItsChange) {
   Wrapper const first = watch(engine), again = watch(engine), back = watch(engine), later = watch(engine);
   auto const activity = Vek::make<Vek::ActivityConfig>();
   later->activityIs(activity);
   back->vekDoZombieReactors(true);
   back->vekDoZombieReactors(false); // off, but its observer is linked again
   // The pass still calls the observers that it copied, whatever the first listener does to their wrappers.
   heard.then = [&] {
      for (Wrapper const& wrapper : {again, later}) {
         wrapper->hasNotificationActiveIs(false);
         wrapper->hasNotificationActiveIs(true);
      }
      back->hasNotificationActiveIs(true);
   };
   engine->readyIs(true);
   activity->run();
   EXPECT_THAT(heard(), ElementsAre("ready"));
   engine->agentIdIs(TirvoAgentId(1));
   activity->run();
   EXPECT_THAT(heard(), ElementsAre("agentId", "agentId", "agentId", "agentId"));
}

TEST_F(Listening, InsideAPassAHostsCallReachesAWrapperMadeDuringItButNotOneSwitchedOffAndOnDuringIt) {
   Wrapper const first = watch(engine), switched = watch(engine);
   Wrapper made;
   heard.then = [&] {
      switched->hasNotificationActiveIs(false);
      switched->hasNotificationActiveIs(true);
      made = watch(engine);
      // Now behind the first: the one switched, and the one made.
      for (auto* observer = engine->notifieeList().head()->nextNotifiee(); observer;
           observer = observer->nextNotifiee())
         static_cast<Engine::NotifieeConst*>(observer)->onAgentId();
   };
   engine->readyIs(true);
   EXPECT_THAT(heard(), ElementsAre("ready", "agentId"))
         << "the one made hears the call; the pass calls it not";
   engine->readyIs(false);
   EXPECT_THAT(heard(), ElementsAre("ready", "ready", "ready"));
}

class Deferring : public Listening {
 protected:
   template <class X>
   Wrapper defer(Ptr<X> const& entity) {
      Wrapper const wrapper = watch(entity);
      wrapper->activityIs(activity);
      return wrapper;
   }
   std::vector<std::string> run() {
      activity->run();
      return heard();
   }
   /// Leaves one key pending in each of two collections.
   Wrapper deferTwoCollections() {
      Wrapper const wrapper = defer(node);
      node->deviceIs("d", PortAddr(1));
      node->mdioIs("b");
      return wrapper;
   }

   Ptr<Vek::ActivityConfig> activity = Vek::make<Vek::ActivityConfig>();
};

TEST_F(Deferring, OneChangeKeepsItsKeyAndMoreBecomeOneOfTheCollection) {
   Wrapper const wrapper = defer(bus);
   for (unsigned const changes : {1, 2, 255, 256, 257, 1}) {
      for (unsigned id = 0; id < changes; ++id)
         bus->connectionEndpointNotify(id);
      EXPECT_THAT(heard(), IsEmpty());
      EXPECT_THAT(run(), ElementsAre(changes == 1 ? "connectionEndpoint[U32 0]" : "connectionEndpoint"))
            << changes;
      EXPECT_THAT(run(), IsEmpty());
   }
}

TEST_F(Deferring, SeveralAttributesComeInTheirOrderAndWrappersInThatOfTheirFirstChange) {
   Wrapper const a = defer(accel), m = defer(mux), e = defer(engine);
   engine->readyIs(true);
   accel->readyIs(true);
   accel->busSpeedBitsIs(Megahertz(5), 1);
   mux->upstreamBusDel(MuxBusId(2));
   mux->isNondestructingIs(true);
   mux->isNondestructingIs(false);
   engine->readyIs(false);
   EXPECT_THAT(run(), ElementsAre("ready", "ham", "busSpeed", "busSpeedBits[Megahertz 5]", "ready",
                                  "upstreamBus[MuxBusId 2]"));
}

TEST_F(Deferring, PendingIdsThatNoChangeSets) {
   Wrapper const wrapper = defer(bus);
   wrapper->vekOnAttribute(GenericIf::Pending::everything, nullptr);
   bus->deviceNotify(PortAddr(1));
   EXPECT_THAT(run(), ElementsAre("device", "mdioId", "connectionEndpoint"));
   wrapper->vekOnAttribute(Vek::AttrId::name, nullptr);
   EXPECT_THAT(run(), IsEmpty());
}

TEST_F(Deferring, GivingUpTheActivityDeliversWhatWaitsEvenAKeyThatNobodyElseHolds) {
   Wrapper const wrapper = defer(bus);
   activity = nullptr;
   bus->mdioIdNotify(Vek::make<Master>("brief"));
   wrapper->activityIs(nullptr);
   EXPECT_THAT(heard(), ElementsAre("mdioId[Master brief]"));
   bus->deviceNotify(PortAddr(1));
   EXPECT_THAT(heard(), ElementsAre("device[PortAddr 1]"));
}

TEST_F(Deferring, AChangeMadeByTheListenerDoesNotHideOneThatWaits) {
   Wrapper const wrapper = deferTwoCollections();
   heard.then = [&] { node->deviceIs("later", PortAddr(2)); };
   EXPECT_THAT(run(), ElementsAre("mdio[Name 'b']", "device[Name 'later']", "device"));
}

TEST_F(Deferring, WhatAnExceptionCutsOffWaitsForTheNextRun) {
   Wrapper const wrapper = deferTwoCollections(), other = defer(engine);
   engine->readyIs(true);
   heard.then = [] { throw std::runtime_error("listener"); };
   EXPECT_THROW(activity->run(), std::runtime_error);
   EXPECT_THAT(heard(), ElementsAre("mdio[Name 'b']"));
   EXPECT_THAT(run(), ElementsAre("ready", "device[Name 'd']"));
}

TEST_F(Deferring, WhatAnExceptionCutsOffWhileTheActivityIsGivenUpComesWithTheNextChange) {
   Wrapper const wrapper = defer(engine);
   engine->agentIdIs(TirvoAgentId(1));
   engine->readyIs(true);
   heard.then = [] { throw std::runtime_error("listener"); };
   EXPECT_THROW(wrapper->activityIs(nullptr), std::runtime_error);
   EXPECT_THAT(heard(), ElementsAre("agentId"));
   // Several attributes were waiting, so each scalar is reported again, changed or not.
   engine->accelIs(TirvoAccelId(1), 0, nullptr);
   EXPECT_THAT(heard(), ElementsAre("accel[TirvoAccelId 1]", "agentId", "ready"));
   engine->readyIs(false);
   EXPECT_THAT(heard(), ElementsAre("ready"));

   // Cut short again, then once more inside a setter, which drops the exception: the rest waits the same way.
   wrapper->activityIs(activity);
   engine->agentIdIs(TirvoAgentId(2));
   engine->readyIs(true);
   heard.then = [] { throw std::runtime_error("listener"); };
   EXPECT_THROW(wrapper->activityIs(nullptr), std::runtime_error);
   EXPECT_THAT(heard(), ElementsAre("agentId"));
   heard.then = [] { throw std::runtime_error("listener"); };
   EXPECT_NO_THROW(engine->accelIs(TirvoAccelId(2), 0, nullptr));
   EXPECT_THAT(heard(), ElementsAre("accel[TirvoAccelId 2]"));
   engine->readyIs(false);
   EXPECT_THAT(heard(), ElementsAre("agentId", "ready"));
   engine->readyIs(true);
   EXPECT_THAT(heard(), ElementsAre("ready"));

   // A key that waited and another of its collection heard with the rest are one change of the whole.
   Wrapper const other = deferTwoCollections();
   heard.then = [] { throw std::runtime_error("listener"); };
   EXPECT_THROW(other->activityIs(nullptr), std::runtime_error);
   EXPECT_THAT(heard(), ElementsAre("mdio[Name 'b']"));
   node->deviceIs("e", PortAddr(2));
   EXPECT_THAT(heard(), ElementsAre("device"));
   node->deviceIs("f", PortAddr(3));
   EXPECT_THAT(heard(), ElementsAre("device[Name 'f']"));
}

TEST_F(Deferring, AWrapperThatIsSwitchedOffForgetsWhatWaits) {
   Wrapper const wrapper = defer(engine);
   engine->accelDel(TirvoAccelId(5));
   engine->readyIs(true);
   wrapper->hasNotificationActiveIs(false);
   EXPECT_THAT(run(), IsEmpty());
   wrapper->activityIs(nullptr);
   wrapper->hasNotificationActiveIs(true);
   EXPECT_THAT(heard(), IsEmpty());
   engine->accelIs(TirvoAccelId(1), 0, nullptr);
   EXPECT_THAT(heard(), ElementsAre("accel[TirvoAccelId 1]"));
   wrapper->activityIs(activity);
   engine->accelIs(TirvoAccelId(2), 0, nullptr);
   EXPECT_THAT(run(), ElementsAre("accel[TirvoAccelId 2]"));

   // Switched off by its own listener, halfway through.
   engine->accelDel(TirvoAccelId(1));
   engine->agentIdIs(TirvoAgentId(1));
   heard.then = [&] { wrapper->hasNotificationActiveIs(false); };
   EXPECT_THAT(run(), ElementsAre("accel[TirvoAccelId 1]"));
   wrapper->hasNotificationActiveIs(true);
   EXPECT_THAT(run(), IsEmpty());
   engine->accelDel(TirvoAccelId(2));
   EXPECT_THAT(run(), ElementsAre("accel[TirvoAccelId 2]"));
}

TEST_F(Deferring, AWrapperSwitchedOffAndOnDuringADeliveryHearsNothingMoreFromBefore) {
   Wrapper const wrapper = defer(engine);
   auto const offAndOn = [&] {
      wrapper->hasNotificationActiveIs(false);
      wrapper->hasNotificationActiveIs(true);
   };
   engine->agentIdIs(TirvoAgentId(1));
   engine->readyIs(true);
   heard.then = offAndOn;
   EXPECT_THAT(run(), ElementsAre("agentId"));
   ASSERT_TRUE(wrapper->hasNotificationActive());
   EXPECT_THAT(run(), IsEmpty());

   // A change made once it is on again is heard, at once since the delivery is under way.
   engine->accelDel(TirvoAccelId(5));
   engine->agentIdIs(TirvoAgentId(2));
   heard.then = [&] {
      offAndOn();
      engine->readyIs(false);
   };
   EXPECT_THAT(run(), ElementsAre("accel[TirvoAccelId 5]", "ready"));
   EXPECT_THAT(run(), IsEmpty());

   // Nor is anything of the delivery owed again when the listener throws as well.
   engine->agentIdIs(TirvoAgentId(3));
   engine->readyIs(true);
   heard.then = [&] {
      offAndOn();
      throw std::runtime_error("listener");
   };
   EXPECT_THROW(activity->run(), std::runtime_error);
   EXPECT_THAT(heard(), ElementsAre("agentId"));
   EXPECT_THAT(run(), IsEmpty());
   engine->readyIs(false);
   EXPECT_THAT(run(), ElementsAre("ready"));
}

TEST_F(Deferring, AWrapperBackFromBeingAZombieHearsNothingUntilSwitchedOn) {
   Wrapper const now = watch(engine), later = defer(engine);
   for (Wrapper const& wrapper : {now, later}) {
      wrapper->vekDoZombieReactors(true);
      wrapper->vekDoZombieReactors(false);
      ASSERT_FALSE(wrapper->hasNotificationActive());
   }
   engine->readyIs(true);
   now->hasNotificationActiveIs(false);
   engine->agentIdIs(TirvoAgentId(1));
   EXPECT_THAT(heard(), IsEmpty());
   for (Wrapper const& wrapper : {now, later})
      wrapper->hasNotificationActiveIs(true);
   EXPECT_THAT(run(), IsEmpty());
   engine->readyIs(false);
   EXPECT_THAT(heard(), ElementsAre("ready"));
   EXPECT_THAT(run(), ElementsAre("ready"));
}

TEST_F(Deferring, AWrapperThatDiesOrMovesLeavesTheQueue) {
   Wrapper first = defer(engine), second = defer(engine);
   Wrapper const moved = defer(engine);
   engine->readyIs(true);
   auto const other = Vek::make<Vek::ActivityConfig>();
   moved->activityIs(other);
   heard.then = [&] { first = second = nullptr; };
   EXPECT_THAT(run(), ElementsAre("ready"));
   other->run();
   EXPECT_THAT(heard(), ElementsAre("ready"));
}

} // namespace
} // namespace Test
