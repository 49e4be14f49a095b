// The state adapters of the topology model: X::VekNboAttrLogSa, with its notifiee VekNboAttrLogSaAdapter_ and
// its FlowOut. internal/StateAdapter.h has the class, and internal/Forwarders.h the members that each line
// below gives it.
//
// To replicate, a host needs only <vek/log/Demuxer.h>. This header is for one that drives adapters itself.
#pragma once

#include <attrlog/internal/StateAdapter.h>
#include <model/internal/TopologyDescriptions.h>

namespace Hardware::Mdio::AttrLog {

QERLIN_LOG_SCALAR(Device, UpstreamBus);
QERLIN_LOG_REFERENCES(Bus, Device);
QERLIN_LOG_VALUES_BY_ENTITY(Bus, MdioId);
QERLIN_LOG_MEMBERS(Bus, ConnectionEndpoint, connectionEndpoint);
QERLIN_LOG_REFERENCES(Mux, UpstreamBus);
QERLIN_LOG_MEMBERS(TopologyNode, Mdio, mdio);
QERLIN_LOG_MEMBERS(TopologyNode, Mux, mux);
QERLIN_LOG_MEMBERS(TopologyNode, AccelBlock, accelBlock);
QERLIN_LOG_MEMBERS(TopologyNode, Device, device);
QERLIN_LOG_MEMBERS(Topology, Node, node);

extern template class StateAdapter<Master>;
extern template class StateAdapter<Device>;
extern template class StateAdapter<AccelBlock>;
extern template class StateAdapter<Bus>;
extern template class StateAdapter<Mux>;
extern template class StateAdapter<TopologyNode>;
extern template class StateAdapter<Topology>;
extern template class StateAdapter<MdioBusSpeedBits>;

} // namespace Hardware::Mdio::AttrLog
