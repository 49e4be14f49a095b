// A small host. It builds a two-cell topology and an engine, prints what its observers hear meanwhile, then
// prints the tree, and takes it down again.
#include <model/Qerlin.h>
#include <model/QerlinAccel.h>

#include <iostream>
#include <map>

using namespace Hardware::Mdio;
using Cell::CellId;
using Hardware::TirvoAccelId;
using Units::Megahertz;

namespace {

/// An entity does not hold its observers: keep the result for as long as you want to hear.
template <class Observer>
Vek::Ptr<Observer> observe(Vek::Ptr<Vek::Entity> const& entity) {
   auto observer = Vek::make<Observer>();
   observer->isRegisteredNotifieeIs(true);
   observer->notifierIs(entity);
   return observer;
}

/// A callback comes after the change and brings only the key. A lookup tells an addition from a removal.
class NodeObserver : public TopologyNode::NotifieeConst {
 public:
   using NotifieeConst::onDevice; // the overload without a key stays as it is

   void onDevice(Vek::Name name) override {
      std::cout << "heard: cell " << notifier()->cellId().value()
                << (notifier()->device(name) ? " has a new device " : " has lost device ") << name << '\n';
   }
};

/// Follows the topology downwards: each node has an observer for as long as it is in the topology.
class TopologyObserver : public Topology::Notifiee {
 public:
   using Notifiee::onNode;

   void onNode(CellId cell) override {
      if (auto const node = notifier()->node(cell)) {
         std::cout << "heard: cell " << cell.value() << " has come\n";
         nodeObservers_[cell] = observe<NodeObserver>(node);
      } else {
         std::cout << "heard: cell " << cell.value() << " has gone\n";
         nodeObservers_.erase(cell);
      }
   }

 private:
   std::map<CellId, Vek::Ptr<NodeObserver>> nodeObservers_;
};

/// Acts as a driver would: it picks the bits for each new bus speed, and says whether there were any.
class AcceleratorDriver : public Accelerator::Notifiee {
 public:
   void onBusSpeed() override {
      auto const accel = notifier();
      int const bits = accel->bitsFromBusSpeed(accel->busSpeed());
      std::cout << "heard: " << accel->fullName() << " is to run at " << accel->busSpeed().value()
                << " MHz, bits " << bits << '\n';
      accel->readyIs(bits >= 0); // a Notifiee, unlike a NotifieeConst, may change what it observes
   }

   void onReady() override {
      std::cout << "heard: " << notifier()->fullName()
                << (notifier()->ready() ? " is ready\n" : " is not ready\n");
   }
};

/// The node owns all the hardware of its cell; the wiring is made of references between its members.
void buildCell(TopologyNode& node, unsigned char portCount) {
   auto const bus = node.mdioIs("mdio0");
   bus->mdioIdIs(node.accelBlockIs(TirvoAccelId(1), 0x4000), BusId(0));
   for (unsigned char port = 0; port < portCount; ++port) {
      auto const phy = node.deviceIs(Vek::format("phy%d", port), PortAddr(port));
      // The two directions are independent: neither sets the other.
      bus->deviceIs(phy);
      phy->upstreamBusIs(bus);
   }
}

/// A collection is walked in the order of its keys' hashes, which is not the order of the keys.
void print(Topology const& topology) {
   std::cout << topology.name() << '\n';
   for (TopologyNode const& node : topology.nodeMap()) {
      std::cout << "   cell " << node.cellId().value() << '\n';
      for (Bus const& bus : node.mdioMap()) {
         std::cout << "      " << bus.name() << '\n';
         for (auto master = bus.mdioIdMap().begin(); master; ++master)
            std::cout << "         bus " << master.value() << " of " << master.key()->fullName() << '\n';
         for (auto port = bus.deviceMap().begin(); port; ++port)
            std::cout << "         port " << port.key() << ": " << port.value()->name() << '\n';
      }
   }
}

void print(Engine const& engine) {
   std::cout << engine.name() << '\n';
   for (Accelerator const& accel : engine.accelMap()) {
      std::cout << "   accelerator " << accel.name() << '\n';
      for (auto row = accel.busSpeedBitsMap().begin(); row; ++row)
         std::cout << "      from " << row.key().value() << " MHz: bits " << int{row.value()->bitPattern()}
                   << '\n';
   }
}

/// References are counted, so a bus and a device that refer to each other would outlive their topology.
void unwire(Topology& topology) {
   for (TopologyNode& node : topology.nodeMap())
      for (Bus& bus : node.mdioMap())
         bus.deviceDelAll();
}

} // namespace

int main() {
   auto const topology = topologyFactory("system");
   auto const topologyObserver = observe<TopologyObserver>(topology);
   buildCell(*topology->nodeIs(CellId(1)), 2);
   buildCell(*topology->nodeIs(CellId(2)), 1);

   // Asking again for what exists changes nothing, and nobody hears of it. Asking with other values fails.
   auto const node = topology->nodeIs(CellId(1));
   try {
      node->deviceIs("phy0", PortAddr(9));
   } catch (Vek::NameInUseException const& refusal) {
      std::cout << "refused: " << refusal.what() << '\n';
   }

   auto const engine = engineFactory("engine");
   auto const accel = engine->accelIs(TirvoAccelId(1), 0x4000, Vek::make<Fru::IntCtrl>("irq"));
   accel->busSpeedBitsIs(Megahertz(2.5), 1);
   accel->busSpeedBitsIs(Megahertz(10), 2);
   auto const driver = observe<AcceleratorDriver>(accel);
   accel->busSpeedIs(Megahertz(5));
   accel->busSpeedIs(Megahertz(1)); // slower than anything in the table

   std::cout << '\n';
   print(*topology);
   print(*engine);
   std::cout << '\n';

   unwire(*topology);
   node->deviceDel("phy1");
   topology->nodeDelAll();
}
