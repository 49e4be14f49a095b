// The attributes of the topology model, each described once (see Description.h).
#pragma once

#include <model/Qerlin.h>
#include <model/internal/Description.h>

namespace Hardware::Mdio {

// Describes only how a Master is made, from its name; it lists no attributes of its own.
struct Master::Description : EntityDescription {
   using Constructor = TypeList<NameAttr>;
};

// A device is found in two ways: TopologyNode owns it under its name, and Bus refers to it under
// its portAddr. Constructor has the same order as the arguments of TopologyNode's device
// collection: name, then portAddr.
struct Device::Description : EntityDescription {
   struct PortAddrAttr : Parameter<Device, PortAddr, 0x102> {
      static constexpr std::string_view name = "portAddr";
      static constexpr auto get = &Device::portAddr;
   };
   // A reference that can change after construction, unlike portAddr. On tearDown it is set to
   // null, so a device that is torn down no longer holds on to its bus.
   struct UpstreamBusAttr : Scalar<Device, Vek::Ptr<Bus>, 0x103> {
      static constexpr std::string_view name = "upstreamBus";
      static constexpr auto storage = &Device::upstreamBus_;
      static constexpr auto callback = &NotifieeConst::onUpstreamBus;
   };
   using Constructor = TypeList<NameAttr, PortAddrAttr>;
   using Attributes = TypeList<PortAddrAttr, UpstreamBusAttr>;
   using KeyParameter = NameAttr;
};

// Made without a name: the id identifies the block. TopologyNode's accelBlock collection passes
// exactly these two arguments in this order, so it needs no makeElement, whereas Engine's accel
// has to supply a name.
struct AccelBlock::Description : EntityDescription {
   struct IdAttr : Parameter<AccelBlock, TirvoAccelId, 0x102> {
      static constexpr std::string_view name = "id";
      static constexpr auto get = &AccelBlock::id;
   };
   struct OffsetAttr : Parameter<AccelBlock, unsigned, 0x103> {
      static constexpr std::string_view name = "offset";
      static constexpr auto get = &AccelBlock::offset;
   };
   // Refers to a method where other attributes name storage. There is no callback to report a
   // change, and tearDown has nothing to reset for it.
   struct NodeAttr : Function<AccelBlock, Vek::Ptr<TopologyNode const>, 0x104> {
      static constexpr std::string_view name = "node";
      static constexpr auto call = &AccelBlock::node;
   };
   using Constructor = TypeList<IdAttr, OffsetAttr>;
   using Attributes = TypeList<IdAttr, OffsetAttr, NodeAttr>;
   using KeyParameter = IdAttr;
};

/// The platform's endpoint is made from this; it registers no attribute of its own, so the id is nominal.
struct EndpointIdAttr : Parameter<Fru::ConnectionEndpoint, unsigned, Vek::AttrId::fwkKey> {
   // The name does matter: it is registered as the argument name of Bus's connectionEndpoint
   // collection.
   static constexpr std::string_view name = "id";
   static constexpr auto get = &Fru::ConnectionEndpoint::id;
};

// Holds its members in three ways: devices by reference, mdioId as plain values, and endpoints as
// owner. On tearDown the owned endpoints are removed first; then the storage is cleared in reverse
// order of Attributes: connectionEndpoint, mdioId, device.
struct Bus::Description : EntityDescription {
   // The key is the device's own portAddr, which is fixed at construction, so a device cannot move
   // to another key while it is in the map. A null device has no address to be keyed by, and
   // nullRefusal is the text for that case.
   struct DeviceAttr : ReferenceCollection<Bus, DeviceMap, 0x102, Device::Description::PortAddrAttr> {
      static constexpr std::string_view name = "device";
      static constexpr auto storage = &Bus::device_;
      static constexpr Callback callback = &NotifieeConst::onDevice;
      static constexpr auto lastKey = &NotifieeConst::deviceLastKey;
      static constexpr auto pendingCount = &NotifieeConst::devicePendingCount;
      static constexpr char const* nullRefusal =
            "null _device parameter to mutator for Hardware::Mdio::Bus::device not allowed\"";
   };
   // The members are values, not entities, so there is no element to construct and no element
   // attribute to serve as key.
   struct MdioIdAttr : ValueMap<Bus, MdioIdMap, 0x103> {
      static constexpr std::string_view name = "mdioId";
      static constexpr auto storage = &Bus::mdioId_;
      static constexpr Callback callback = &NotifieeConst::onMdioId;
      static constexpr auto lastKey = &NotifieeConst::mdioIdLastKey;
      static constexpr auto pendingCount = &NotifieeConst::mdioIdPendingCount;
   };
   // The endpoint's name is empty, so it is keyed by its id. The one argument is the whole
   // constructor of Fru::ConnectionEndpoint.
   struct ConnectionEndpointAttr : OwningCollection<Bus, ConnectionEndpointMap, 0x104, EndpointIdAttr> {
      static constexpr std::string_view name = "connectionEndpoint";
      static constexpr auto storage = &Bus::connectionEndpoint_;
      static constexpr Callback callback = &NotifieeConst::onConnectionEndpoint;
      static constexpr auto lastKey = &NotifieeConst::connectionEndpointLastKey;
      static constexpr auto pendingCount = &NotifieeConst::connectionEndpointPendingCount;
   };
   using Constructor = TypeList<NameAttr>;
   using Attributes = TypeList<DeviceAttr, MdioIdAttr, ConnectionEndpointAttr>;
   using KeyParameter = NameAttr;
};

struct Mux::Description : EntityDescription {
   // Unlike Bus's device, no attribute of the element gives the key: a bus does not know its place
   // in the mux. The attribute is therefore registered through define(), and keyName supplies a
   // name for the key.
   struct UpstreamBusAttr : ReferenceCollection<Mux, UpstreamBusMap, 0x102> {
      static constexpr std::string_view name = "upstreamBus";
      static constexpr auto storage = &Mux::upstreamBus_;
      static constexpr Callback callback = &NotifieeConst::onUpstreamBus;
      static constexpr auto lastKey = &NotifieeConst::upstreamBusLastKey;
      static constexpr auto pendingCount = &NotifieeConst::upstreamBusPendingCount;
      static constexpr std::string_view keyName = "vek_index";
      static constexpr char const* nullRefusal =
            "null _upstreamBus parameter to mutator for Hardware::Mdio::Mux::upstreamBus not allowed";
   };
   using Constructor = TypeList<NameAttr>;
   using Attributes = TypeList<UpstreamBusAttr>;
   using KeyParameter = NameAttr;
};

// Owns four collections and is itself known by its cellId, not by a name. tearDown removes the
// owned members in the order of Attributes: mdio, mux, accelBlock, device. Changing that list
// therefore changes the order of removal as well as the order of registration.
struct TopologyNode::Description : EntityDescription {
   struct CellIdAttr : Parameter<TopologyNode, Cell::CellId, 0x102> {
      static constexpr std::string_view name = "cellId";
      static constexpr auto get = &TopologyNode::cellId;
   };
   struct MdioAttr : OwningCollection<TopologyNode, MdioMap, 0x103, NameAttr> {
      static constexpr std::string_view name = "mdio";
      static constexpr auto storage = &TopologyNode::mdio_;
      static constexpr Callback callback = &NotifieeConst::onMdio;
      static constexpr auto lastKey = &NotifieeConst::mdioLastKey;
      static constexpr auto pendingCount = &NotifieeConst::mdioPendingCount;
   };
   struct MuxAttr : OwningCollection<TopologyNode, MuxMap, 0x104, NameAttr> {
      static constexpr std::string_view name = "mux";
      static constexpr auto storage = &TopologyNode::mux_;
      static constexpr Callback callback = &NotifieeConst::onMux;
      static constexpr auto lastKey = &NotifieeConst::muxLastKey;
      static constexpr auto pendingCount = &NotifieeConst::muxPendingCount;
   };
   // The arguments reuse AccelBlock's own attributes, so the registered argument names are id and
   // offset. AccelBlock::Description has to be defined above for this.
   struct AccelBlockAttr : OwningCollection<TopologyNode, AccelBlockMap, 0x105, AccelBlock::Description::IdAttr,
                                            AccelBlock::Description::OffsetAttr> {
      static constexpr std::string_view name = "accelBlock";
      static constexpr auto storage = &TopologyNode::accelBlock_;
      static constexpr Callback callback = &NotifieeConst::onAccelBlock;
      static constexpr auto lastKey = &NotifieeConst::accelBlockLastKey;
      static constexpr auto pendingCount = &NotifieeConst::accelBlockPendingCount;
   };
   // The owning side of a device, keyed by name. Bus has an attribute of the same name that only
   // refers to devices and is keyed by port address.
   struct DeviceAttr
         : OwningCollection<TopologyNode, DeviceMap, 0x106, NameAttr, Device::Description::PortAddrAttr> {
      static constexpr std::string_view name = "device";
      static constexpr auto storage = &TopologyNode::device_;
      static constexpr Callback callback = &NotifieeConst::onDevice;
      static constexpr auto lastKey = &NotifieeConst::deviceLastKey;
      static constexpr auto pendingCount = &NotifieeConst::devicePendingCount;
   };
   using Constructor = TypeList<CellIdAttr>;
   using Attributes = TypeList<CellIdAttr, MdioAttr, MuxAttr, AccelBlockAttr, DeviceAttr>;
   using KeyParameter = CellIdAttr;
};

struct Topology::Description : EntityDescription {
   // A node is made from its cell id alone, which is also its key, so two nodes cannot share a
   // cell in one topology.
   struct NodeAttr : OwningCollection<Topology, NodeMap, 0x102, TopologyNode::Description::CellIdAttr> {
      static constexpr std::string_view name = "node";
      static constexpr auto storage = &Topology::node_;
      static constexpr Callback callback = &NotifieeConst::onNode;
      static constexpr auto lastKey = &NotifieeConst::nodeLastKey;
      static constexpr auto pendingCount = &NotifieeConst::nodePendingCount;
   };
   using Constructor = TypeList<NameAttr>;
   using Attributes = TypeList<NodeAttr>;
   // Lets newEntity build a Topology from its name alone, without using the directory.
   static constexpr bool isRoot = true;
};

// Both values are constructor parameters and are registered as fixed, so another pattern for a
// speed means another row. Although the engine model's Accelerator uses these rows, the type
// belongs to TopologyTypes, so asking for its descriptor runs vekInitQerlin.
struct MdioBusSpeedBits::Description : EntityDescription {
   struct BusSpeedAttr : Parameter<MdioBusSpeedBits, Units::Megahertz, 0x102> {
      static constexpr std::string_view name = "busSpeed";
      static constexpr auto get = &MdioBusSpeedBits::busSpeed;
   };
   struct BitPatternAttr : Parameter<MdioBusSpeedBits, unsigned char, 0x103> {
      static constexpr std::string_view name = "bitPattern";
      static constexpr auto get = &MdioBusSpeedBits::bitPattern;
   };
   using Constructor = TypeList<BusSpeedAttr, BitPatternAttr>;
   using Attributes = TypeList<BusSpeedAttr, BitPatternAttr>;
};

/// The model's types in the order of registration.
using TopologyTypes = ModelTypes<Clause, BusId, PortAddr, MuxBusId, Master, Device, AccelBlock, Bus, Mux,
                                 TopologyNode, Topology, MdioBusSpeedBits>;

} // namespace Hardware::Mdio
