/*
 * Instantiates the reading constructor of three ByteId types, then the adapter and entry points of
 * the eight entity types whose adapters QerlinLog.h declares extern.
 */
#include <attrlog/QerlinLog.h>

#include <attrlog/internal/EntryPoints.h>

namespace Hardware::Mdio {

template ByteId<BusId>::ByteId(AttrLog::In*, Vek::StreamBogon);
template ByteId<PortAddr>::ByteId(AttrLog::In*, Vek::StreamBogon);
template ByteId<MuxBusId>::ByteId(AttrLog::In*, Vek::StreamBogon);

QERLIN_LOG_ENTITY(Master);
QERLIN_LOG_ENTITY(Device);
QERLIN_LOG_ENTITY(AccelBlock);
QERLIN_LOG_ENTITY(Bus);
QERLIN_LOG_ENTITY(Mux);
QERLIN_LOG_ENTITY(TopologyNode);
QERLIN_LOG_ENTITY(Topology);
QERLIN_LOG_ENTITY(MdioBusSpeedBits);

} // namespace Hardware::Mdio
