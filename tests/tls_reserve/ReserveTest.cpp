// A host's process whose reserve of static TLS other libraries have spent, as loaded plug-ins may. This program
// is linked to none of the libraries, so the reserve is all theirs to spend before the plug-in comes.
#include <gmock/gmock.h>

#include <dlfcn.h>

#include <string>
#include <thread>

namespace {

using testing::HasSubstr;

/// Loads fillers of each size, the largest first, until one of them finds no room.
void spendTheReserve() {
   for (int const size : {FILLER_SIZES}) {
      bool refused = false;
      for (int copy = 1; copy <= FILLER_COPIES && !refused; ++copy) {
         std::string const path =
               FILLER_DIR "/tls_filler_" + std::to_string(size) + '_' + std::to_string(copy) + ".so";
         if (void* const filler = dlopen(path.c_str(), RTLD_NOW)) {
            auto const block = reinterpret_cast<char* (*)()>(dlsym(filler, "fillerBlock"));
            ASSERT_NE(block, nullptr) << dlerror();
            block()[size - 1] = 1;
         } else {
            ASSERT_THAT(dlerror(), HasSubstr("cannot allocate memory in static TLS block")) << path;
            refused = true;
         }
      }
      ASSERT_TRUE(refused) << FILLER_COPIES << " fillers of " << size << " bytes found room: the reserve is"
                           << " larger than this test can spend";
   }
}

TEST(TlsReserve, APlugInLinkingTheLibraryLoadsIntoAProcessThatHasSpentIt) {
   ASSERT_EQ(dlopen(PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the plug-in is loaded already";
   ASSERT_NO_FATAL_FAILURE(spendTheReserve());

   void* const plugin = dlopen(PLUGIN_FILE, RTLD_NOW);
   ASSERT_NE(plugin, nullptr) << dlerror();
   auto const addAccelerator = reinterpret_cast<int (*)()>(dlsym(plugin, "addAcceleratorToANewEngine"));
   ASSERT_NE(addAccelerator, nullptr) << dlerror();
   EXPECT_EQ(addAccelerator(), 1);
   // Another thread gets room for the libraries' thread-locals only as it first reaches them.
   int heard = 0;
   std::thread([&] { heard = addAccelerator(); }).join();
   EXPECT_EQ(heard, 1);
}

} // namespace
