// A wrapper's promises to its listener, whatever the listeners and the host do meanwhile:
//  - a listener is called only while its wrapper reads as on;
//  - no change from before a switch-off is ever reported;
//  - every change made while on is reported.
// "Reported" is at the granularity that a wrapper promises: an attribute with its key, or a change of the whole
// collection, which covers every key. A scalar may be reported unchanged when more than one attribute waited.
#include <tests/reflection/Sample.h>
#include <vek/generic/ActivityConfig.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace Test {
namespace {

struct Thrown {};

/// One change as a wrapper reports it: the attribute, and the key's text without "const", or "" for none.
struct Change {
   Vek::AttributeId id;
   std::string key;
   auto operator<=>(Change const&) const = default;
};

std::string keyText(Ptr<GenericIf const> const& key) {
   return key ? key->type()->name().str() + " " + key->strRep().str() : "";
}

class World {
 public:
   explicit World(unsigned seed) : random_(seed) {
      for (Ptr<Vek::Entity> const& entity :
           {Ptr<Vek::Entity>(engine_), Ptr<Vek::Entity>(node_), Ptr<Vek::Entity>(mux_)})
         for (unsigned count = 1 + below(3); count > 0; --count)
            watch(entity);
   }
   ~World() {
      for (Watched& each : watched_)
         each.wrapper->listenerIs(nullptr);
      // A nondestructing entity would outlive its last reference.
      for (Ptr<Vek::Entity> const& entity :
           {Ptr<Vek::Entity>(engine_), Ptr<Vek::Entity>(node_), Ptr<Vek::Entity>(mux_)})
         entity->isNondestructingIs(false);
   }

   /// One thing that a host does.
   void step() {
      unsigned const choice = below(100);
      Watched& any = watched_[below(watched_.size())];
      note("step " + std::to_string(choice) + " on #" + std::to_string(&any - watched_.data()));
      try {
         if (choice < 55)
            change(below(entities));
         else if (choice < 67)
            activities_[below(2)]->run();
         else if (choice < 73)
            act([&] { any.wrapper->hasNotificationActiveIs(false); });
         else if (choice < 83)
            act([&] { any.wrapper->hasNotificationActiveIs(true); });
         else if (choice < 87)
            act([&] { any.wrapper->vekDoZombieReactors(below(3) != 0); });
         else if (choice < 98)
            setActivity(any);
         else
            expectAllReported();
      } catch (Thrown const&) {
         sync();
      }
   }

   /// Delivers what waits, with quiet listeners, and expects every change made while on to have been reported.
   void expectAllReported() {
      bool const wasQuiet = std::exchange(quiet_, true);
      for (auto const& activity : activities_)
         activity->run();
      // What a listener's exception cut off without an activity comes with the next change that is heard.
      for (unsigned entity = 0; entity < entities; ++entity) {
         nondestructingIs(entity);
         nondestructingIs(entity);
      }
      for (auto const& activity : activities_)
         activity->run();
      quiet_ = wasQuiet;
      for (Watched const& each : watched_)
         for (auto const& [change, made] : each.owed)
            ADD_FAILURE() << describe(each.wrapper) << " #" << &each - watched_.data() << " never reported "
                          << each.wrapper->attributeString(change.id) << " [" << change.key
                          << "], made at step " << made;
   }

   std::size_t reports() const { return reports_; }

 private:
   static constexpr unsigned entities = 3;

   struct Watched {
      Wrapper wrapper;
      unsigned entity;
      /// As last seen: whether the wrapper reads as on.
      bool on = true;
      /// The changes made while it was on since it was last switched on, the only ones that it may report.
      std::set<Change> since;
      /// Those not reported yet, with when they were made.
      std::multimap<Change, unsigned> owed;
   };

   unsigned below(std::size_t bound) { return static_cast<unsigned>(random_() % bound); }

   /// With TRACE set, says what happens.
   void note(std::string const& what) const {
      if (tracing_)
         std::cerr << std::string(2 * depth_, ' ') << what << "\n";
   }

   void watch(Ptr<Vek::Entity> const& entity) {
      unsigned const index = entity == engine_ ? 0 : entity == node_ ? 1 : 2;
      Wrapper const wrapper = wrap(entity, below(4) == 0);
      watched_.push_back({wrapper, index, true, {}, {}});
      if (below(3) != 0)
         wrapper->activityIs(activities_[below(2)]);
      std::size_t const at = watched_.size() - 1;
      // The vector is filled before anything is heard, so the index stays good.
      wrapper->listenerIs([this, at](Vek::AttributeId id, Ptr<GenericIf const> const& key) {
         heard(watched_[at], {id, keyText(key)});
      });
   }

   /// Notes that a wrapper was switched off or on, after anything that may have done it.
   void sync() {
      for (Watched& each : watched_) {
         bool const on = each.wrapper->hasNotificationActive();
         if (on != each.on)
            note("#" + std::to_string(&each - watched_.data()) + (on ? " on" : " off"));
         if (each.on && !on) {
            each.since.clear();
            each.owed.clear();
         }
         each.on = on;
      }
   }

   template <class Action>
   void act(Action action) {
      Synced const done{*this};
      action();
   }

   struct Synced {
      World& world;
      ~Synced() { world.sync(); }
   };

   void setActivity(Watched& watched) {
      Ptr<Vek::ActivityConfig> const choices[] = {nullptr, activities_[0], activities_[1]};
      unsigned const choice = below(3);
      note("#" + std::to_string(&watched - watched_.data()) + " activity " + std::to_string(choice));
      act([&] { watched.wrapper->activityIs(choices[choice]); });
   }

   void heard(Watched& watched, Change const& change) {
      ++reports_;
      note("#" + std::to_string(&watched - watched_.data()) + " heard " +
           watched.wrapper->attributeString(change.id).str() + " [" + change.key + "]");
      EXPECT_TRUE(watched.wrapper->hasNotificationActive())
            << describe(watched.wrapper) << " reports " << watched.wrapper->attributeString(change.id)
            << " while off, at step " << clock_;
      // A scalar may be reported unchanged when several attributes waited, and so when two changed.
      bool const scalar = change.key.empty() && !collections_[watched.entity].contains(change.id);
      bool const justified = !change.key.empty() ? watched.since.contains(change)
                             : scalar ? watched.since.contains(change) || distinctIds(watched.since) > 1
                                      : hasAny(watched.since, change.id);
      EXPECT_TRUE(justified) << describe(watched.wrapper) << " #" << &watched - watched_.data() << " reports "
                             << watched.wrapper->attributeString(change.id) << " [" << change.key
                             << "], which did not change since it was last switched on, at step " << clock_
                             << "; it may report " << listed(watched.since);
      std::erase_if(watched.owed, [&](auto const& each) {
         return each.first.id == change.id && (change.key.empty() || each.first.key == change.key);
      });
      if (!quiet_)
         react(watched);
   }

   /// What a listener does besides noting the change.
   void react(Watched& watched) {
      GenericIf& wrapper = *watched.wrapper;
      unsigned const choice = below(100);
      if (choice < 55)
         return;
      note("reacts " + std::to_string(choice));
      act([&] {
         if (choice < 62) {
            wrapper.hasNotificationActiveIs(false);
         } else if (choice < 70) {
            wrapper.hasNotificationActiveIs(false);
            sync();
            wrapper.hasNotificationActiveIs(true);
         } else if (choice < 78) {
            throw Thrown();
         } else if (choice < 82) {
            wrapper.hasNotificationActiveIs(false);
            sync();
            wrapper.hasNotificationActiveIs(true);
            sync();
            throw Thrown();
         } else if (choice < 86) {
            wrapper.vekDoZombieReactors(true);
            sync();
            if (below(2))
               wrapper.vekDoZombieReactors(false);
         } else if (choice < 94) {
            setActivity(watched);
            sync();
            if (below(3) == 0)
               throw Thrown();
         } else if (choice < 97) {
            // Also inside a mutator's pass, whose change another wrapper's listener may now hear first.
            change(below(entities));
         } else {
            // Another wrapper, which the pass under way may not have reached yet.
            Watched& other = watched_[below(watched_.size())];
            other.wrapper->hasNotificationActiveIs(false);
            sync();
            other.wrapper->hasNotificationActiveIs(true);
         }
      });
   }

   static std::string listed(std::set<Change> const& changes) {
      std::string text;
      for (Change const& change : changes)
         text += std::to_string(change.id) + "[" + change.key + "] ";
      return text;
   }
   static std::size_t distinctIds(std::set<Change> const& changes) {
      std::set<Vek::AttributeId> ids;
      for (Change const& change : changes)
         ids.insert(change.id);
      return ids.size();
   }
   static bool hasAny(std::set<Change> const& changes, Vek::AttributeId id) {
      auto const at = changes.lower_bound({id, ""});
      return at != changes.end() && at->id == id;
   }

   /// A change that each wrapper of the entity that is on now is owed, but for isNondestructing, which no
   /// listener hears.
   template <class Mutator>
   void made(unsigned entity, Change const& change, Mutator mutator) {
      sync();
      ++clock_;
      note("change " + std::to_string(clock_) + " of " + std::to_string(entity) + ": " +
           std::to_string(change.id) + " [" + change.key + "]");
      for (Watched& each : watched_)
         if (each.entity == entity && each.on) {
            each.since.insert(change);
            if (change.id != Vek::AttrId::isNondestructing)
               each.owed.insert({change, clock_});
         }
      ++depth_;
      Synced const done{*this};
      struct Depth {
         unsigned& depth;
         ~Depth() { --depth; }
      } const leave{depth_};
      mutator();
   }

   void nondestructingIs(unsigned entity) {
      Ptr<Vek::Entity> const of[] = {engine_, node_, mux_};
      made(entity, {Vek::AttrId::isNondestructing, ""},
           [&] { of[entity]->isNondestructingIs(!of[entity]->isNondestructing()); });
   }

   template <class Key>
   static Change keyed(Vek::AttributeId id, Key const& key) {
      return {id, keyText(wrap(key))};
   }

   void change(unsigned entity) {
      auto const key = static_cast<unsigned char>(1 + below(3));
      Name const names[] = {"a", "b", "c"};
      Name const name = names[key - 1];
      unsigned const choice = below(10);
      if (choice == 0)
         return nondestructingIs(entity);
      switch (entity) {
      case 0:
         if (choice < 5)
            made(0, keyed(engineIds_[0], TirvoAccelId(key)), [&] { engine_->accelNotify(TirvoAccelId(key)); });
         else if (choice < 8)
            made(0, {engineIds_[1], ""},
                 [&] { engine_->agentIdIs(TirvoAgentId(static_cast<unsigned char>(1 + agent_++ % 200))); });
         else
            made(0, {engineIds_[2], ""}, [&] { engine_->readyIs(!engine_->ready()); });
         break;
      case 1:
         if (choice < 3)
            made(1, keyed(nodeIds_[0], name), [&] { node_->mdioNotify(name); });
         else if (choice < 5)
            made(1, keyed(nodeIds_[1], name), [&] { node_->muxNotify(name); });
         else if (choice < 7)
            made(1, keyed(nodeIds_[2], TirvoAccelId(key)), [&] { node_->accelBlockNotify(TirvoAccelId(key)); });
         else
            made(1, keyed(nodeIds_[3], name), [&] { node_->deviceNotify(name); });
         break;
      default:
         made(2, keyed(muxId_, MuxBusId(key)), [&] { mux_->upstreamBusNotify(MuxBusId(key)); });
      }
   }

   std::mt19937 random_;
   Ptr<Engine> const engine_ = engineFactory("e");
   Ptr<Topology> const topology_ = topologyFactory("t");
   Ptr<TopologyNode> const node_ = topology_->nodeIs(CellId(1));
   Ptr<Mux> const mux_ = node_->muxIs("m");
   Wrapper const engineWrapper_ = wrap(engine_), nodeWrapper_ = wrap(node_), muxWrapper_ = wrap(mux_);
   Vek::AttributeId const engineIds_[3] = {engineWrapper_->attributeId("accel"),
                                           engineWrapper_->attributeId("agentId"),
                                           engineWrapper_->attributeId("ready")};
   Vek::AttributeId const nodeIds_[4] = {nodeWrapper_->attributeId("mdio"), nodeWrapper_->attributeId("mux"),
                                         nodeWrapper_->attributeId("accelBlock"),
                                         nodeWrapper_->attributeId("device")};
   Vek::AttributeId const muxId_ = muxWrapper_->attributeId("upstreamBus");
   /// Per entity; ids are the type's own.
   std::set<Vek::AttributeId> const collections_[entities] = {
         {engineIds_[0]}, {nodeIds_[0], nodeIds_[1], nodeIds_[2], nodeIds_[3]}, {muxId_}};
   Ptr<Vek::ActivityConfig> const activities_[2] = {Vek::make<Vek::ActivityConfig>(),
                                                    Vek::make<Vek::ActivityConfig>()};
   std::vector<Watched> watched_;
   unsigned clock_ = 0;
   unsigned depth_ = 0;
   unsigned agent_ = 0;
   std::size_t reports_ = 0;
   bool quiet_ = false;
   bool const tracing_ = std::getenv("TRACE") != nullptr;
};

unsigned setting(char const* name, unsigned otherwise) {
   char const* const text = std::getenv(name);
   return text ? static_cast<unsigned>(std::atoi(text)) : otherwise;
}

// To repeat a failure, with TRACE=1 to follow it, or to search further:
//    FIRST_SEED=17 SEEDS=1 reflection_test --gtest_filter='ListeningAt*'
TEST(ListeningAtRandom, AWrapperKeepsItsPromisesToItsListener) {
   unsigned const first = setting("FIRST_SEED", 0);
   std::size_t reports = 0;
   for (unsigned seed = first; seed < first + setting("SEEDS", 300) && !HasFailure(); ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      World world(seed);
      for (unsigned step = 0; step < 400 && !HasFailure(); ++step)
         world.step();
      world.expectAllReported();
      reports += world.reports();
   }
   RecordProperty("reports", static_cast<int>(reports));
   std::cout << "seeds from " << first << ": " << setting("SEEDS", 300) << ", reports checked: " << reports
             << "\n";
}

} // namespace
} // namespace Test
