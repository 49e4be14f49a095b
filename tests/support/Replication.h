// Driving connections, and cleaning up after them.
#pragma once

#include <model/QerlinAccel.h>
#include <vek/log/Demuxer.h>

#include <vector>

namespace Test {

using Vek::NboAttrLog::Demuxer;

/// Moves everything that a source has written or owes to a replica.
inline void pump(Demuxer& source, Demuxer& replica) {
   for (bool idle = false; !idle;) {
      idle = source.flush();
      replica.receive(source.pending());
      source.consume(source.pending().size());
   }
}

/// Lets an entity die with its last holder. Both sides of a cycle are cleared: on a replica, the bus may have
/// been released already, and be held by nothing but the device or multiplexer that it holds.
inline void untangle(Vek::Entity& entity) {
   entity.isNondestructingIs(false);
   if (auto* const bus = Vek::narrow<Hardware::Mdio::Bus>(&entity)) {
      bus->deviceDelAll();
      bus->mdioIdDelAll();
   } else if (auto* const mux = Vek::narrow<Hardware::Mdio::Mux>(&entity)) {
      mux->upstreamBusDelAll();
   } else if (auto* const device = Vek::narrow<Hardware::Mdio::Device>(&entity)) {
      device->upstreamBusIs(nullptr);
   }
}

inline std::vector<Vek::Ptr<Vek::Entity>> entitiesOn(Demuxer const& connection) {
   std::vector<Vek::Ptr<Vek::Entity>> entities;
   for (Vek::StreamAdapter const& adapter : connection.reactorMap())
      entities.emplace_back(adapter.vekNotifierEntity());
   return entities;
}

/// Closes a connection and untangles all that was on it.
inline void closeAndUntangle(Demuxer& connection) {
   auto const entities = entitiesOn(connection);
   connection.close();
   for (auto const& entity : entities)
      untangle(*entity);
}

/// Knows whether an entity is alive, without keeping it so.
class Watch : public Vek::PtrInterface::NotifieeConst {
 public:
   explicit Watch(Vek::Ptr<Vek::Entity> const& entity) {
      isWeakReferenceIs(true);
      notifierIs(entity);
   }
   Vek::Entity* entity() const {
      return const_cast<Vek::Entity*>(static_cast<Vek::Entity const*>(rawNotifier()));
   }
};

} // namespace Test
