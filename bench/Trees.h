// The tree that the benchmarks build: 1,000 devices to a cell and 32 to a bus, each filed in its bus and
// pointing back at it. Once from the model, and once from the standard library's containers.
#pragma once

#include <model/Qerlin.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Bench {

inline constexpr unsigned devicesPerCell = 1000;
inline constexpr unsigned devicesPerBus = 32;

inline std::vector<std::string> numberedNames(char const* prefix, unsigned count) {
   std::vector<std::string> names;
   for (unsigned number = 0; number < count; ++number)
      names.push_back(prefix + std::to_string(number));
   return names;
}

// Formatting the names is nobody's cost; copying them is each tree's own.
inline std::vector<std::string> const deviceNames = numberedNames("device", devicesPerCell);
inline std::vector<std::string> const busNames = numberedNames("bus", devicesPerCell / devicesPerBus + 1);

/// Drops a tree cell by cell, as the plain one dies, first breaking the cycles between its buses and devices.
inline void drop(Hardware::Mdio::Topology& topology) {
   for (auto node = topology.nodeMap().begin(); node; ++node) {
      for (auto& bus : node->mdioMap())
         bus.deviceDelAll();
      topology.nodeDel(node);
   }
}

struct ModelTree {
   explicit ModelTree(unsigned devices) {
      using namespace Hardware::Mdio;
      for (std::uint16_t cell = 0; cell < devices / devicesPerCell; ++cell) {
         auto const node = topology->nodeIs(Cell::CellId(cell));
         Vek::Ptr<Bus> bus;
         for (unsigned number = 0; number < devicesPerCell; ++number) {
            auto const port = static_cast<unsigned char>(number % devicesPerBus);
            if (port == 0)
               bus = node->mdioIs(busNames[number / devicesPerBus]);
            auto const device = node->deviceIs(deviceNames[number], PortAddr(port));
            bus->deviceIs(device);
            device->upstreamBusIs(bus);
         }
      }
   }
   ~ModelTree() { drop(*topology); }

   Vek::Ptr<Hardware::Mdio::Topology> const topology = Hardware::Mdio::topologyFactory("system");
};

struct PlainTree {
   struct Bus;
   struct Device {
      std::string name;
      unsigned char portAddr;
      Bus* upstreamBus;
   };
   struct Bus {
      std::string name;
      std::unordered_map<unsigned char, std::shared_ptr<Device>> device;
   };
   struct Node {
      std::unordered_map<std::string, std::shared_ptr<Bus>> mdio;
      std::unordered_map<std::string, std::shared_ptr<Device>> device;
   };

   explicit PlainTree(unsigned devices) {
      for (std::uint16_t cell = 0; cell < devices / devicesPerCell; ++cell) {
         Node& node = *(nodes[cell] = std::make_shared<Node>());
         Bus* bus = nullptr;
         for (unsigned number = 0; number < devicesPerCell; ++number) {
            auto const port = static_cast<unsigned char>(number % devicesPerBus);
            if (std::string const& name = busNames[number / devicesPerBus]; port == 0)
               bus = (node.mdio[name] = std::make_shared<Bus>(Bus{name, {}})).get();
            std::string const& name = deviceNames[number];
            bus->device[port] = node.device[name] = std::make_shared<Device>(Device{name, port, bus});
         }
      }
   }

   std::unordered_map<std::uint16_t, std::shared_ptr<Node>> nodes;
};

} // namespace Bench
