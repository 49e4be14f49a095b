// An entity of any type, for tests that are the same for all of them.
#pragma once

#include <model/QerlinAccel.h>

namespace Test {

/// The entity has no parent. Its arguments differ from each other, so that a mix-up shows in a record.
template <class X>
Vek::Ptr<X> makeSample() {
   using namespace Hardware;
   using namespace Hardware::Mdio;
   if constexpr (std::same_as<X, Device>)
      return Vek::make<X>("x", PortAddr(2));
   else if constexpr (std::same_as<X, AccelBlock>)
      return Vek::make<X>(TirvoAccelId(5), 0x1000);
   else if constexpr (std::same_as<X, TopologyNode>)
      return Vek::make<X>(Cell::CellId(0x102));
   else if constexpr (std::same_as<X, MdioBusSpeedBits>)
      return Vek::make<X>(Units::Megahertz(2.5), std::uint8_t(0x3c));
   else if constexpr (std::same_as<X, Accelerator>)
      return Vek::make<X>("x", TirvoAccelId(5), 0x1000, nullptr);
   else
      return Vek::make<X>("x");
}

} // namespace Test
