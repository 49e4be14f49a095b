// A host's plug-in. Unlike the program that loads it, it is linked to libQerlin and can use the models.
#include <model/QerlinAccel.h>
#include <model/internal/StartUp.h>
#include <tests/support/Observe.h>

namespace {

using namespace Hardware::Mdio;

struct AccelCounter : Engine::NotifieeConst {
   using NotifieeConst::onAccel;
   void onAccel(Hardware::TirvoAccelId) override { ++calls; }
   int calls = 0;
};

} // namespace

/// Adds an accelerator to an engine, and says how many changes an observer heard.
extern "C" int addAccelerator(Vek::Entity* engine) {
   auto const observer = Test::observe<AccelCounter>(engine);
   Vek::narrow<Engine>(engine)->accelIs(Hardware::TirvoAccelId(1), 0, nullptr);
   return observer->calls;
}

extern "C" Vek::VekAttr const* handleOfReady() {
   return attributeHandle(Engine::_fwkType(), "ready");
}
