/*
 * Reads six attributes of an accelerator by name through the generic wrapper and expects one call
 * to operator new for each read.
 */
#include <model/QerlinAccel.h>
#include <tests/allocation/Allocations.h>
#include <vek/generic/Wrap.h>

#include <gtest/gtest.h>

namespace {

TEST(Reflection, ReadingAScalarAllocatesItsResultAndNothingElse) {
   auto const engine = Hardware::Mdio::engineFactory("engine");
   auto const accel = Vek::wrap(engine->accelIs(Hardware::TirvoAccelId(1), 0, nullptr));
   for (Vek::Name const name : {"ready", "busSpeed", "offset", "name", "fwkKey", "isNondestructing"}) {
      // The lookup of the attribute's id is measured too, so it may not allocate.
      auto const read = [&] {
         accel->attributeOp({accel->attributeId(name), Vek::GenericIf::AttributeOp::get});
      };
      EXPECT_EQ(::Test::allocationsDuring(read), 1u) << name;
   }
}

} // namespace
