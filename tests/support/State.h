// The state of all entities on one end of a connection, as text, with every entity called by its id. Two ends
// that give the same text hold the same graph. It is read through the model's public accessors alone.
#pragma once

#include <tests/support/Replication.h>
#include <vek/types/VekType.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace Test {

// Turns the entities on a connection into a sorted set of text lines that can be compared between
// two ends. The constructor maps each announced entity to its id, and lines() then walks that map,
// with read() choosing the accessors by the entity's type. References are printed as ids through
// the same map, so addresses, which differ between the ends, do not show. The map holds raw
// pointers, so the entities must stay alive until lines() returns.
class StateReader {
 public:
   explicit StateReader(Demuxer const& connection) {
      for (Vek::StreamAdapter const& adapter : connection.reactorMap())
         if (adapter.isAnnounced())
            ids_[adapter.vekNotifierEntity()] = std::to_string(adapter.entityId().value());
   }

   std::set<std::string> lines() {
      for (auto const& [entity, id] : ids_) {
         // Set before read(), as line() puts it in front of each line.
         id_ = id;
         read(*entity);
      }
      return lines_;
   }

 private:
   template <class T>
   std::string text(Vek::Ptr<T> const& entity) {
      // Three cases are kept apart: no entity, one that was not announced on this connection, and
      // a known one such as "#7".
      auto const found = ids_.find(entity.ptr());
      return !entity ? "null" : found == ids_.end() ? "unknown entity" : "#" + found->second;
   }
   /// A setter takes -0.0 for no change from 0.0, so a replica that has skipped a state may have either.
   std::string text(Units::Megahertz speed) { return std::to_string(speed.value() + 0.0); }
   std::string text(auto const& value) {
      using Vek::valueToStrep;
      // Called unqualified after the using declaration, so that an overload in the value's own
      // namespace is found too.
      return valueToStrep(value).str();
   }

   // Needs at least one value, since a fold over + has no result for an empty pack.
   void line(std::string const& attribute, auto const&... values) {
      lines_.insert("#" + id_ + " " + attribute + ((" " + text(values)) + ...));
   }
   // An empty collection gives no line, so one that was emptied reads the same as one that was not
   // filled.
   void entries(std::string const& attribute, auto const& map) {
      for (auto at = map.begin(); at; ++at)
         if (map.find(at.key())) // a NaN stays local
            line(attribute, at.key(), at.value());
   }

   void read(Vek::Entity const& entity) {
      using namespace Hardware::Mdio;
      line("is", entity.fwkType()->name(), entity.name(), entity.parent());
      // For types of other scopes the flag is left out of the comparison.
      if (entity.fwkType()->scope() == "Hardware::Mdio")
         line("isNondestructing", entity.isNondestructing());
      if (auto const* const topology = Vek::narrow<Topology const>(&entity)) {
         entries("node", topology->nodeMap());
      } else if (auto const* const node = Vek::narrow<TopologyNode const>(&entity)) {
         entries("mdio", node->mdioMap());
         entries("mux", node->muxMap());
         entries("accelBlock", node->accelBlockMap());
         entries("device", node->deviceMap());
      } else if (auto const* const bus = Vek::narrow<Bus const>(&entity)) {
         entries("device", bus->deviceMap());
         entries("mdioId", bus->mdioIdMap());
         entries("connectionEndpoint", bus->connectionEndpointMap());
      } else if (auto const* const mux = Vek::narrow<Mux const>(&entity)) {
         entries("upstreamBus", mux->upstreamBusMap());
      } else if (auto const* const device = Vek::narrow<Device const>(&entity)) {
         line("values", device->portAddr(), device->upstreamBus());
      } else if (auto const* const block = Vek::narrow<AccelBlock const>(&entity)) {
         line("values", block->id(), block->offset());
      } else if (auto const* const row = Vek::narrow<MdioBusSpeedBits const>(&entity)) {
         // The sign is printed separately because text() turns -0.0 into 0.0, and here a
         // difference in sign must show.
         line("values", row->busSpeed(), std::signbit(row->busSpeed().value()), row->bitPattern());
      } else if (auto const* const engine = Vek::narrow<Engine const>(&entity)) {
         line("values", engine->agentId(), engine->ready());
         entries("accel", engine->accelMap());
      } else if (auto const* const accel = Vek::narrow<Accelerator const>(&entity)) {
         line("values", accel->id(), accel->offset(), accel->interruptCtrl(), accel->ham(), accel->busSpeed(),
              accel->ready());
         entries("busSpeedBits", accel->busSpeedBitsMap());
      }
   }

   std::map<Vek::Entity const*, std::string> ids_;
   std::string id_;
   // Sorted, so the order of the addresses in ids_ has no effect on the result.
   std::set<std::string> lines_;
};

inline std::set<std::string> stateOf(Demuxer const& connection) {
   return StateReader(connection).lines();
}

} // namespace Test
