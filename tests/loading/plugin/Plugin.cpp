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

/// Adds an accelerator to an engine of its own, for a program that cannot make one, and says how many changes
/// an observer heard from inside the notification pass; -1 if this code sees a pass under way before it. The
/// plug-in reads the thread's passes itself, as a host's code built without the libraries' options does.
extern "C" int addAcceleratorToANewEngine() {
   struct PassWitness : Engine::NotifieeConst {
      using NotifieeConst::onAccel;
      void onAccel(Hardware::TirvoAccelId) override {
         calls += !Vek::NotificationPass::beganSince(Vek::NotificationPass::next());
      }
      int calls = 0;
   };
   if (!Vek::NotificationPass::beganSince(Vek::NotificationPass::next()))
      return -1;
   auto const engine = engineFactory("engine");
   auto const observer = Test::observe<PassWitness>(engine);
   engine->accelIs(Hardware::TirvoAccelId(1), 0, nullptr);
   return observer->calls;
}

extern "C" Vek::VekAttr const* handleOfReady() {
   return attributeHandle(Engine::_fwkType(), "ready");
}
