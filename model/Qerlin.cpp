// The topology model's named operations. Each forwards to the mechanism that all attributes of its kind share.
#include <model/internal/TopologyDescriptions.h>

#include <model/internal/EntityOperations.h>

#include <vector>

namespace Hardware::Mdio {

using Vek::Name;
using Vek::Ptr;

namespace {

/// Lasts while a bus is destroyed. Every chain of references runs through buses, and a peer can make one of any
/// length. So a bus that dies deep inside the deaths of others leaves what it refers to to the outermost, which
/// releases it in a loop.
class DyingBus {
 public:
   // At depth 16 or more, copies the references of the bus into the outermost guard's list. The
   // extra count keeps those peers alive while tearDown lets go of them, so the nesting stops
   // there. Take 40 buses chained through devices that nothing else holds: buses 1 to 16 nest, and
   // the sixteenth leaves its device. Releasing that device from the loop starts bus 17 at depth
   // 2, so the next round runs to bus 31.
   explicit DyingBus(Bus const& bus) {
      if (++depth_ == 1)
         outermost_ = this;
      // At depths 1 to 15 nothing is copied, and tearDown releases the peers by plain recursion.
      if (depth_ < deepest)
         return;
      for (auto const& entry : bus.deviceMap())
         outermost_->left_.push_back(entry.value());
      // The masters count too: one can be a Mux, which refers to further buses and so continues
      // the chain.
      for (auto const& entry : bus.mdioIdMap())
         outermost_->left_.push_back(entry.fwkKey());
   }
   // A copy would count the same bus out twice, and outermost_ holds the address of one particular
   // guard.
   DyingBus(DyingBus const&) = delete;
   // Only the outermost guard finds anything in its list. It lowers depth_ after the loop, so that
   // a bus dying inside the loop enters at depth 2 and adds to this same list instead of becoming
   // outermost itself.
   ~DyingBus() {
      while (!left_.empty()) {
         // Moving the reference out first delays the death to the end of the loop body, when
         // pop_back has finished. Otherwise a nested death could push into the vector in the
         // middle of that call.
         Ptr<Vek::Entity> const released = std::move(left_.back()); // its death may add to the list
         left_.pop_back();
      }
      if (--depth_ == 0)
         outermost_ = nullptr;
   }

 private:
   // A larger value costs more stack, a smaller one more copying. At 1, even a bus that dies alone
   // would go through the list.
   static constexpr unsigned deepest = 16;
   // Each thread destroys on its own stack, so each has its own depth and its own outermost guard.
   static inline thread_local unsigned depth_ = 0;
   static inline thread_local DyingBus* outermost_ = nullptr;

   // Devices and masters share one list, hence the common base type.
   std::vector<Ptr<Vek::Entity>> left_;
};

} // namespace

Master::Master(Name name) : ModelEntity(std::move(name)) {}

// tearDown is called here and not from a base destructor, because by then the members of Master
// would already be gone. The other entity types do the same.
Master::~Master() {
   tearDown();
}

Device::Device(Name name, PortAddr portAddr) : ModelEntity(std::move(name)), portAddr_(portAddr) {}

Device::~Device() {
   tearDown();
}

// Sets this end only. Filing the device in the bus is a separate call, Bus::deviceIs.
void Device::upstreamBusIs(Ptr<Bus> const& bus) {
   setScalar<Description::UpstreamBusAttr>(*this, bus);
}

AccelBlock::AccelBlock(TirvoAccelId id, unsigned offset) : ModelEntity(Name()), id_(id), offset_(offset) {}

// The destructor of Master follows this one and calls its own tearDown, so each level clears the
// attributes that it declares.
AccelBlock::~AccelBlock() {
   tearDown();
}

// The node is found through the parent link at each call, not stored. The const is cast away at
// the end, so even a const block hands out a node that can be changed.
TopologyNode* AccelBlock::node() const {
   return const_cast<TopologyNode*>(Vek::narrow<TopologyNode const>(parent().ptr()));
}

Bus::Bus(Name name) : ModelEntity(std::move(name)) {}

// The guard has to come before tearDown, while the maps are still full, and it ends after
// tearDown, when this bus has dropped its own references.
Bus::~Bus() {
   DyingBus dying(*this);
   tearDown();
}

// The check comes before the move, so a value refused by an exception leaves the entry as it was.
void Bus::VekDevice::valueIs(Ptr<Device> device) {
   requireEntryValue<Description::DeviceAttr>(*this, device);
   device_ = std::move(device);
}

Ptr<Device> Bus::device(PortAddr portAddr) const {
   return lookUp<Description::DeviceAttr>(*this, portAddr);
}
// No port is passed, since the key comes from the device: one made with PortAddr(3) is looked up
// with PortAddr(3).
void Bus::deviceIs(Ptr<Device> const& device) {
   setEntry<Description::DeviceAttr>(*this, device);
}
// Returns the map entry, not the device, which the caller already has. The new functions for owned
// members return the member.
Ptr<Bus::VekDevice> Bus::newDevice(Ptr<Device> const& device) {
   return insertNew<Description::DeviceAttr>(*this, device);
}
Ptr<Device> Bus::deviceDel(PortAddr portAddr) {
   return removeKey<Description::DeviceAttr>(*this, portAddr);
}
Ptr<Device> Bus::deviceDel(DeviceMap::Iterator& at) {
   return removeAt<Description::DeviceAttr>(*this, at);
}
// Empties the bus's side only; each device keeps its upstreamBus until that is set to something
// else.
void Bus::deviceDelAll() {
   removeAll<Description::DeviceAttr>(*this);
}
void Bus::deviceNotify(PortAddr portAddr) {
   notifyKey<Description::DeviceAttr>(*this, portAddr);
}

BusId Bus::mdioId(Ptr<Master> const& master) const {
   return lookUp<Description::MdioIdAttr>(*this, master);
}
void Bus::mdioIdIs(Ptr<Master> const& master, BusId busId) {
   setEntry<Description::MdioIdAttr>(*this, master, busId);
}
Ptr<Bus::VekMdioId> Bus::newMdioId(Ptr<Master> const& master, BusId busId) {
   return insertNew<Description::MdioIdAttr>(*this, master, busId);
}
BusId Bus::mdioIdDel(Ptr<Master> const& master) {
   return removeKey<Description::MdioIdAttr>(*this, master);
}
BusId Bus::mdioIdDel(MdioIdMap::Iterator& at) {
   return removeAt<Description::MdioIdAttr>(*this, at);
}
void Bus::mdioIdDelAll() {
   removeAll<Description::MdioIdAttr>(*this);
}
void Bus::mdioIdNotify(Ptr<Master> const& master) {
   notifyKey<Description::MdioIdAttr>(*this, master);
}

Ptr<Fru::ConnectionEndpoint> Bus::connectionEndpoint(unsigned id) const {
   return lookUp<Description::ConnectionEndpointAttr>(*this, id);
}
// Unlike devices and masters, which the caller supplies, an endpoint is created by the bus from
// its id.
Ptr<Fru::ConnectionEndpoint> Bus::connectionEndpointIs(unsigned id) {
   return findOrCreate<Description::ConnectionEndpointAttr>(*this, id);
}
Ptr<Fru::ConnectionEndpoint> Bus::newConnectionEndpoint(unsigned id) {
   return insertNew<Description::ConnectionEndpointAttr>(*this, id);
}
Ptr<Fru::ConnectionEndpoint> Bus::connectionEndpointDel(unsigned id) {
   return removeKey<Description::ConnectionEndpointAttr>(*this, id);
}
Ptr<Fru::ConnectionEndpoint> Bus::connectionEndpointDel(ConnectionEndpointMap::Iterator& at) {
   return removeAt<Description::ConnectionEndpointAttr>(*this, at);
}
void Bus::connectionEndpointDelAll() {
   removeAll<Description::ConnectionEndpointAttr>(*this);
}
void Bus::connectionEndpointNotify(unsigned id) {
   notifyKey<Description::ConnectionEndpointAttr>(*this, id);
}

Mux::Mux(Name name) : ModelEntity(std::move(name)) {}

Mux::~Mux() {
   tearDown();
}

// Checks without storing, unlike Bus::VekDevice::valueIs, which does both.
void Mux::VekUpstreamBus::requireValue(Ptr<Bus> const& bus) const {
   requireEntryValue<Description::UpstreamBusAttr>(*this, bus);
}

Ptr<Bus> Mux::upstreamBus(MuxBusId id) const {
   return lookUp<Description::UpstreamBusAttr>(*this, id);
}
void Mux::upstreamBusIs(MuxBusId id, Ptr<Bus> const& bus) {
   setEntry<Description::UpstreamBusAttr>(*this, id, bus);
}
Ptr<Mux::VekUpstreamBus> Mux::newUpstreamBus(MuxBusId id, Ptr<Bus> const& bus) {
   return insertNew<Description::UpstreamBusAttr>(*this, id, bus);
}
Ptr<Bus> Mux::upstreamBusDel(MuxBusId id) {
   return removeKey<Description::UpstreamBusAttr>(*this, id);
}
Ptr<Bus> Mux::upstreamBusDel(UpstreamBusMap::Iterator& at) {
   return removeAt<Description::UpstreamBusAttr>(*this, at);
}
void Mux::upstreamBusDelAll() {
   removeAll<Description::UpstreamBusAttr>(*this);
}
void Mux::upstreamBusNotify(MuxBusId id) {
   notifyKey<Description::UpstreamBusAttr>(*this, id);
}

TopologyNode::TopologyNode(Cell::CellId cellId) : ModelEntity(Name()), cellId_(cellId) {}

// This does not unwire the cell. A bus drops its devices in its own destructor, which is not
// reached while one of those devices still counts the bus.
TopologyNode::~TopologyNode() {
   tearDown();
}

Ptr<Bus> TopologyNode::mdio(Name name) const {
   return lookUp<Description::MdioAttr>(*this, name);
}
Ptr<Bus> TopologyNode::mdioIs(Name name) {
   return findOrCreate<Description::MdioAttr>(*this, name);
}
Ptr<Bus> TopologyNode::newMdio(Name name) {
   return insertNew<Description::MdioAttr>(*this, name);
}
Ptr<Bus> TopologyNode::mdioDel(Name name) {
   return removeKey<Description::MdioAttr>(*this, name);
}
Ptr<Bus> TopologyNode::mdioDel(MdioMap::Iterator& at) {
   return removeAt<Description::MdioAttr>(*this, at);
}
void TopologyNode::mdioDelAll() {
   removeAll<Description::MdioAttr>(*this);
}
void TopologyNode::mdioNotify(Name name) {
   notifyKey<Description::MdioAttr>(*this, name);
}

Ptr<Mux> TopologyNode::mux(Name name) const {
   return lookUp<Description::MuxAttr>(*this, name);
}
Ptr<Mux> TopologyNode::muxIs(Name name) {
   return findOrCreate<Description::MuxAttr>(*this, name);
}
Ptr<Mux> TopologyNode::newMux(Name name) {
   return insertNew<Description::MuxAttr>(*this, name);
}
Ptr<Mux> TopologyNode::muxDel(Name name) {
   return removeKey<Description::MuxAttr>(*this, name);
}
Ptr<Mux> TopologyNode::muxDel(MuxMap::Iterator& at) {
   return removeAt<Description::MuxAttr>(*this, at);
}
void TopologyNode::muxDelAll() {
   removeAll<Description::MuxAttr>(*this);
}
void TopologyNode::muxNotify(Name name) {
   notifyKey<Description::MuxAttr>(*this, name);
}

Ptr<AccelBlock> TopologyNode::accelBlock(TirvoAccelId id) const {
   return lookUp<Description::AccelBlockAttr>(*this, id);
}
Ptr<AccelBlock> TopologyNode::accelBlockIs(TirvoAccelId id, unsigned offset) {
   return findOrCreate<Description::AccelBlockAttr>(*this, id, offset);
}
Ptr<AccelBlock> TopologyNode::newAccelBlock(TirvoAccelId id, unsigned offset) {
   return insertNew<Description::AccelBlockAttr>(*this, id, offset);
}
Ptr<AccelBlock> TopologyNode::accelBlockDel(TirvoAccelId id) {
   return removeKey<Description::AccelBlockAttr>(*this, id);
}
Ptr<AccelBlock> TopologyNode::accelBlockDel(AccelBlockMap::Iterator& at) {
   return removeAt<Description::AccelBlockAttr>(*this, at);
}
void TopologyNode::accelBlockDelAll() {
   removeAll<Description::AccelBlockAttr>(*this);
}
void TopologyNode::accelBlockNotify(TirvoAccelId id) {
   notifyKey<Description::AccelBlockAttr>(*this, id);
}

Ptr<Device> TopologyNode::device(Name name) const {
   return lookUp<Description::DeviceAttr>(*this, name);
}
// The port matters even when the name exists: if phy0 was made with port 0, asking for it with
// port 0 returns it, but asking with port 9 throws NameInUseException.
Ptr<Device> TopologyNode::deviceIs(Name name, PortAddr portAddr) {
   return findOrCreate<Description::DeviceAttr>(*this, name, portAddr);
}
Ptr<Device> TopologyNode::newDevice(Name name, PortAddr portAddr) {
   return insertNew<Description::DeviceAttr>(*this, name, portAddr);
}
Ptr<Device> TopologyNode::deviceDel(Name name) {
   return removeKey<Description::DeviceAttr>(*this, name);
}
Ptr<Device> TopologyNode::deviceDel(DeviceMap::Iterator& at) {
   return removeAt<Description::DeviceAttr>(*this, at);
}
void TopologyNode::deviceDelAll() {
   removeAll<Description::DeviceAttr>(*this);
}
void TopologyNode::deviceNotify(Name name) {
   notifyKey<Description::DeviceAttr>(*this, name);
}

Topology::Topology(Name name) : ModelEntity(std::move(name)) {}

Topology::~Topology() {
   tearDown();
}

Ptr<TopologyNode> Topology::node(Cell::CellId cellId) const {
   return lookUp<Description::NodeAttr>(*this, cellId);
}
Ptr<TopologyNode> Topology::nodeIs(Cell::CellId cellId) {
   return findOrCreate<Description::NodeAttr>(*this, cellId);
}
Ptr<TopologyNode> Topology::newNode(Cell::CellId cellId) {
   return insertNew<Description::NodeAttr>(*this, cellId);
}
Ptr<TopologyNode> Topology::nodeDel(Cell::CellId cellId) {
   return removeKey<Description::NodeAttr>(*this, cellId);
}
// The iterator is taken by reference and can still be advanced after the removal, so a loop may
// delete each node as it walks.
Ptr<TopologyNode> Topology::nodeDel(NodeMap::Iterator& at) {
   return removeAt<Description::NodeAttr>(*this, at);
}
void Topology::nodeDelAll() {
   removeAll<Description::NodeAttr>(*this);
}
void Topology::nodeNotify(Cell::CellId cellId) {
   notifyKey<Description::NodeAttr>(*this, cellId);
}

// Nothing here keeps the topology, so it lives as long as somebody holds a reference to it.
Ptr<Topology> topologyFactory(Name name) {
   return Vek::make<Topology>(std::move(name));
}

MdioBusSpeedBits::MdioBusSpeedBits(Units::Megahertz const& busSpeed, unsigned char bitPattern)
      : ModelEntity(Name()), busSpeed_(busSpeed), bitPattern_(bitPattern) {}

MdioBusSpeedBits::~MdioBusSpeedBits() {
   tearDown();
}

// Clause is not among the ModelEntity types below, which have a static _fwkType of their own, so
// it gets a free function.
Vek::VekType* _fwkType_Clause() {
   return descriptorOf<Clause>();
}

template class ByteId<BusId>;
template class ByteId<PortAddr>;
template class ByteId<MuxBusId>;
// The header only declares the members of ModelEntity, so a new entity type needs its line here or
// its users will not link. The second argument has to repeat the base that the class names, as
// with Master for AccelBlock and Mux; another base would instantiate an unrelated type.
template class ModelEntity<Master>;
template class ModelEntity<Device>;
template class ModelEntity<AccelBlock, Master>;
template class ModelEntity<Bus>;
template class ModelEntity<Mux, Master>;
template class ModelEntity<TopologyNode>;
template class ModelEntity<Topology>;
template class ModelEntity<MdioBusSpeedBits>;

} // namespace Hardware::Mdio
