// The wrappers of the topology model.
#include <model/internal/TopologyDescriptions.h>
#include <reflection/Factories.h>

namespace Hardware::Mdio {

// Generates the wrapper factories of the topology types and the callback layers that their
// wrappers are built on. Within an entity's group the attribute lines must come first:
// QERLIN_REFLECT_ENTITY instantiates the wrapper, whose base classes are the specializations that
// those lines define.
QERLIN_REFLECT_VALUE(Clause);
QERLIN_REFLECT_VALUE(BusId);
QERLIN_REFLECT_VALUE(PortAddr);
QERLIN_REFLECT_VALUE(MuxBusId);

QERLIN_REFLECT_ENTITY(Master);

QERLIN_REFLECT_SCALAR(Device::Description::UpstreamBusAttr, onUpstreamBus);
QERLIN_REFLECT_ENTITY(Device);

QERLIN_REFLECT_ENTITY(AccelBlock);

QERLIN_REFLECT_COLLECTION(Bus::Description::DeviceAttr, onDevice);
QERLIN_REFLECT_COLLECTION(Bus::Description::MdioIdAttr, onMdioId);
QERLIN_REFLECT_COLLECTION(Bus::Description::ConnectionEndpointAttr, onConnectionEndpoint);
QERLIN_REFLECT_ENTITY(Bus);

// A collection here, unlike the scalar of the same name in Device, so onUpstreamBus also has a
// form that takes a key.
QERLIN_REFLECT_COLLECTION(Mux::Description::UpstreamBusAttr, onUpstreamBus);
QERLIN_REFLECT_ENTITY(Mux);

QERLIN_REFLECT_COLLECTION(TopologyNode::Description::MdioAttr, onMdio);
QERLIN_REFLECT_COLLECTION(TopologyNode::Description::MuxAttr, onMux);
QERLIN_REFLECT_COLLECTION(TopologyNode::Description::AccelBlockAttr, onAccelBlock);
QERLIN_REFLECT_COLLECTION(TopologyNode::Description::DeviceAttr, onDevice);
QERLIN_REFLECT_ENTITY(TopologyNode);

QERLIN_REFLECT_COLLECTION(Topology::Description::NodeAttr, onNode);
QERLIN_REFLECT_ENTITY(Topology);

QERLIN_REFLECT_ENTITY(MdioBusSpeedBits);

} // namespace Hardware::Mdio
