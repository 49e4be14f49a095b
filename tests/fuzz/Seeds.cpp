// Writes the valid logs from which the fuzzer starts into the directory that it is given.
#include <tests/support/RandomWorld.h>
#include <tests/support/Records.h>

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace Test;

namespace {

Records logOfRandomChanges(unsigned seed) {
   RandomWorld world(seed);
   auto const source = Demuxer::source("replica", seed % 2 ? 1 : 300);
   Records log;
   for (int change = 0; change < 80; ++change) {
      world.change();
      // The first 40 changes only build up the world, so the first publish meets one with some
      // history. Changes 40 to 79 are then each published and flushed on their own.
      if (change < 40)
         continue;
      // Seeds divisible by 3 publish the engine, the others the topology: seed 6 the engine, seed
      // 7 the topology.
      source->publish(seed % 3 ? Vek::Ptr<Vek::Entity>(world.topology()) : world.engine());
      source->flush();
      std::ranges::move(taken(*source), std::back_inserter(log));
   }
   std::ranges::move(drained(*source), std::back_inserter(log));
   return log;
}

/// Records that no source of this library writes: sync modes, wrappers and even ids.
Records logOfAnotherWriter() {
   // Order matters here: an id is given out before a record is addressed to it. The second record
   // gives 6, the third 7 and the fourth 9; then 7 and 9 name each other, and 7 is released last.
   return {newRoot({"Hardware::Mdio::Topology"}, fields.text("t"), 3),
           plain(3, 144).u16(12).u16(19).u32(7).u32(0x102).u32(0).u16(1).u8(0).id(6),
           member(6, 0x103).text("b").id(7),
           member(6, 0x106).text("d").u8(1).id(9),
           plain(7, 0x102).id(9),
           plain(9, 0x103).id(7),
           plain(7, 135).u32(2),
           plain(7, 135).u32(1),
           plain(6, -144).u16(8).u16(0).u32(-0x103).text("b"),
           release(7)};
}

} // namespace

int main(int argc, char** argv) {
   if (argc != 2) {
      std::cerr << "usage: fuzz_seeds DIRECTORY\n";
      return 2;
   }
   std::filesystem::path const directory = argv[1];
   std::filesystem::create_directories(directory);
   for (unsigned seed = 0; seed < 40; ++seed) {
      Bytes const log = bytesOf(seed == 0 ? logOfAnotherWriter() : logOfRandomChanges(seed));
      std::ofstream file(directory / ("seed-" + std::to_string(seed)), std::ios::binary);
      // Turning exceptions on throws at once if the open above has already failed.
      file.exceptions(std::ios::failbit | std::ios::badbit);
      file.write(reinterpret_cast<char const*>(log.data()), std::ssize(log));
   }
}
