// Counted objects: how long they live, and what their observers are left with when they die.
#include <tests/support/Observe.h>
#include <tests/support/Raises.h>
#include <vek/core/ScopeExit.h>
#include <vek/log/Demuxer.h>
#include <vek/log/EntityAdapter.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using Test::observe;
using Test::observeWeakly;
using Vek::make;
using Vek::Ptr;
using Vek::NboAttrLog::Demuxer;

// Adds one to a counter outside itself when it is destroyed, so a test can still read of the death
// once the object is gone. The counter is held by reference and must outlive the object.
struct Thing : Vek::Entity {
   struct NotifieeConst;
   using Entity::firstAgent;

   // The name is of the length that is kept as a shared string, so copying it in
   // CountsAreExactAcrossThreadsWithThreadSafePointers puts a second shared count under test,
   // beside the object's own.
   explicit Thing(int& deaths) : Entity("a thing whose name is long enough to be shared"), deaths(deaths) {}
   ~Thing() override {
      ++deaths;
      // Runs in the destructor's body, while the members and the Entity base are still whole, and
      // after the death has been counted.
      inDestructor();
   }

   int& deaths;
   std::function<void()> inDestructor = [] {};
};

// Hands the library's callbacks on to functions that a test can swap in mid-test. Both start as
// empty lambdas, since calling an empty std::function would itself throw.
struct Thing::NotifieeConst : Vek::NotifieeOf<Thing> {
   NotifieeConst() {}
   void onZeroReferences() override { atZeroReferences(); }
   void onNotifierDeath() override { atDeath(); }
   // Rethrows the exception being handled, so nothing that a hook throws is swallowed here. With
   // no exception in flight, a bare throw would end the process.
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

/// A state adapter of any object, as small as one can be: only a state adapter stands for its notifier.
struct Agent : Vek::Entity::VekNboAttrLogSa {
   explicit Agent(Ptr<Demuxer> const& connection) : VekNboAttrLogSa(0, 1, connection->out(), nullptr) {}
   void doSerializeOrphan() override {}
   void vekDoZombieReactors(bool) override {}
   // The test's function runs before the base class does its own part, so it sees the adapter as
   // the death found it.
   void onNotifierDeath() override {
      atDeath();
      VekNboAttrLogSa::onNotifierDeath();
   }
   /// Stops it, as its entity's death does.
   void retire() { VekNboAttrLogSa::onZeroReferences(); }

   std::function<void()> atDeath = [] {};
};

// A host's class that tries to stand for an object as an agent, by either base that a state adapter has.
struct HostsAgent : Vek::PtrInterface::Agent {};
// std::is_constructible_v is false for an abstract class whatever its constructors are. The empty
// bodies keep these hooks from being what makes the class unconstructible in the check below.
struct HostsStreamAdapter : Vek::StreamAdapter {
   using StreamAdapter::StreamAdapter;
   void doSerializeOrphan() override {}
   void handleAttrDeserialization(Vek::AttributeId, DeserializationOptions, unsigned,
                                  Ptr<Vek::NboAttrLog::In> const&) override {}
   void handleAttrTransaction(Vek::AttributeId, AttrTransactionType, unsigned) override {}
   void vekDoZombieReactors(bool) override {}
   void doRemountSelf(Ptr<Vek::NboAttrLog::Out> const&) override {}
};

class Lifetime : public testing::Test {
 protected:
   // Declared before the object that refers to it: members are destroyed in reverse order, so the
   // counter is still there when a surviving Thing adds to it.
   int deaths = 0;
   Ptr<Thing> thing = make<Thing>(deaths);
};
using LifetimeDeathTest = Lifetime;

TEST_F(Lifetime, EndsWithTheLastReference) {
   // The whole word is compared, flag bits included: a new object has one reference and no flag
   // set.
   EXPECT_EQ(thing->referenceWord(), 1u);
   Ptr<Vek::Entity const> copy = thing;
   Ptr<Thing> fromRaw = thing.ptr();
   // Moving hands the reference over without counting, so the three are copy, fromRaw and moved.
   Ptr<Vek::Entity> moved = std::move(thing);
   EXPECT_EQ(thing, nullptr);
   EXPECT_EQ(moved->references(), 3u);

   moved->vekMarkedForDeletionIs(true); // neither of these bits is a reference
   moved->hasNotificationActiveIs(true);
   // Assigns from right to left and drops two of the three references. fromRaw still holds the
   // object, though two flag bits are set in the same word.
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
   // Drops the last reference, yet raw stays valid because the flag holds back the deletion.
   thing = nullptr;
   ASSERT_EQ(deaths, 0);
   EXPECT_TRUE(raw->isNondestructing());

   // With no reference left, clearing the flag is itself what deletes the object. raw dangles from
   // here on.
   raw->isNondestructingIs(false);
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, AReferenceTakenToADyingObjectDoesNotDeleteItAgain) {
   // The observer is weak, so the fixture's pointer is the only reference and dropping it starts
   // the death.
   auto const observer = observeWeakly<Observer>(thing);
   int borrowed = 0;
   // Both moments get the same function. The pointer that notifier() gives lasts only for the
   // expression, so the count rises from zero and falls back to it, which must not start a second
   // deletion. The sum is 2 if isDying() holds at both moments.
   observer->atZeroReferences = thing->inDestructor = [&] { borrowed += observer->notifier()->isDying(); };
   thing = nullptr;
   EXPECT_EQ(borrowed, 2);
   EXPECT_EQ(deaths, 1);
}

// EXPECT_DEATH runs its statement in a child process. The object and the hooks set inside the
// statement are therefore unchanged here, and the next check can kill the same object again.
TEST_F(LifetimeDeathTest, KeepingAReferenceToADyingObjectStopsTheProcess) {
   auto const observer = observeWeakly<Observer>(thing);
   Ptr<Thing const> kept;
   // Takes the hook by reference and arms it just before the last reference goes, so each check
   // keeps a pointer at one moment only.
   auto const keepDuring = [&](std::function<void()>& moment) {
      moment = [&] { kept = observer->notifier(); };
      thing = nullptr;
   };
   EXPECT_DEATH(keepDuring(observer->atZeroReferences), "assertion failed");
   EXPECT_DEATH(keepDuring(thing->inDestructor), "assertion failed");
   // Nor while its weak observers hear of the death: a strong observer given it from a pointer kept is a count.
   Vek::PtrInterface const* const dying = thing.ptr();
   auto const strong = make<Watcher>();
   observer->atDeath = [&] { strong->notifierIs(dying); };
   EXPECT_DEATH(thing = nullptr, "assertion failed");
}

TEST_F(Lifetime, AnObserverThatFailsCannotStopADeath) {
   auto const observer = observeWeakly<Observer>(thing);
   // onNotificationException rethrows this, so it is the library that has to contain it and finish
   // the deletion.
   observer->atZeroReferences = [] { throw std::runtime_error("too late"); };
   thing = nullptr;
   EXPECT_EQ(deaths, 1);
}

TEST_F(Lifetime, AnObserverHoldsItsNotifierExactlyWhileItIsNotWeak) {
   auto const observer = observe<Observer>(thing);
   EXPECT_EQ(thing->references(), 2u);
   // Turning weak gives up the observer's reference, 2 to 1, and turning back takes it again.
   // After that the observer alone keeps the object alive when the fixture lets go.
   observer->isWeakReferenceIs(true);
   EXPECT_EQ(thing->references(), 1u);
   observer->isWeakReferenceIs(false);
   thing = nullptr;
   EXPECT_EQ(deaths, 0);

   // Gives up the last reference, so the object dies inside this very call and the observer must
   // come out of it with a null notifier.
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
   // Takes the observer off the notifiee list, though it still points to the object. It has to be
   // cleared at the death all the same, or it would keep a dangling pointer.
   unlinked->isRegisteredNotifieeIs(false);
   movesAway->notifierIs(other);
   // An observer that dies before its notifier must leave no trace for the later death to stumble
   // over.
   diesFirst = nullptr;

   thing = nullptr;
   ASSERT_EQ(deaths, 1);
   EXPECT_EQ(movesAway->notifier(), other);
   for (auto const& observer : {linked, unlinked}) {
      EXPECT_EQ(observer->notifier(), nullptr);
      EXPECT_EQ(observer->name(), "");
      // With no notifier there is no list to leave or join, so both calls must do without one. The
      // flag ends on, and the next line links the observer to its new notifier.
      observer->isRegisteredNotifieeIs(false);
      observer->isRegisteredNotifieeIs(true);
      observer->notifierIs(other);
   }
   // The three are movesAway, linked and unlinked. They are weak, so the one reference is the
   // variable's own.
   EXPECT_EQ(other->notifieeList().count(), 3u);
   EXPECT_EQ(other->references(), 1u);
}

TEST_F(Lifetime, TellsEachWeakObserverOfTheDeathOnceItIsLeftWithoutItsNotifier) {
   std::vector<std::string> told;
   auto releasedMeanwhile = observeWeakly<Observer>(thing);
   auto const linked = observeWeakly<Observer>(thing);
   auto const unlinked = observeWeakly<Observer>(thing);
   unlinked->isRegisteredNotifieeIs(false);
   // Each hook knows its observer by raw pointer. A counted one would make the observer hold
   // itself through its own hook, and the release further down would not destroy it. An observer
   // told too early would add its name with the suffix, and the comparison would fail.
   for (auto const& [observer, name] : {std::pair{releasedMeanwhile, "released"}, {linked, "linked"}})
      observer->atDeath = [&, observer = observer.ptr(), name = name] {
         told.push_back(name + std::string(observer->notifier() ? " with its notifier" : ""));
      };
   // The newest observer is told first, so it can destroy one that is still waiting and then
   // throw. The one released must not be told, and the exception must not keep the news from the
   // last.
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
   // One of the three is off the notifiee list, so both kinds go through the same death.
   observers[1]->isRegisteredNotifieeIs(false);
   for (std::size_t n = 0; n < observers.size(); ++n)
      observers[n]->atDeath = [&, n] {
         ++told[n];
         for (auto const& each : observers) {
            // Turning the flag makes an observer leave the weak observers and join them again
            // while they are being told. A walk that lost its place would tell one twice or miss
            // one, and the counts would not be 1, 1, 1.
            each->isWeakReferenceIs(false);
            each->isWeakReferenceIs(each != observers[0]); // that one is left strong, with nothing to hold
         }
      };
   thing = nullptr;
   EXPECT_EQ(told, (std::vector<int>{1, 1, 1}));
   for (auto const& observer : observers)
      EXPECT_EQ(observer->notifier(), nullptr);
   // This observer was left strong without a notifier, so it takes its first reference now: one
   // for the variable and one for the observer.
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
      // The bound ends the test even if rejoining did lead to being told again: the count would
      // stop at 3 instead of going round for ever.
      if (++told < 3)
         watcher->notifierIs(dying); // a pointer that it kept
   };
   thing = nullptr;
   EXPECT_EQ(told, 1);
   // The observer did join again during the death, so it must be cleared once more, though without
   // a second call.
   EXPECT_EQ(watcher->rawNotifier(), nullptr);
}

TEST_F(Lifetime, FindsItsAgentsWeakOrStrongWithoutPassingItsOtherWeakObserversAndTellsEachOfItsDeathOnce) {
   std::vector<Ptr<Demuxer>> connections;
   std::map<Vek::PtrInterface::NotifieeConst const*, std::string> names;
   std::vector<std::string> told;
   // The weak flag is set before the notifier, so a weak observer never takes a reference, not
   // even for a moment. The names are kept by address because the walk over agents yields plain
   // observer pointers.
   auto const join = [&](auto observer, std::string const& name, bool weak) {
      observer->isWeakReferenceIs(weak);
      observer->notifierIs(thing);
      observer->atDeath = [&, name] { told.push_back(name); };
      names[observer.ptr()] = name;
      return observer;
   };
   auto const agent = [&](std::string const& name, bool weak) {
      // Each agent gets a connection of its own, since an object refuses a second adapter on the
      // same one.
      connections.push_back(Demuxer::source(name));
      return join(make<Agent>(connections.back()), name, weak);
   };
   auto const watcher = [&](std::string const& name) { return join(make<Watcher>(), name, true); };
   // Gathers a set, so only membership is checked here and not the order. A watcher met on the
   // walk would show up by its name, as watchers are in the map too.
   auto const agents = [&] {
      std::set<std::string> found;
      for (auto const* agent = thing->firstAgent(); agent; agent = agent->nextAgent())
         found.insert(names.at(agent));
      return found;
   };
   using Names = std::set<std::string>;

   auto const early = watcher("early");
   auto const weakAgent = agent("weak agent", true);
   auto const late = watcher("late");
   auto const strongAgent = agent("strong agent", false);
   EXPECT_EQ(agents(), (Names{"weak agent", "strong agent"}));
   EXPECT_EQ(thing->references(), 2u) << "a strong agent holds its notifier";
   // The two agents swap flags, so each passes from one kind of hold to the other while it stays
   // linked.
   weakAgent->isWeakReferenceIs(false);
   strongAgent->isWeakReferenceIs(true);
   EXPECT_EQ(agents(), (Names{"weak agent", "strong agent"})) << "whatever their weak flags";
   auto const later = watcher("later");
   auto const newest = agent("newest agent", true);
   EXPECT_EQ(agents(), (Names{"weak agent", "strong agent", "newest agent"}));
   weakAgent->isWeakReferenceIs(true);
   // Once stopped it is no longer found as an agent, but it joins the other weak observers as
   // their newest. That is why it is told before "later" at the end, though it was given its
   // notifier earlier.
   weakAgent->retire();
   EXPECT_EQ(agents(), (Names{"strong agent", "newest agent"}))
         << "a weak one that stops is still a weak observer";
   EXPECT_EQ(thing->references(), 1u);

   // One that stops while the death is under way, before it is told, is still told once.
   newest->atDeath = [&] {
      told.push_back("newest agent");
      strongAgent->retire();
   };
   thing = nullptr;
   EXPECT_EQ(told,
             (std::vector<std::string>{"newest agent", "strong agent", "weak agent", "later", "late", "early"}))
         << "the agents first, then the others, each the newest first";
   for (auto const& observer : std::initializer_list<Ptr<Vek::PtrInterface::NotifieeConst>>{
              early, weakAgent, late, strongAgent, later, newest})
      EXPECT_EQ(observer->rawNotifier(), nullptr);
}

TEST(Agent, IsAStateAdapterAndNothingElse) {
   // An entity's lookup takes each of its agents for an Entity::VekNboAttrLogSa.
   static_assert(!std::is_default_constructible_v<HostsAgent>);
   // The arguments are those of the base class's constructor, which the host's class inherits by
   // its using declaration. It must still not be constructible from them.
   static_assert(!std::is_constructible_v<HostsStreamAdapter, Vek::StreamAdapter::Vek_BitSet,
                                          Ptr<Vek::NboAttrLog::Out>, Vek::PtrInterface*>);
   static_assert(std::is_constructible_v<Agent, Ptr<Demuxer>>);

   int deaths = 0;
   auto const thing = make<Thing>(deaths);
   auto const connection = Demuxer::source("peer");
   auto const agent = make<Agent>(connection);
   auto const watcher = make<Watcher>();
   watcher->isWeakReferenceIs(true);
   // The watcher joins after the agent, and the lookup must neither return it nor reach it through
   // nextAgent().
   for (auto const& observer : std::initializer_list<Ptr<Vek::PtrInterface::NotifieeConst>>{agent, watcher})
      observer->notifierIs(thing);
   EXPECT_EQ(thing->firstAgent(), agent.ptr());
   EXPECT_EQ(thing->firstAgent()->nextAgent(), nullptr);
   EXPECT_EQ(thing->vekNboAttrLogSa(connection->out()), agent);

   // A second on the same connection is refused by every road, the framework's own operation too.
   auto const second = make<Agent>(connection);
   auto const refusal = thing->fullName() + " has an adapter on the connection to peer already";
   EXPECT_RAISES(second->notifierIs(thing), Vek::AttrLogEntityException, refusal);
   // The qualified call goes past any override in the adapter classes, straight to the base
   // class's operation, which must refuse just the same.
   EXPECT_RAISES(second->Vek::PtrInterface::NotifieeConst::notifierIs(thing), Vek::AttrLogEntityException,
                 refusal);
   EXPECT_EQ(second->rawNotifier(), nullptr);
   // That operation takes any object: one that is no entity, and one that is being taken apart.
   second->isWeakReferenceIs(true);
   auto const object = make<Watcher>();
   second->Vek::PtrInterface::NotifieeConst::notifierIs(object);
   EXPECT_EQ(second->rawNotifier(), object.ptr());
   auto victim = make<Thing>(deaths);
   auto const witness = make<Watcher>();
   witness->isWeakReferenceIs(true);
   witness->notifierIs(victim);
   Vek::PtrInterface const* const dying = victim.ptr();
   // Runs while the victim's weak observers are being told, so the adapter is given an object
   // whose destruction is already under way.
   witness->atDeath = [&] { second->Vek::PtrInterface::NotifieeConst::notifierIs(dying); };
   victim = nullptr;
   EXPECT_EQ(second->rawNotifier(), nullptr) << "joined the dying object's list, and was left without it";
   // Only its own death ends an agent's standing; a host's call of the hook does not.
   agent->zeroReferencesIs(true);
   EXPECT_EQ(thing->vekNboAttrLogSa(connection->out()), agent);
   EXPECT_EQ(thing->firstAgent()->nextAgent(), nullptr);
}

// A host's observer that calls itself a state adapter is not taken for one.
TEST_F(Lifetime, AHostsObserverPassesForNoAdapter) {
   struct Pretender : Observer {
      bool isStreamAdapter() const override { return true; }
   };
   // The observer says yes to isStreamAdapter() but is no VekNboAttrLogSa, so a lookup that
   // trusted the answer would return a pointer of the wrong type.
   auto const pretender = observe<Pretender>(thing);
   EXPECT_EQ(thing->vekNboAttrLogSaForMsgChannel(nullptr), nullptr);
}

// The list of weak observers against a model of it, through random joins and leaves by every road: a notifier
// given and taken, a weak flag turned, an agent stopped. Each that joins goes in front of its own kind.
TEST_F(Lifetime, KeepsItsAgentsAheadOfItsOtherWeakObserversThroughAnyOrderOfJoiningAndLeaving) {
   // The seeds are fixed and the standard defines what std::mt19937 yields, so a failing run can
   // be repeated from the seed in its trace.
   for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      auto const chance = [&](std::size_t n) { return random() % n; };
      auto victim = make<Thing>(deaths);
      std::vector<Ptr<Demuxer>> connections;

      // What the model knows of one observer. stands is true for an agent until it is stopped, and
      // never for a watcher. The two raw pointers lead into the object that observer keeps alive.
      struct Member {
         Ptr<Vek::PtrInterface::NotifieeConst> observer;
         Agent* agent = nullptr; // null for a watcher
         std::function<void()>* atDeath = nullptr;
         bool bound = false, weak = false, stands = false;
      };
      std::vector<Member> members(8);
      for (std::size_t n = 0; n < members.size(); ++n) {
         if (n % 2) {
            auto const watcher = make<Watcher>();
            members[n] = {watcher, nullptr, &watcher->atDeath};
         } else {
            // The connections share a name but are separate objects, so the four agents can all
            // join one victim.
            connections.push_back(Demuxer::source("peer"));
            auto const agent = make<Agent>(connections.back());
            members[n] = {agent, agent.ptr(), &agent->atDeath, false, false, true};
         }
      }
      std::vector<std::size_t> agents, others; // each the newest first
      // Moves a member to where the model expects it after a change: out of both lists, then to
      // the front of the one it belongs to. With others at {5, 1}, watcher 5 turning strong leaves
      // {1}, and turning weak again gives {5, 1}. A standing agent is listed weak or strong,
      // anything else only while weak.
      auto const relist = [&](std::size_t n) {
         std::erase(agents, n);
         std::erase(others, n);
         Member const& member = members[n];
         if (auto& chain = member.stands ? agents : others; member.bound && (member.stands || member.weak))
            chain.insert(chain.begin(), n);
      };

      for (int step = 0; step < 300; ++step) {
         std::size_t const n = chance(members.size());
         Member& member = members[n];
         switch (chance(4)) {
         case 0:
            member.bound = !member.bound;
            member.observer->notifierIs(member.bound ? victim : nullptr);
            relist(n);
            break;
         // On an unbound member this changes the flag alone, and it takes effect when the member
         // is next given the victim.
         case 1:
            member.weak = !member.weak;
            member.observer->isWeakReferenceIs(member.weak);
            if (member.bound)
               relist(n);
            break;
         // Stopping is for good: stands is not set again, and from then on the agent is listed as
         // a watcher would be. It may happen while the agent has no notifier.
         case 2:
            if (member.agent && member.stands) {
               member.agent->retire();
               member.stands = false;
               relist(n);
            }
            break;
         default: // to where it stands already: nothing moves
            if (member.bound)
               member.observer->notifierIs(victim);
         }
         // Turns the walk over the agents into member indexes, so that order is compared as well
         // as membership. The other weak observers can't be walked this way, and their order shows
         // only in the final death.
         std::vector<std::size_t> found;
         for (auto const* agent = victim->firstAgent(); agent; agent = agent->nextAgent())
            found.push_back(static_cast<std::size_t>(
                  std::ranges::find(members, agent, [](Member const& each) { return each.observer.ptr(); }) -
                  members.begin()));
         ASSERT_EQ(found, agents) << "at step " << step;
         ASSERT_EQ(
               victim->references(),
               1 + std::ranges::count_if(members, [](Member const& each) { return each.bound && !each.weak; }))
               << "at step " << step;
      }

      // A member left strong would hold the victim, and dropping the variable below would not
      // destroy it. Turning the flag moves a member to the front, so the model follows each turn.
      for (std::size_t n = 0; n < members.size(); ++n)
         if (members[n].bound && !members[n].weak) {
            members[n].weak = true;
            members[n].observer->isWeakReferenceIs(true);
            relist(n);
         }
      std::vector<std::size_t> told;
      for (std::size_t n = 0; n < members.size(); ++n)
         *members[n].atDeath = [&told, n] { told.push_back(n); };
      std::vector<std::size_t> expected = agents;
      expected.insert(expected.end(), others.begin(), others.end());
      victim = nullptr;
      EXPECT_EQ(told, expected) << "the agents first, then the others, each the newest first";
   }
}

TEST(NotificationPass, TellsWhetherWhatCallsIsOfANumberOrLaterOnEitherKindOfThread) {
   for (bool const shared : {false, true}) {
      SCOPED_TRACE(shared ? "thread-safe pointers" : "one thread");
      Vek::VFPtrInterface::enableThreadSafePointers = shared;
      Vek::ScopeExit const restore([] { Vek::VFPtrInterface::enableThreadSafePointers = false; });
      // Numbers are drawn before and after the older pass begins, so that pass lies between first
      // and later.
      std::uint64_t const first = Vek::NotificationPass::next();
      EXPECT_TRUE(Vek::NotificationPass::beganSince(first)) << "no pass: a host's own call";
      {
         Vek::NotificationPass const older;
         std::uint64_t const later = Vek::NotificationPass::next();
         EXPECT_FALSE(Vek::NotificationPass::beganSince(later));
         {
            // Began after later was drawn, so the answer turns true while this pass is the
            // innermost, and false again once it ends.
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
   // Gives 4 * 50,000 = 200,000 copies, and the fixture's own pointer makes 200,001 references.
   constexpr unsigned threadCount = 4, copiesEach = 50'000;
   struct Copies {
      std::vector<Ptr<Thing>> pointers;
      std::vector<Vek::Name> names;
   } copies[threadCount];
   // Returns only when the work is done, since the vector's destructor joins each jthread.
   // std::ref is needed because a thread copies its arguments, and the work would fill a copy.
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

   // The copies still hold the object. The threads then race to release them, and exactly one must
   // find itself the last: a lost count would give no death, a doubled one a second.
   thing = nullptr;
   inParallel([](Copies& own) { own = {}; });
   EXPECT_EQ(deaths, 1);
}

} // namespace
