/*
 * Instantiates the state adapters and the entry points of Accelerator and Engine.
 */
#include <attrlog/QerlinAccelLog.h>

#include <attrlog/internal/EntryPoints.h>

namespace Hardware::Mdio {

QERLIN_LOG_ENTITY(Accelerator);
QERLIN_LOG_ENTITY(Engine);

} // namespace Hardware::Mdio
