// The topology model: per cell of a system, its MDIO buses, multiplexers, devices and masters.
//
//    auto topology = topologyFactory("system");
//    auto node = topology->nodeIs(Cell::CellId(1));
//    auto bus = node->mdioIs("mdio0");
//    auto phy = node->deviceIs("phy0", PortAddr(3));
//    bus->deviceIs(phy);
//    phy->upstreamBusIs(bus);
//
// Collections. Each comes with one family of operations; for a collection `x`:
//
//    xMap()         the collection itself, to count and to walk (vek/core/HashMap.h)
//    x(key)         the member under the key, or null
//    xIs(...)       finds or creates a member, or sets an entry; notifies if that changed anything
//    newX(...)      creates and inserts, without looking for the key and without notifying
//    xDel(key)      removes and notifies, and returns what it removed; null and silent for an absent key
//    xDel(at)       the same for the element at which an iterator stands; the iterator does not move
//    xDelAll()      removes the members one by one, in the collection's order. One that an observer inserts
//                   meanwhile is removed too if its place is still to come. One that an observer makes again
//                   under the key just removed takes the removed one's place, which the walk has passed, and
//                   stays.
//    xNotify(key)   calls onX(key) on the observers; an emptied bus-speed entry of the key leaves first
//                   (model/QerlinAccel.h)
//
// An owning collection makes its members and is their parent until they are removed; a removed member lives on
// while somebody holds it. A dying owner removes its members with notification, in the walk of xDelAll(), then
// drops silently what observers have put back and its references.
//
// Observers. Derive from X::NotifieeConst or X::Notifiee, override the callbacks, and call
// isRegisteredNotifieeIs(true) and notifierIs(entity). The entity does not hold its observers; they hold it,
// unless isWeakReferenceIs(true). A change without effect notifies nobody. Of a collection's three callbacks
// the mutators call only the one with the key.
//
// Cycles. References are counted. A Bus and a Device (or a Mux) that refer to each other keep each other alive,
// so clear one side, with deviceDelAll() and mdioIdDelAll() for example, before dropping a topology.
//
// Threads. A model is used from one thread at a time; observers run on that thread, inside the mutator.
#pragma once

#include <model/ModelEntity.h>
#include <platform/CellId.h>
#include <platform/Fru.h>
#include <platform/Megahertz.h>
#include <platform/Tirvo.h>
#include <vek/core/MapEntry.h>

namespace Hardware::Mdio {

class Bus;
class TopologyNode;

/// Anything that drives MDIO transactions onto a bus.
class VEK_EXPORT Master : public ModelEntity<Master> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Master";
   struct Description;
   class NotifieeConst;

   explicit Master(Vek::Name name);
   ~Master() override;
};

/// A managed device at a fixed port address.
class VEK_EXPORT Device : public ModelEntity<Device>, public Vek::HashMapLink<Device> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Device";
   struct Description;
   class NotifieeConst;

   Device(Vek::Name name, PortAddr portAddr);
   ~Device() override;

   Vek::Name const& fwkKey() const { return storedName(); }
   PortAddr portAddr() const { return portAddr_; }

   /// The bus that the device hangs on, or null. It is independent of that bus's `device` collection.
   Vek::Ptr<Bus> const& upstreamBus() const { return upstreamBus_; }
   void upstreamBusIs(Vek::Ptr<Bus> const& bus);

 private:
   PortAddr portAddr_;
   Vek::Ptr<Bus> upstreamBus_;
};

/// An accelerator block. It has no name and is known by its id.
class VEK_EXPORT AccelBlock : public ModelEntity<AccelBlock, Master>, public Vek::HashMapLink<AccelBlock> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::AccelBlock";
   struct Description;
   class NotifieeConst;

   AccelBlock(TirvoAccelId id, unsigned offset);
   ~AccelBlock() override;

   TirvoAccelId fwkKey() const { return id_; }
   TirvoAccelId id() const { return id_; }
   unsigned offset() const { return offset_; }
   /// The node that holds the block, uncounted; null when there is none.
   TopologyNode* node() const;

 private:
   TirvoAccelId id_;
   unsigned offset_;
};

/// An MDIO bus.
class VEK_EXPORT Bus : public ModelEntity<Bus>, public Vek::HashMapLink<Bus> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Bus";
   struct Description;
   class NotifieeConst;

   /// An entry of `device`. Its key is its device's port address.
   class VekDevice : public Vek::PtrInterface, public Vek::HashMapLink<VekDevice> {
    public:
      explicit VekDevice(Vek::Ptr<Device> device) : device_(std::move(device)) {}
      PortAddr fwkKey() const { return device_->portAddr(); }
      Vek::Ptr<Device> const& value() const { return device_; }
      /// Tells nobody. A null device, or one at another port address, raises the range exception and changes
      /// nothing.
      void valueIs(Vek::Ptr<Device> device);

    private:
      Vek::Ptr<Device> device_;
   };
   /// An entry of `mdioId`.
   class VekMdioId : public Vek::MapEntry<VekMdioId, Vek::Ptr<Master>, BusId> {
    public:
      using MapEntry::MapEntry;
   };

   using DeviceMap = Vek::HashMap<VekDevice, PortAddr, Device>;
   using MdioIdMap = Vek::HashMap<VekMdioId, Vek::Ptr<Master>, BusId>;
   using ConnectionEndpointMap = Vek::HashMap<Fru::ConnectionEndpoint, unsigned, Fru::ConnectionEndpoint>;

   explicit Bus(Vek::Name name);
   ~Bus() override;

   Vek::Name const& fwkKey() const { return storedName(); }

   /// The device at each port address. The devices are owned elsewhere; their upstreamBus is not touched.
   DeviceMap const& deviceMap() const { return device_; }
   Vek::Ptr<Device> device(PortAddr portAddr) const;
   /// Files the device under its own port address, in place of any other. Null raises the range exception.
   void deviceIs(Vek::Ptr<Device> const& device);
   Vek::Ptr<VekDevice> newDevice(Vek::Ptr<Device> const& device);
   Vek::Ptr<Device> deviceDel(PortAddr portAddr);
   Vek::Ptr<Device> deviceDel(DeviceMap::Iterator& at);
   void deviceDelAll();
   void deviceNotify(PortAddr portAddr);

   /// The id under which each master reaches this bus. Null is a key like any other; an absent key gives 0.
   MdioIdMap const& mdioIdMap() const { return mdioId_; }
   BusId mdioId(Vek::Ptr<Master> const& master) const;
   void mdioIdIs(Vek::Ptr<Master> const& master, BusId busId);
   Vek::Ptr<VekMdioId> newMdioId(Vek::Ptr<Master> const& master, BusId busId);
   BusId mdioIdDel(Vek::Ptr<Master> const& master);
   BusId mdioIdDel(MdioIdMap::Iterator& at);
   void mdioIdDelAll();
   void mdioIdNotify(Vek::Ptr<Master> const& master);

   /// The bus's connection endpoints, which it owns.
   ConnectionEndpointMap const& connectionEndpointMap() const { return connectionEndpoint_; }
   Vek::Ptr<Fru::ConnectionEndpoint> connectionEndpoint(unsigned id) const;
   Vek::Ptr<Fru::ConnectionEndpoint> connectionEndpointIs(unsigned id);
   Vek::Ptr<Fru::ConnectionEndpoint> newConnectionEndpoint(unsigned id);
   Vek::Ptr<Fru::ConnectionEndpoint> connectionEndpointDel(unsigned id);
   Vek::Ptr<Fru::ConnectionEndpoint> connectionEndpointDel(ConnectionEndpointMap::Iterator& at);
   void connectionEndpointDelAll();
   void connectionEndpointNotify(unsigned id);

 private:
   DeviceMap device_;
   MdioIdMap mdioId_;
   ConnectionEndpointMap connectionEndpoint_;
};

/// A multiplexer: a master that selects an upstream bus for each of its downstream bus numbers.
class VEK_EXPORT Mux : public ModelEntity<Mux, Master>, public Vek::HashMapLink<Mux> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Mux";
   struct Description;
   class NotifieeConst;

   /// An entry of `upstreamBus`.
   class VekUpstreamBus : public Vek::MapEntry<VekUpstreamBus, MuxBusId, Vek::Ptr<Bus>> {
    public:
      using MapEntry::MapEntry;
      /// valueIs() takes no null bus: it raises the range exception.
      void requireValue(Vek::Ptr<Bus> const& bus) const;
   };

   using UpstreamBusMap = Vek::HashMap<VekUpstreamBus, MuxBusId, Bus>;

   explicit Mux(Vek::Name name);
   ~Mux() override;

   Vek::Name const& fwkKey() const { return storedName(); }

   /// The bus that each number selects. The buses are owned elsewhere.
   UpstreamBusMap const& upstreamBusMap() const { return upstreamBus_; }
   Vek::Ptr<Bus> upstreamBus(MuxBusId id) const;
   /// A null bus removes the entry.
   void upstreamBusIs(MuxBusId id, Vek::Ptr<Bus> const& bus);
   /// A null bus raises the range exception.
   Vek::Ptr<VekUpstreamBus> newUpstreamBus(MuxBusId id, Vek::Ptr<Bus> const& bus);
   Vek::Ptr<Bus> upstreamBusDel(MuxBusId id);
   Vek::Ptr<Bus> upstreamBusDel(UpstreamBusMap::Iterator& at);
   void upstreamBusDelAll();
   void upstreamBusNotify(MuxBusId id);

 private:
   UpstreamBusMap upstreamBus_;
};

/// The MDIO hardware of one cell, all of which the node owns. It has no name and is known by its cellId.
class VEK_EXPORT TopologyNode : public ModelEntity<TopologyNode>, public Vek::HashMapLink<TopologyNode> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::TopologyNode";
   struct Description;
   class NotifieeConst;

   using MdioMap = Vek::HashMap<Bus, Vek::Name, Bus>;
   using MuxMap = Vek::HashMap<Mux, Vek::Name, Mux>;
   using AccelBlockMap = Vek::HashMap<AccelBlock, TirvoAccelId, AccelBlock>;
   using DeviceMap = Vek::HashMap<Device, Vek::Name, Device>;

   explicit TopologyNode(Cell::CellId cellId);
   ~TopologyNode() override;

   Cell::CellId fwkKey() const { return cellId_; }
   Cell::CellId cellId() const { return cellId_; }

   /// The buses.
   MdioMap const& mdioMap() const { return mdio_; }
   Vek::Ptr<Bus> mdio(Vek::Name name) const;
   Vek::Ptr<Bus> mdioIs(Vek::Name name);
   Vek::Ptr<Bus> newMdio(Vek::Name name);
   Vek::Ptr<Bus> mdioDel(Vek::Name name);
   Vek::Ptr<Bus> mdioDel(MdioMap::Iterator& at);
   void mdioDelAll();
   void mdioNotify(Vek::Name name);

   /// The multiplexers.
   MuxMap const& muxMap() const { return mux_; }
   Vek::Ptr<Mux> mux(Vek::Name name) const;
   Vek::Ptr<Mux> muxIs(Vek::Name name);
   Vek::Ptr<Mux> newMux(Vek::Name name);
   Vek::Ptr<Mux> muxDel(Vek::Name name);
   Vek::Ptr<Mux> muxDel(MuxMap::Iterator& at);
   void muxDelAll();
   void muxNotify(Vek::Name name);

   /// The accelerator blocks.
   AccelBlockMap const& accelBlockMap() const { return accelBlock_; }
   Vek::Ptr<AccelBlock> accelBlock(TirvoAccelId id) const;
   /// Raises the name-in-use exception when the block exists with another offset.
   Vek::Ptr<AccelBlock> accelBlockIs(TirvoAccelId id, unsigned offset);
   Vek::Ptr<AccelBlock> newAccelBlock(TirvoAccelId id, unsigned offset);
   Vek::Ptr<AccelBlock> accelBlockDel(TirvoAccelId id);
   Vek::Ptr<AccelBlock> accelBlockDel(AccelBlockMap::Iterator& at);
   void accelBlockDelAll();
   void accelBlockNotify(TirvoAccelId id);

   /// The devices.
   DeviceMap const& deviceMap() const { return device_; }
   Vek::Ptr<Device> device(Vek::Name name) const;
   /// Raises the name-in-use exception when the device exists with another port address.
   Vek::Ptr<Device> deviceIs(Vek::Name name, PortAddr portAddr);
   Vek::Ptr<Device> newDevice(Vek::Name name, PortAddr portAddr);
   Vek::Ptr<Device> deviceDel(Vek::Name name);
   Vek::Ptr<Device> deviceDel(DeviceMap::Iterator& at);
   void deviceDelAll();
   void deviceNotify(Vek::Name name);

 private:
   Cell::CellId cellId_;
   MdioMap mdio_;
   MuxMap mux_;
   AccelBlockMap accelBlock_;
   DeviceMap device_;
};

/// The root of the topology model.
class VEK_EXPORT Topology : public ModelEntity<Topology> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::Topology";
   struct Description;
   class NotifieeConst;

   using NodeMap = Vek::HashMap<TopologyNode, Cell::CellId, TopologyNode>;

   explicit Topology(Vek::Name name);
   ~Topology() override;

   /// One node per cell, which the topology owns.
   NodeMap const& nodeMap() const { return node_; }
   Vek::Ptr<TopologyNode> node(Cell::CellId cellId) const;
   Vek::Ptr<TopologyNode> nodeIs(Cell::CellId cellId);
   Vek::Ptr<TopologyNode> newNode(Cell::CellId cellId);
   Vek::Ptr<TopologyNode> nodeDel(Cell::CellId cellId);
   Vek::Ptr<TopologyNode> nodeDel(NodeMap::Iterator& at);
   void nodeDelAll();
   void nodeNotify(Cell::CellId cellId);

 private:
   NodeMap node_;
};

/// A new root, without a parent and entered nowhere. Every call makes another, whatever the name.
VEK_EXPORT Vek::Ptr<Topology> topologyFactory(Vek::Name name);

/// A row of an accelerator's table of bus speeds (model/QerlinAccel.h): a speed and the bits that select it.
class VEK_EXPORT MdioBusSpeedBits : public ModelEntity<MdioBusSpeedBits> {
 public:
   static constexpr std::string_view fwkTypeName = "Hardware::Mdio::MdioBusSpeedBits";
   struct Description;
   class NotifieeConst;

   MdioBusSpeedBits(Units::Megahertz const& busSpeed, unsigned char bitPattern);
   ~MdioBusSpeedBits() override;

   Units::Megahertz busSpeed() const { return busSpeed_; }
   unsigned char bitPattern() const { return bitPattern_; }

 private:
   Units::Megahertz busSpeed_;
   unsigned char bitPattern_;
};

// The observer classes. Each also has onIsNondestructing(), onZeroReferences() and onNotificationException().
// A collection's last key and pending count belong to the reflection interface, which defers changes in them.

/// Also observes a Mux or an AccelBlock.
class VEK_EXPORT Master::NotifieeConst : public Vek::NotifieeOf<Master> {
 protected:
   NotifieeConst() {}
};

class VEK_EXPORT Device::NotifieeConst : public Vek::NotifieeOf<Device> {
 public:
   virtual void onUpstreamBus() {}

 protected:
   NotifieeConst() {}
};

class VEK_EXPORT AccelBlock::NotifieeConst : public Master::NotifieeConst {
 protected:
   NotifieeConst() {}
};

class VEK_EXPORT Bus::NotifieeConst : public Vek::NotifieeOf<Bus> {
 public:
   virtual void onDevice(PortAddr) {}
   virtual void onDevicevekImmediate() {}
   virtual void onDevice() {}
   virtual void onMdioId(Vek::Ptr<Master> const&) {}
   virtual void onMdioIdvekImmediate() {}
   virtual void onMdioId() {}
   virtual void onConnectionEndpoint(unsigned) {}
   virtual void onConnectionEndpointvekImmediate() {}
   virtual void onConnectionEndpoint() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   PortAddr deviceLastKey;
   std::uint8_t devicePendingCount = 0;
   Vek::Ptr<Master> mdioIdLastKey;
   std::uint8_t mdioIdPendingCount = 0;
   unsigned connectionEndpointLastKey = 0;
   std::uint8_t connectionEndpointPendingCount = 0;
};

class VEK_EXPORT Mux::NotifieeConst : public Master::NotifieeConst {
 public:
   virtual void onUpstreamBus(MuxBusId) {}
   virtual void onUpstreamBusvekImmediate() {}
   virtual void onUpstreamBus() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   MuxBusId upstreamBusLastKey;
   std::uint8_t upstreamBusPendingCount = 0;
};

class VEK_EXPORT TopologyNode::NotifieeConst : public Vek::NotifieeOf<TopologyNode> {
 public:
   virtual void onMdio(Vek::Name) {}
   virtual void onMdiovekImmediate() {}
   virtual void onMdio() {}
   virtual void onMux(Vek::Name) {}
   virtual void onMuxvekImmediate() {}
   virtual void onMux() {}
   virtual void onAccelBlock(TirvoAccelId) {}
   virtual void onAccelBlockvekImmediate() {}
   virtual void onAccelBlock() {}
   virtual void onDevice(Vek::Name) {}
   virtual void onDevicevekImmediate() {}
   virtual void onDevice() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   Vek::Name mdioLastKey;
   std::uint8_t mdioPendingCount = 0;
   Vek::Name muxLastKey;
   std::uint8_t muxPendingCount = 0;
   TirvoAccelId accelBlockLastKey;
   std::uint8_t accelBlockPendingCount = 0;
   Vek::Name deviceLastKey;
   std::uint8_t devicePendingCount = 0;
};

class VEK_EXPORT Topology::NotifieeConst : public Vek::NotifieeOf<Topology> {
 public:
   virtual void onNode(Cell::CellId) {}
   virtual void onNodevekImmediate() {}
   virtual void onNode() {}

 protected:
   NotifieeConst() {}

 private:
   friend Description;
   Cell::CellId nodeLastKey;
   std::uint8_t nodePendingCount = 0;
};

class VEK_EXPORT MdioBusSpeedBits::NotifieeConst : public Vek::NotifieeOf<MdioBusSpeedBits> {
 protected:
   NotifieeConst() {}
};

} // namespace Hardware::Mdio
