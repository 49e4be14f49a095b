// Observers: how each class links and unlinks, and how a notification pass copes with hostile ones.
#include <tests/model/Recorder.h>
#include <tests/support/Raises.h>

#include <stdexcept>

namespace Hardware::Mdio {
namespace {

using Test::observe;
using Vek::make;
using Vek::Ptr;

// Each typed test below runs once for every type in EntityTypes, so it may use only what all
// entities have in common.
template <class X>
class ObserverClass : public testing::Test {
 protected:
   /// Whether the observer hears a pass over the entity's list; it must never hear one twice.
   bool hears(Ptr<X> const& notifier) {
      // This call notifies on every use, which makes it a way to start a pass on any entity type
      // without changing anything else.
      notifier->zeroReferencesIs(false);
      // Each linked observer writes one line, so a second call to one of them, or a skipped one,
      // makes the two counts differ.
      EXPECT_EQ(log.lines.size(), notifier->notifieeList().count());
      return log.take() == Lines{"zeroReferences"};
   }

   Log log;
   Ptr<X> entity = makeSample<X>();
   Ptr<Recorder<X>> observer = make<Recorder<X>>(log);
};

using EntityTypes = testing::Types<Master, Device, AccelBlock, Bus, Mux, TopologyNode, Topology,
                                   MdioBusSpeedBits, Accelerator, Engine>;
// The empty last argument stands for the macro's optional name generator; without it some
// compilers warn about missing variadic arguments.
TYPED_TEST_SUITE(ObserverClass, EntityTypes, );

TYPED_TEST(ObserverClass, IsLinkedExactlyWhileRegisteredWithANotifier) {
   auto const& entity = this->entity;
   auto& observer = this->observer;
   EXPECT_EQ(observer->referenceWord(), 0x20000001u);
   EXPECT_EQ(observer->vek_bitSet(), 0x4000000u);

   // Naming a notifier isn't enough to hear it. The observer is linked only when it is registered
   // as well, in either order.
   observer->notifierIs(entity);
   EXPECT_EQ(observer->notifier(), entity);
   EXPECT_EQ(observer->name(), entity->name());
   EXPECT_FALSE(this->hears(entity));
   observer->isRegisteredNotifieeIs(true);
   observer->isRegisteredNotifieeIs(true);
   observer->notifierIs(entity);
   EXPECT_TRUE(this->hears(entity));
   // Registering twice and setting the same notifier again changed the list only once.
   EXPECT_EQ(entity->notifieeList().version(), 1u);

   // A notifier of the wrong type counts as null, which unlinks the observer but leaves its wish
   // to be registered in place.
   observer->notifierIs(make<Fru::Ham>("of another type"));
   EXPECT_EQ(observer->notifier(), nullptr);
   EXPECT_FALSE(this->hears(entity));
   observer->notifierIs(entity); // it is still registered
   EXPECT_TRUE(this->hears(entity));

   auto const other = makeSample<TypeParam>();
   observer->notifierIs(other);
   EXPECT_FALSE(this->hears(entity));
   // An observer that has moved on leaves no reference behind, and the fixture's is the only one.
   EXPECT_EQ(entity->references(), 1u);
   EXPECT_TRUE(this->hears(other));
   // Releasing the observer must unlink it, or the next pass would call a freed object.
   observer = nullptr;
   EXPECT_FALSE(this->hears(other));
   EXPECT_EQ(other->references(), 1u);
}

TYPED_TEST(ObserverClass, HearsTheEndOfANondestructingEntityBeforeItIsFreed) {
   auto const observer = record(this->entity, this->log);
   // The test needs a plain pointer because it gives up its only Ptr below. The entity survives
   // that because isNondestructing is set.
   TypeParam* const entity = this->entity.ptr();
   // Of these four calls only the second changes isNondestructing, so a single line is expected.
   entity->isNondestructingIs(false);
   entity->isNondestructingIs(true);
   entity->vekMarkedForDeletionIs(true);
   entity->isNondestructingIs(true);
   this->entity = nullptr;
   EXPECT_EQ(this->log.take(), Lines{"isNondestructing"});

   // Clearing the flag lets the entity die, so the plain pointer mustn't be used after this line.
   entity->isNondestructingIs(false);
   EXPECT_EQ(this->log.take(), (Lines{"isNondestructing", "zeroReferences"}));
   EXPECT_EQ(observer->notifier(), nullptr);
}

TEST(MasterObserver, AcceptsAMuxButHearsOnlyWhatAMasterHas) {
   Log log;
   auto const mux = makeSample<Mux>();
   // The observer of Master is linked first, but the line for upstreamBus has no counterpart from
   // it, since Master has no such callback.
   auto const ofMaster = observe<Recorder<Master>>(mux, log, "master: ");
   auto const ofMux = observe<Recorder<Mux>>(mux, log, "mux: ");
   mux->upstreamBusNotify(MuxBusId(1));
   mux->zeroReferencesIs(true);
   EXPECT_EQ(log.take(), (Lines{"mux: upstreamBus 1", "master: zeroReferences", "mux: zeroReferences"}));
}

/// Three observers of one engine: a, b and c, registered in that order.
class Pass : public testing::Test {
 protected:
   Ptr<Recorder<Engine>> add(std::string const& tag) { return record(engine, log, tag + ": "); }

   Lines heardOfAChange() {
      // The value is inverted so that each call is a real change; setting an equal value would
      // start no pass.
      engine->readyIs(!engine->ready());
      return log.take();
   }

   Log log;
   // The engine must be declared before the observers, whose initializers use it.
   Ptr<Engine> engine = engineFactory("engine");
   Ptr<Recorder<Engine>> a = add("a"), b = add("b"), c = add("c");
};

/// Answers as a state adapter's observer does.
struct AdapterObserver : Recorder<Engine> {
   struct Adapter : Vek::PtrInterface::NotifieeConst {
      bool isStreamAdapter() const override { return true; }
   };

   using Recorder::Recorder;
   // Null is a possible answer, and an observer that gives it is treated as an ordinary one.
   Vek::PtrInterface::NotifieeConst* vekRawReactor() const override { return adapter.ptr(); }

   Ptr<Adapter> adapter = make<Adapter>();
};

TEST_F(Pass, CallsStateAdaptersNewestFirstAndThenTheOthersAsTheyRegistered) {
   auto const older = observe<AdapterObserver>(engine, log, "older: ");
   auto const newer = observe<AdapterObserver>(engine, log, "newer: ");
   auto const withoutReactor = make<AdapterObserver>(log, "without: ");
   // The adapter is removed before the observer is registered, which is why this one is linked by
   // hand.
   withoutReactor->adapter = nullptr;
   withoutReactor->notifierIs(engine);
   withoutReactor->isRegisteredNotifieeIs(true);
   EXPECT_EQ(heardOfAChange(),
             (Lines{"newer: ready", "older: ready", "a: ready", "b: ready", "c: ready", "without: ready"}));
}

TEST_F(Pass, AnObserverThatRegistersAgainGoesToTheTail) {
   // The list goes from a, b, c to a, b, c, then to a, c, b and finally to c, b, a.
   for (auto const& observer : {c, b, a}) { // from the tail, the middle and the head
      observer->isRegisteredNotifieeIs(false);
      observer->isRegisteredNotifieeIs(true);
   }
   EXPECT_EQ(heardOfAChange(), (Lines{"c: ready", "b: ready", "a: ready"}));
}

TEST_F(Pass, SwitchingNotificationBackOnRestoresOnlyARegistrationThatWasThere) {
   // b is unregistered before its notification is switched off, so switching that on again mustn't
   // link it.
   b->isRegisteredNotifieeIs(false);
   a->hasNotificationActiveIs(false);
   b->hasNotificationActiveIs(false);
   EXPECT_EQ(heardOfAChange(), Lines{"c: ready"});
   a->hasNotificationActiveIs(true);
   b->hasNotificationActiveIs(true);
   // a comes back at the tail, behind c, and not at its old place.
   EXPECT_EQ(heardOfAChange(), (Lines{"c: ready", "a: ready"}));
}

TEST_F(Pass, AnObserverMarkedForDeletionLeavesTheListWhenItDies) {
   b->vekMarkedForDeletionIs(true);
   // This was the only reference to b. The mark mustn't keep b in the list once it is gone.
   b = nullptr;
   EXPECT_EQ(heardOfAChange(), (Lines{"a: ready", "c: ready"}));
}

TEST_F(Pass, GoesOnAfterAnObserverRaisesAnything) {
   // An int is thrown, not a std::exception, so the pass has to catch everything. The line is
   // written before the throw, so it comes first in the log.
   a->then = [] { throw 42; };
   EXPECT_EQ(heardOfAChange(), (Lines{"a: ready", "a: exception 0x104", "b: ready", "c: ready"}));
   engine->isNondestructingIs(true);
   // The handler is told the id of the attribute being notified: 0x104 is ready, 0x6
   // isNondestructing and, below, 0x5 zeroReferences.
   EXPECT_EQ(log.take().at(1), "a: exception 0x6");
   // The flag has to be cleared, or releasing the engine below wouldn't end it and zeroReferences
   // would not be notified.
   engine->isNondestructingIs(false);
   log.take();
   engine = nullptr;
   EXPECT_EQ(log.take().at(1), "a: exception 0x5");
}

TEST_F(Pass, EndsWhenTheExceptionHandlerRaisesAndTheChangeStays) {
   b->then = [] { throw std::runtime_error("hostile"); };
   b->passesExceptionsOn = true;
   EXPECT_RAISES(engine->readyIs(true), std::runtime_error, "hostile");
   EXPECT_EQ(log.take(), (Lines{"a: ready", "b: ready", "b: exception 0x104"}));
   // The value is stored before the observers are called, and an exception doesn't take it back.
   EXPECT_TRUE(engine->ready());
   // Whatever references the pass held are gone again, even for c, which was never reached.
   EXPECT_EQ(b->references(), 1u);
   EXPECT_EQ(c->references(), 1u);
}

TEST_F(Pass, StillCallsAnObserverUnlinkedMeanwhileButNotOneLinkedMeanwhile) {
   // Declared outside the callback so that the new observer outlives it and can hear the second
   // pass.
   Ptr<Recorder<Engine>> d;
   a->then = [&] {
      a->isRegisteredNotifieeIs(false);
      b->isRegisteredNotifieeIs(false);
      d = add("d");
   };
   // Who is called is settled when the pass begins: b is still called although unlinked, and d has
   // to wait for the next pass.
   EXPECT_EQ(heardOfAChange(), (Lines{"a: ready", "b: ready", "c: ready"}));
   EXPECT_EQ(heardOfAChange(), (Lines{"c: ready", "d: ready"}));
}

TEST_F(Pass, SkipsAnObserverThatEverybodyHasReleased) {
   // This releases the very observer whose function is running, so the pass has to keep it alive
   // until the callback returns. b, not yet called, is really gone.
   a->then = [&] { a = b = nullptr; };
   EXPECT_EQ(heardOfAChange(), (Lines{"a: ready", "c: ready"}));
   EXPECT_EQ(engine->notifieeList().count(), 1u);
}

TEST_F(Pass, AChangeFromACallbackRunsAPassOfItsOwn) {
   // b hears agentId as well and sets it to 7 again, but that is no change, so the recursion ends
   // there.
   b->then = [&] { engine->agentIdIs(TirvoAgentId(7)); };
   // The inner pass runs to its end before the outer one goes on to c.
   EXPECT_EQ(heardOfAChange(),
             (Lines{"a: ready", "b: ready", "a: agentId", "b: agentId", "c: agentId", "c: ready"}));
}

TEST_F(Pass, OutlivesAnEntityThatACallbackReleases) {
   c = nullptr;
   // The engine ends in the middle of its own pass. The pass for zeroReferences runs inside, and b
   // still hears ready afterwards, so the outer pass mustn't depend on the entity.
   a->then = [&] { engine = nullptr; };
   EXPECT_EQ(heardOfAChange(), (Lines{"a: ready", "a: zeroReferences", "b: zeroReferences", "b: ready"}));
}

} // namespace
} // namespace Hardware::Mdio
