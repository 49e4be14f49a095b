// The wrappers of the engine model.
#include <model/internal/EngineDescriptions.h>
#include <reflection/Factories.h>

namespace Hardware::Mdio {

// Generates the engine model's callback layers and wrapper factories, with each entity after its
// own attributes.
QERLIN_REFLECT_SCALAR(Accelerator::Description::HamAttr, onHam);
QERLIN_REFLECT_SCALAR(Accelerator::Description::BusSpeedAttr, onBusSpeed);
QERLIN_REFLECT_COLLECTION(Accelerator::Description::BusSpeedBitsAttr, onBusSpeedBits);
QERLIN_REFLECT_SCALAR(Accelerator::Description::ReadyAttr, onReady);
QERLIN_REFLECT_ENTITY(Accelerator);

QERLIN_REFLECT_COLLECTION(Engine::Description::AccelAttr, onAccel);
QERLIN_REFLECT_SCALAR(Engine::Description::AgentIdAttr, onAgentId);
// Accelerator has an onReady too, but the two don't clash, since each specialization is selected
// by its attribute type.
QERLIN_REFLECT_SCALAR(Engine::Description::ReadyAttr, onReady);
QERLIN_REFLECT_ENTITY(Engine);

} // namespace Hardware::Mdio
