// Counted objects: how long they live, and what their observers are left with when they die.
#include <tests/support/Observe.h>
#include <tests/support/Raises.h>
#include <vek/core/ScopeExit.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Test::observe;
using Test::observeWeakly;
using Vek::make;
using Vek::Ptr;

struct Thing : Vek::Entity {
   struct NotifieeConst;
   using Entity::firstAgent;

   explicit Thing(int& deaths) : Entity("a thing whose name is long enough to be shared"), deaths(deaths) {}
   ~Thing() override {
      ++deaths;
      inDestructor();
   }

   int& deaths;
   std::function<void()> inDestructor = [] {};
};

struct Thing::NotifieeConst : Vek::NotifieeOf<Thing> {
   NotifieeConst() {}
   void onZeroReferences() override { atZeroReferences(); }
   void onNotifierDeath() override { atDeath(); }
   void onNotificationException(Vek::AttributeId) override { throw; }

   std::function<void()> atZeroReferences = [] {};
   std::function<void()> atDeath = [] {};
};
using Observer = Thing::NotifieeConst;

/// An observer of any object. It takes a pointer to anything for its notifier.
struct Watcher : Vek::PtrInterface::NotifieeConst {
   void onNotifierDeath() override { atDeath(); }
   std::function<void()> atDeath = [] {};
};

/// One that stands for its notifier elsewhere, as a state adapter does.
struct Agent : Watcher {
   using Watcher::isAgentIs;
};

class Lifetime : public testing::Test {
 protected:
   int deaths = 0;
   Ptr<Thing> thing = make<Thing>(deaths);
};
using LifetimeDeathTest = Lifetime;

TEST_F(Lifetime, EndsWithTheLastReference) {
   EXPECT_EQ(thing->referenceWord(), 1u);
   Ptr<Vek::Entity const> copy = thing;
   Ptr<Thing> fromRaw = thing.ptr();
   Ptr<Vek::Entity> moved = std::move(thing);
   EXPECT_EQ(thing, nullptr);
   EXPECT_EQ(moved->references(), 3u);

   moved->vekMarkedForDeletionIs(true); // neither of these bits is a reference
   moved->hasNotificationActiveIs(true);
   copy = moved = nullptr;
   EXPECT_EQ(deaths, 0);
   fromRaw = nullptr;
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, ValidPtrRefusesNull) {
   EXPECT_EQ(Vek::ValidPtr<Thing>(thing).ptr(), thing.ptr());
   EXPECT_RAISES(Vek::ValidPtr<Thing>(Ptr<Thing>()), Vek::RangeException, "null ValidPtr");
}

TEST_F(Lifetime, ANondestructingObjectOutlivesItsReferencesWhateverItsOtherBits) {
   Thing* const raw = thing.ptr();
   raw->isNondestructingIs(true);
   raw->vekMarkedForDeletionIs(true);
   raw->hasNotificationActiveIs(true);
   thing = nullptr;
   ASSERT_EQ(deaths, 0);
   EXPECT_TRUE(raw->isNondestructing());

   raw->isNondestructingIs(false);
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, AReferenceTakenToADyingObjectDoesNotDeleteItAgain) {
   auto const observer = observeWeakly<Observer>(thing);
   int borrowed = 0;
   observer->atZeroReferences = thing->inDestructor = [&] { borrowed += observer->notifier()->isDying(); };
   thing = nullptr;
   EXPECT_EQ(borrowed, 2);
   EXPECT_EQ(deaths, 1);
}

TEST_F(LifetimeDeathTest, KeepingAReferenceToADyingObjectStopsTheProcess) {
   auto const observer = observeWeakly<Observer>(thing);
   Ptr<Thing const> kept;
   auto const keepDuring = [&](std::function<void()>& moment) {
      moment = [&] { kept = observer->notifier(); };
      thing = nullptr;
   };
   EXPECT_DEATH(keepDuring(observer->atZeroReferences), "assertion failed");
   EXPECT_DEATH(keepDuring(thing->inDestructor), "assertion failed");
}

TEST_F(Lifetime, AnObserverThatFailsCannotStopADeath) {
   auto const observer = observeWeakly<Observer>(thing);
   observer->atZeroReferences = [] { throw std::runtime_error("too late"); };
   thing = nullptr;
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, AnObserverHoldsItsNotifierExactlyWhileItIsNotWeak) {
   auto const observer = observe<Observer>(thing);
   EXPECT_EQ(thing->references(), 2u);
   observer->isWeakReferenceIs(true);
   EXPECT_EQ(thing->references(), 1u);
   observer->isWeakReferenceIs(false);
   thing = nullptr;
   EXPECT_EQ(deaths, 0);

   observer->isWeakReferenceIs(true);
   EXPECT_EQ(deaths, 1);
   EXPECT_EQ(observer->notifier(), nullptr);
}

TEST_F(Lifetime, AWeakObserverOutlivesItsNotifierWhetherLinkedOrNot) {
   auto const other = make<Thing>(deaths);
   auto const linked = observeWeakly<Observer>(thing);
   auto diesFirst = observeWeakly<Observer>(thing);
   auto const movesAway = observeWeakly<Observer>(thing);
   auto const unlinked = observeWeakly<Observer>(thing);
   unlinked->isRegisteredNotifieeIs(false);
   movesAway->notifierIs(other);
   diesFirst = nullptr;

   thing = nullptr;
   ASSERT_EQ(deaths, 1);
   EXPECT_EQ(movesAway->notifier(), other);
   for (auto const& observer : {linked, unlinked}) {
      EXPECT_EQ(observer->notifier(), nullptr);
      EXPECT_EQ(observer->name(), "");
      observer->isRegisteredNotifieeIs(false);
      observer->isRegisteredNotifieeIs(true);
      observer->notifierIs(other);
   }
   EXPECT_EQ(other->notifieeList().count(), 3u);
   EXPECT_EQ(other->references(), 1u);
}

TEST_F(Lifetime, TellsEachWeakObserverOfTheDeathOnceItIsLeftWithoutItsNotifier) {
   std::vector<std::string> told;
   auto releasedMeanwhile = observeWeakly<Observer>(thing);
   auto const linked = observeWeakly<Observer>(thing);
   auto const unlinked = observeWeakly<Observer>(thing);
   unlinked->isRegisteredNotifieeIs(false);
   for (auto const& [observer, name] : {std::pair{releasedMeanwhile, "released"}, {linked, "linked"}})
      observer->atDeath = [&, observer = observer.ptr(), name = name] {
         told.push_back(name + std::string(observer->notifier() ? " with its notifier" : ""));
      };
   unlinked->atDeath = [&] {
      told.push_back("unlinked");
      releasedMeanwhile = nullptr; // the neighbour
      throw std::runtime_error("too late");
   };
   thing = nullptr;
   EXPECT_EQ(told, (std::vector<std::string>{"unlinked", "linked"}));
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, TellsAWeakObserverOnceThoughAnotherTurnsItsWeakFlagOffAndOnDuringTheDeath) {
   auto const other = make<Thing>(deaths);
   std::vector<Ptr<Observer>> observers;
   std::vector<int> told;
   for (int n = 0; n < 3; ++n) {
      observers.push_back(observeWeakly<Observer>(thing));
      told.push_back(0);
   }
   observers[1]->isRegisteredNotifieeIs(false);
   for (std::size_t n = 0; n < observers.size(); ++n)
      observers[n]->atDeath = [&, n] {
         ++told[n];
         for (auto const& each : observers) {
            each->isWeakReferenceIs(false);
            each->isWeakReferenceIs(each != observers[0]); // that one is left strong, with nothing to hold
         }
      };
   thing = nullptr;
   EXPECT_EQ(told, (std::vector<int>{1, 1, 1}));
   for (auto const& observer : observers)
      EXPECT_EQ(observer->notifier(), nullptr);
   observers[0]->notifierIs(other);
   EXPECT_EQ(other->references(), 2u);
}

TEST_F(Lifetime, TellsOnlyTheWeakObserversThatItHadWhenTheDeathBegan) {
   Vek::PtrInterface const* const dying = thing.ptr();
   auto const watcher = make<Watcher>();
   watcher->isWeakReferenceIs(true);
   watcher->notifierIs(thing);
   int told = 0;
   watcher->atDeath = [&] {
      if (++told < 3)
         watcher->notifierIs(dying); // a pointer that it kept
   };
   thing = nullptr;
   EXPECT_EQ(told, 1);
   EXPECT_EQ(watcher->rawNotifier(), nullptr);
}

TEST_F(Lifetime, FindsItsAgentsWeakOrStrongWithoutPassingItsOtherWeakObserversAndTellsEachOfItsDeathOnce) {
   std::map<Vek::PtrInterface::NotifieeConst const*, std::string> names;
   std::vector<std::string> told;
   auto const watch = [&](std::string const& name, bool agent, bool weak) {
      auto const observer = make<Agent>();
      observer->isAgentIs(agent);
      observer->isWeakReferenceIs(weak);
      observer->notifierIs(thing);
      observer->atDeath = [&, name] { told.push_back(name); };
      names[observer.ptr()] = name;
      return observer;
   };
   auto const agents = [&] {
      std::set<std::string> found;
      for (auto const* agent = thing->firstAgent(); agent; agent = agent->nextAgent())
         found.insert(names.at(agent));
      return found;
   };
   using Names = std::set<std::string>;

   auto const early = watch("early", false, true);
   auto const weakAgent = watch("weak agent", true, true);
   auto const late = watch("late", false, true);
   auto const strongAgent = watch("strong agent", true, false);
   EXPECT_EQ(agents(), (Names{"weak agent", "strong agent"}));
   EXPECT_EQ(thing->references(), 2u) << "a strong agent holds its notifier";
   weakAgent->isWeakReferenceIs(false);
   strongAgent->isWeakReferenceIs(true);
   EXPECT_EQ(agents(), (Names{"weak agent", "strong agent"})) << "whatever their weak flags";
   auto const later = watch("later", false, true);
   weakAgent->isAgentIs(false);
   EXPECT_EQ(agents(), Names{"strong agent"});
   weakAgent->isWeakReferenceIs(true);
   weakAgent->isAgentIs(true);
   strongAgent->isAgentIs(false);
   EXPECT_EQ(agents(), Names{"weak agent"}) << "a weak one that stops is still a weak observer";
   EXPECT_EQ(thing->references(), 1u);

   // One that stops being an agent while the death is under way is still told, once.
   early->atDeath = [&] {
      told.push_back("early");
      weakAgent->isAgentIs(false);
   };
   thing = nullptr;
   EXPECT_EQ(std::multiset<std::string>(told.begin(), told.end()),
             (std::multiset<std::string>{"early", "weak agent", "late", "strong agent", "later"}));
   for (auto const& observer : {early, weakAgent, late, strongAgent, later})
      EXPECT_EQ(observer->rawNotifier(), nullptr);
}

TEST(NotificationPass, TellsWhetherWhatCallsIsOfANumberOrLaterOnEitherKindOfThread) {
   for (bool const shared : {false, true}) {
      SCOPED_TRACE(shared ? "thread-safe pointers" : "one thread");
      Vek::VFPtrInterface::enableThreadSafePointers = shared;
      Vek::ScopeExit const restore([] { Vek::VFPtrInterface::enableThreadSafePointers = false; });
      std::uint64_t const first = Vek::NotificationPass::next();
      EXPECT_TRUE(Vek::NotificationPass::beganSince(first)) << "no pass: a host's own call";
      {
         Vek::NotificationPass const older;
         std::uint64_t const later = Vek::NotificationPass::next();
         EXPECT_FALSE(Vek::NotificationPass::beganSince(later));
         {
            Vek::NotificationPass const nested;
            EXPECT_TRUE(Vek::NotificationPass::beganSince(later));
            if (shared) // another thread has passes of its own, and none under way
               std::jthread(
                     [] { EXPECT_TRUE(Vek::NotificationPass::beganSince(Vek::NotificationPass::next())); });
         }
         EXPECT_FALSE(Vek::NotificationPass::beganSince(later)) << "back in the older pass";
         EXPECT_TRUE(Vek::NotificationPass::beganSince(first));
      }
      EXPECT_TRUE(Vek::NotificationPass::beganSince(Vek::NotificationPass::next()));
   }
}

TEST_F(Lifetime, CountsAreExactAcrossThreadsWithThreadSafePointers) {
   Vek::VFPtrInterface::enableThreadSafePointers = true;
   Vek::ScopeExit const restore([] { Vek::VFPtrInterface::enableThreadSafePointers = false; });
   constexpr unsigned threadCount = 4, copiesEach = 50'000;
   struct Copies {
      std::vector<Ptr<Thing>> pointers;
      std::vector<Vek::Name> names;
   } copies[threadCount];
   auto const inParallel = [&](auto work) {
      std::vector<std::jthread> threads;
      for (Copies& own : copies)
         threads.emplace_back(work, std::ref(own));
   };

   inParallel([&](Copies& own) {
      for (unsigned n = 0; n < copiesEach; ++n) {
         own.pointers.push_back(thing);
         own.names.push_back(thing->name());
         thing->hasNotificationActiveIs(n % 2); // the library changes the same word
      }
   });
   EXPECT_EQ(thing->references(), 1 + threadCount * copiesEach);

   thing = nullptr;
   inParallel([](Copies& own) { own = {}; });
   EXPECT_EQ(deaths, 1);
}

} // namespace
