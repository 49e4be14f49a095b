// A topology and an engine that change at random, through every mutator. There are few distinct keys, so that
// they collide, and any entity that is still alive may be changed or referred to, whether or not a tree holds
// it.
#pragma once

#include <tests/support/Replication.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

namespace Test {

// Applies one random change per call to a population of live entities, for tests that need
// arbitrary but repeatable graphs. change() either alters how long an entity lives (holding it,
// letting it go, untangling it, making a stray) or hands over to changeAttribute(), which picks
// one mutator from a weighted table. What the mutators return goes through watched(), whose weak
// watches let any() find an entity later even when no tree holds it. All draws come from one
// generator, so their number and order are part of what a seed means: an added or moved draw
// changes every later step.
class RandomWorld {
   template <class T>
   using Ptr = Vek::Ptr<T>;
   using Topology = Hardware::Mdio::Topology;
   using Engine = Hardware::Mdio::Engine;

 public:
   // Leaves one to four distinct keys. With one key, every id is 0 and every name is "a".
   explicit RandomWorld(unsigned seed) : random_(seed), keys_(1 + below(4)) {}
   // A bus and a device that refer to each other would outlive this object, so whatever is still
   // alive is untangled here. The local Ptr keeps the entity alive while its references are being
   // cleared.
   ~RandomWorld() {
      for (auto const& watch : watches_)
         if (Ptr<Vek::Entity> const entity = watch->entity())
            untangle(*entity);
   }

   /// Not a standard distribution, so that a seed means the same with every library.
   unsigned below(std::size_t bound) { return static_cast<unsigned>(random_() % bound); }

   Ptr<Topology> const& topology() const { return topology_; }
   Ptr<Engine> const& engine() const { return engine_; }

   void change() {
      // Dead watches go first, so that the draws below choose among living entities.
      std::erase_if(watches_, [](auto const& watch) { return !watch->entity(); });
      // Not null, since both roots are held here and watched. The Ptr also keeps the entity alive
      // if the slot overwritten below was its last holder.
      Ptr<Vek::Entity> const entity = any<Vek::Entity>();
      // Out of 100: 3 set the nondestructing flag, 6 fill or empty a held slot, 4 make a stray, 2
      // untangle, and the other 85 change an attribute.
      unsigned const choice = below(100);
      if (choice < 3)
         entity->isNondestructingIs(below(3) == 0);
      else if (choice < 9) // held by the host, and so alive after its removal
         held_[below(std::size(held_))] = below(2) ? entity : nullptr;
      else if (choice < 13)
         held_[below(std::size(held_))] = watched(stray());
      else if (choice < 15)
         untangle(*entity);
      else
         changeAttribute();
   }

   /// Drops both roots for new ones of the same names.
   void renewRoots() {
      // An old root that something else still holds stays watched, and so may still be drawn by
      // any().
      topology_ = watched(Hardware::Mdio::topologyFactory("topology"));
      engine_ = watched(Hardware::Mdio::engineFactory("engine"));
   }

 private:
   template <class T>
   Ptr<T> watched(Ptr<T> entity) {
      // A mutator may return an entity that is already watched. A second watch would double its
      // chance of being drawn.
      if (std::ranges::find(watches_, entity.ptr(), &Watch::entity) == watches_.end())
         watches_.push_back(Vek::make<Watch>(entity));
      return entity;
   }

   /// A living T, or null when there is none.
   template <class T>
   Ptr<T> any() {
      // Candidates stand in the order in which they were first watched, not by address, so a seed
      // gives the same choice in each run. Nothing is drawn when there are none.
      std::vector<T*> candidates;
      for (auto const& watch : watches_)
         if (T* const entity = Vek::narrow<T>(watch->entity()))
            candidates.push_back(entity);
      return candidates.empty() ? nullptr : candidates[below(candidates.size())];
   }
   template <class T>
   Ptr<T> anyOrNull() {
      // Null one time in four, and also when no T is alive.
      return below(4) ? any<T>() : nullptr;
   }

   template <class Id>
   Id key() {
      // Ids of all types share the range from 0 to keys_ - 1, which is what makes them collide.
      return Id(static_cast<unsigned char>(below(keys_)));
   }
   Vek::Name name() { return std::string(1, static_cast<char>('a' + below(keys_))); }
   Units::Megahertz speed() {
      // Awkward keys on purpose: 0.0 and -0.0 are equal but differ in their bits, and a NaN is not
      // equal even to itself.
      constexpr double speeds[] = {0.0, -0.0, 2.5, 2.75, 25, std::numeric_limits<double>::quiet_NaN()};
      return Units::Megahertz(speeds[below(std::size(speeds))]);
   }

   /// An element of a map that is not empty.
   template <class Map>
   typename Map::Element& anyOf(Map const& map) {
      // The map must have an element, as below(0) would divide by zero.
      auto at = map.begin();
      for (unsigned steps = below(map.size()); steps != 0; --steps)
         ++at;
      return *at;
   }

   static bool isSameSpeed(Units::Megahertz a, Units::Megahertz b) {
      // Plain == would call a NaN different from itself. 0.0 and -0.0 count as the same speed.
      return a == b || (std::isnan(a.value()) && std::isnan(b.value()));
   }

   /// Runs a change that the model must refuse.
   template <class Change>
   static void refused(Change change) {
      // Only a RangeException counts as a refusal. Another exception passes through, and a change
      // that goes through ends in the logic_error, which changeAttribute() does not catch.
      try {
         change();
      } catch (Vek::RangeException const&) {
         return;
      }
      throw std::logic_error("a change that the model should refuse was made");
   }

   Ptr<Vek::Entity> stray();
   void changeAttribute();

   // Declared before keys_, because members are initialised in this order and keys_ is drawn from
   // it.
   std::mt19937 random_;
   unsigned keys_;
   // Must stay above the two roots, whose initialisers already call watched().
   std::vector<Ptr<Watch>> watches_;
   Ptr<Vek::Entity> held_[6];
   Ptr<Topology> topology_ = watched(Hardware::Mdio::topologyFactory("topology"));
   Ptr<Engine> engine_ = watched(Hardware::Mdio::engineFactory("engine"));
};

/// An entity that no tree owns.
inline Vek::Ptr<Vek::Entity> RandomWorld::stray() {
   using namespace Hardware::Mdio;
   // Five kinds with equal odds. A device differs from other strays by its port alone.
   switch (below(5)) {
   case 0:
      return Vek::make<Master>(name());
   case 1:
      return Vek::make<Fru::IntCtrl>(name());
   case 2:
      return Vek::make<Fru::Ham>(name());
   case 3:
      return Vek::make<Bus>(name());
   default:
      return Vek::make<Device>("stray", key<PortAddr>());
   }
}

// Draws the operands, lists the mutators with their weights, then runs one of them. The Ptrs below
// keep the operands alive throughout the mutation.
inline void RandomWorld::changeAttribute() {
   using namespace Hardware::Mdio;
   using Hardware::TirvoAccelId;
   auto const topology = any<Topology>();
   auto const engine = any<Engine>();
   auto const node = any<TopologyNode>();
   auto const bus = any<Bus>();
   auto const mux = any<Mux>();
   auto const device = any<Device>();
   auto const accel = any<Accelerator>();
   // Null is a valid draw here: it serves as a key of the bus's mdioId collection and as an
   // accelerator's missing controller.
   auto const master = anyOrNull<Master>();
   auto const intCtrl = anyOrNull<Fru::IntCtrl>();
   // Drawn here, since the order in which a call's arguments are worked out is the compiler's choice.
   auto const name = this->name();
   auto const accelId = key<TirvoAccelId>();
   auto const muxBusId = key<MuxBusId>();
   auto const speed = this->speed();

   struct Mutation {
      // False gives the row no lot, so a lambda that would dereference a null operand is not run.
      bool possible;
      unsigned weight;
      std::function<void()> make;
   };
   // clang-format off
   Mutation const mutations[] = {
      {true, 6, [&] { watched(topology->nodeIs(key<Cell::CellId>())); }},
      {true, 1, [&] { topology->nodeDel(key<Cell::CellId>()); }},
      {below(8) == 0, 1, [&] { topology->nodeDelAll(); }},
      {bool(node), 8, [&] { watched(node->mdioIs(name)); }},
      {bool(node), 3, [&] { node->mdioDel(name); }},
      {bool(node), 5, [&] { watched(node->muxIs(name)); }},
      {bool(node), 2, [&] { node->muxDel(name); }},
      {bool(node), 5, [&] { watched(node->accelBlockIs(accelId, below(2))); }},
      {bool(node), 2, [&] { node->accelBlockDel(accelId); }},
      {bool(node), 8, [&] { watched(node->deviceIs(name, key<PortAddr>())); }},
      {bool(node), 3, [&] { node->deviceDel(name); }},
      {node && below(4) == 0, 1, [&] { node->mdioDelAll(), node->muxDelAll(); }},
      {node && below(4) == 0, 1, [&] { node->accelBlockDelAll(), node->deviceDelAll(); }},
      {bus && device, 10, [&] { bus->deviceIs(device); }},
      {bool(bus), 4, [&] { bus->deviceDel(key<PortAddr>()); }},
      {bool(bus), 20, [&] { bus->mdioIdIs(master, key<BusId>()); }},
      {bool(bus), 5, [&] { bus->mdioIdDel(master); }},
      {bool(bus), 4, [&] { watched(bus->connectionEndpointIs(below(keys_))); }},
      {bool(bus), 2, [&] { bus->connectionEndpointDel(below(keys_)); }},
      {bool(bus), 1, [&] { bus->connectionEndpointDelAll(); }},
      {bool(mux), 8, [&] { mux->upstreamBusIs(muxBusId, anyOrNull<Bus>()); }},
      {bool(mux), 2, [&] { mux->upstreamBusDel(muxBusId); }},
      {bool(mux), 1, [&] { mux->upstreamBusDelAll(); }},
      {bool(device), 10, [&] { device->upstreamBusIs(anyOrNull<Bus>()); }},
      {true, 5, [&] { watched(engine->accelIs(accelId, below(2), intCtrl)); }},
      {true, 2, [&] { engine->accelDel(accelId); }},
      {below(4) == 0, 1, [&] { engine->accelDelAll(); }},
      {true, 2, [&] { engine->agentIdIs(key<Hardware::TirvoAgentId>()); }},
      {true, 2, [&] { engine->readyIs(below(2)); }},
      {bool(accel), 3, [&] { accel->hamIs(anyOrNull<Fru::Ham>()); }},
      {bool(accel), 2, [&] { accel->busSpeedIs(speed); }},
      {bool(accel), 2, [&] { accel->readyIs(below(2)); }},
      {bool(accel), 8, [&] { watched(accel->busSpeedBitsIs(speed, key<unsigned char>())); }},
      {bool(accel), 4, [&] { accel->busSpeedBitsDel(speed); }},
      {bool(accel), 1, [&] { accel->busSpeedBitsDelAll(); }},
      {accel && !accel->busSpeedBitsMap().empty(), 6, [&] {
         auto& entry = anyOf(accel->busSpeedBitsMap());
         // Copied out before the change, so that the notification does not depend on the entry
         // afterwards.
         Units::Megahertz const ownSpeed = entry.fwkKey(), asked = below(2) ? ownSpeed : speed;
         // An entry accepts a new value only for its own speed. One at 0.0 takes -0.0, while one
         // at 2.5 must refuse 2.75.
         if (isSameSpeed(asked, ownSpeed))
            watched(entry.busSpeedBitsIs(asked, key<unsigned char>()));
         else
            refused([&] { entry.busSpeedBitsIs(asked, key<unsigned char>()); });
         // Also sent after a refusal, when there is no change to tell.
         accel->busSpeedBitsNotify(ownSpeed);
      }},
      // An entry changed through its own setters, which take what the collection's would, and then told.
      {accel && !accel->busSpeedBitsMap().empty(), 3, [&] {
         auto& entry = anyOf(accel->busSpeedBitsMap());
         Units::Megahertz const ownSpeed = entry.fwkKey();
         entry.busSpeedBitsDel();
         if (below(2))
            watched(accel->busSpeedBitsIs(ownSpeed, key<unsigned char>()));
         accel->busSpeedBitsNotify(ownSpeed);
      }},
      {mux && !mux->upstreamBusMap().empty(), 3, [&] {
         auto& entry = anyOf(mux->upstreamBusMap());
         MuxBusId const id = entry.fwkKey();
         if (auto const other = anyOrNull<Bus>())
            entry.valueIs(other);
         else
            refused([&] { entry.valueIs(nullptr); });
         mux->upstreamBusNotify(id);
      }},
      {bus && !bus->deviceMap().empty(), 3, [&] {
         auto& entry = anyOf(bus->deviceMap());
         PortAddr const portAddr = entry.fwkKey();
         auto const other = anyOrNull<Device>();
         // An entry's key is its device's port: the entry for port 1 must refuse a device with
         // port 2, and null as well.
         if (other && other->portAddr() == portAddr)
            entry.valueIs(other);
         else
            refused([&] { entry.valueIs(other); });
         bus->deviceNotify(portAddr);
      }},
      // The null of each collection that takes one, inserted silently where its key is free and then told.
      {bus && !bus->mdioIdMap().find(nullptr), 2, [&] {
         bus->newMdioId(nullptr, key<BusId>());
         bus->mdioIdNotify(nullptr);
      }},
      {!engine->accel(accelId), 2, [&] {
         watched(engine->newAccel(accelId, below(2), nullptr));
         engine->accelNotify(accelId);
      }},
      {bool(mux), 1, [&] {
         // Unlike the two rows above, this collection takes no null. The notification then names a
         // key that may have no entry.
         refused([&] { mux->newUpstreamBus(muxBusId, nullptr); });
         mux->upstreamBusNotify(muxBusId);
      }},
   };
   // clang-format on
   std::vector<Mutation const*> lots;
   // Each row is entered as many times as it weighs, so weight 20 is drawn twenty times as often
   // as weight 1. The rows that are always possible keep the list from being empty.
   for (Mutation const& mutation : mutations)
      lots.insert(lots.end(), mutation.possible ? mutation.weight : 0, &mutation);
   try {
      lots[below(lots.size())]->make();
   } catch (Vek::NameInUseException const&) { // the key was there with other arguments, and nothing has changed
   }
}

} // namespace Test
