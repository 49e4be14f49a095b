// Feeds arbitrary bytes to a replica, and relays whatever it accepts to a second one.
//
// The first replica may refuse anything, with one of the framework's exceptions. What the relay writes is a
// well-formed log whatever the first has been fed, so the second must refuse nothing and end equal to it.
#include <tests/support/Records.h>
#include <tests/support/State.h>

#include <vek/core/Assert.h>

#include <algorithm>
#include <random>

using namespace Test;

namespace {

void receiveAll(Demuxer& replica, std::span<std::byte const> bytes) {
   while (replica.state() == Demuxer::open) {
      try {
         return replica.receive(std::exchange(bytes, {}));
      } catch (Vek::Exception const&) { // that record is dropped; go on with those behind it
      }
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
   auto const replica = Demuxer::replica("fuzzer");
   auto const relay = Demuxer::source("second", size % 2 ? 1 : 1 + size % 500);
   auto const second = Demuxer::replica("relay");

   std::size_t const slice = 1 + size / (1 + size % 7);
   for (auto rest = std::as_bytes(std::span(data, size)); !rest.empty();) {
      auto const bytes = rest.first(std::min(slice, rest.size()));
      rest = rest.subspan(bytes.size());
      receiveAll(*replica, bytes);
      for (auto const& entity : entitiesOn(*replica))
         if (!entity->parent())
            relay->publish(entity);
      if (rest.size() % 3 == 0)
         pump(*relay, *second);
   }
   VEK_ASSERT(stateOf(*second) == stateOf(*relay));

   closeAndUntangle(*replica);
   pump(*relay, *second);
   VEK_ASSERT(second->reactorMap().empty());
   return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

/// Most changes of single bytes break a frame, which ends the connection. So mostly change whole records.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
   std::minstd_rand random(seed);
   Records records = recordsOf(std::as_bytes(std::span(data, size)));
   if (records.empty() || random() % 10 == 0)
      return LLVMFuzzerMutate(data, size, maxSize);

   auto const any = [&] { return records.begin() + static_cast<std::ptrdiff_t>(random() % records.size()); };
   switch (random() % 6) {
   case 0:
      records.erase(any());
      break;
   case 1:
      records.insert(any(), Record(*any()));
      break;
   case 2:
      std::iter_swap(any(), any());
      break;
   case 3: // addressed to another entity
      std::copy_n(Record(*any()).bytes.begin(), 8, any()->bytes.begin());
      break;
   default:
      Bytes& bytes = any()->bytes;
      std::size_t const length = bytes.size();
      bytes.resize(length + 16);
      auto* const start = reinterpret_cast<std::uint8_t*>(bytes.data());
      bytes.resize(std::max(Record::headerSize, LLVMFuzzerMutate(start, length, bytes.size())));
   }
   Bytes const log = bytesOf(records);
   size = std::min(log.size(), maxSize);
   std::copy_n(log.begin(), size, reinterpret_cast<std::byte*>(data));
   return size;
}
