// Loading the library while the registry is not ready. A process loads it only once, so this is one test.
#include <vek/types/IntrospectionReactor.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using Vek::VekType;

VekType const* modelType(Vek::Name const& name) {
   return VekType::typeNode("Hardware::Mdio::" + name);
}

TEST(Loading, WithTheRegistryNotReadyTheModelsWorkUnregistered) {
   // Were the types there already, the library's start-up would have run before the registry is
   // set to not ready below, and the test would prove nothing.
   ASSERT_EQ(modelType("Engine"), nullptr) << "the library is loaded already";
   auto const registry = Vek::IntrospectionReactor::global();
   registry->readyIs(false);
   void* const library = dlopen(QERLIN_FILE, RTLD_NOW);
   ASSERT_NE(library, nullptr) << dlerror();
   // The library is marked never to be unloaded, so closing the handle succeeds and the types
   // looked up below stay valid.
   ASSERT_EQ(dlclose(library), 0); // the descriptors stay

   for (char const* const name :
        {"Clause", "BusId", "PortAddr", "MuxBusId", "Master", "Device", "AccelBlock", "Bus", "Mux",
         "TopologyNode", "Topology", "MdioBusSpeedBits", "Accelerator", "Engine"}) {
      VekType const* const type = modelType(name);
      ASSERT_NE(type, nullptr) << name;
      EXPECT_EQ(type->name(), name);
      // The type itself is known by name, but its attributes are not.
      EXPECT_TRUE(type->attributeQ().empty()) << name;
   }
   EXPECT_EQ(modelType("Mux")->baseType(), modelType("Master"));
   EXPECT_EQ(modelType("Master")->derivedTypeQ().size(), 2u);

   registry->readyIs(true); // too late: nothing asks for registration any more
   // The plug-in is linked to the library loaded above, so this reuses that copy and does not run
   // its initialisers again.
   void* const plugin = dlopen(PLUGIN_FILE, RTLD_NOW);
   ASSERT_NE(plugin, nullptr) << dlerror();
   auto const addAccelerator = reinterpret_cast<int (*)(Vek::Entity*)>(dlsym(plugin, "addAccelerator"));
   auto const handleOfReady = reinterpret_cast<Vek::VekAttr const* (*)()>(dlsym(plugin, "handleOfReady"));
   ASSERT_TRUE(addAccelerator && handleOfReady);

   // This program is not linked to the models, so it makes the engine through its type, not
   // through engineFactory.
   auto const engine = modelType("Engine")->newEntity("engine", nullptr);
   EXPECT_EQ(engine->fwkType(), modelType("Engine"));
   // Observers work without registration: the one accelerator added is heard once.
   EXPECT_EQ(addAccelerator(engine.ptr()), 1);
   EXPECT_EQ(handleOfReady(), nullptr);
   EXPECT_TRUE(registry->types().empty());
}

} // namespace
