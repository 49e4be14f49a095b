// What loading the library sets up, as far as other parts of it need to know.
#pragma once

#include <vek/types/VekType.h>

#include <string_view>

namespace Hardware::Mdio {

/// Describe a model to the framework's registry: at most once, and only while the registry is ready.
void vekInitQerlin();
void vekInitQerlinAccel();

/// The handle that start-up took for an attribute of an entity type. It is null when the type had no such
/// attribute at that time, as when the registry was not ready.
VEK_EXPORT Vek::VekAttr const* attributeHandle(Vek::VekType const* type, std::string_view attribute);

} // namespace Hardware::Mdio
