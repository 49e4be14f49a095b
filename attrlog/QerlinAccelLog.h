// The state adapters of the engine model; see QerlinLog.h.
#pragma once

#include <attrlog/QerlinLog.h>
#include <model/internal/EngineDescriptions.h>

namespace Hardware::Mdio::AttrLog {

QERLIN_LOG_SCALAR(Accelerator, Ham);
QERLIN_LOG_SCALAR(Accelerator, BusSpeed);
QERLIN_LOG_MEMBERS(Accelerator, BusSpeedBits, busSpeedBits);
QERLIN_LOG_SCALAR(Accelerator, Ready);
QERLIN_LOG_MEMBERS(Engine, Accel, accel);
QERLIN_LOG_SCALAR(Engine, AgentId);
QERLIN_LOG_SCALAR(Engine, Ready);

extern template class StateAdapter<Accelerator>;
extern template class StateAdapter<Engine>;

} // namespace Hardware::Mdio::AttrLog
