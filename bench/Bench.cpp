// Measures the library against plain code that does the same job, and prints "ratio <name> <value>" for each
// pair: our median over the reference's. Google Benchmark's options apply.
#include <bench/Trees.h>
#include <model/QerlinAccel.h>
#include <tests/support/Replication.h>
#include <vek/generic/Wrap.h>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

namespace Bench {
namespace {

using namespace Hardware::Mdio;
using benchmark::DoNotOptimize;
using benchmark::State;
using Vek::NboAttrLog::Demuxer;

constexpr unsigned observerCount = 16;
// The names in pairs contain this number, its tenth and its hundredth, as in firstSync100000. If
// it changes, they must change too, or Finalize leaves those ratios out without a word.
constexpr unsigned deviceCount = 100'000;

void notifyOurs(State& state) {
   struct Observer : Engine::NotifieeConst {
      void onReady() override { ++heard; }
      unsigned heard = 0;
   };
   auto const engine = engineFactory("engine");
   std::vector<Vek::Ptr<Observer>> observers;
   while (observers.size() < observerCount) {
      observers.push_back(Vek::make<Observer>());
      observers.back()->isRegisteredNotifieeIs(true);
      observers.back()->notifierIs(engine);
   }
   // Toggling makes every iteration a real change of the value.
   for (auto _ : state)
      engine->readyIs(!engine->ready());
}

// With two implementations, both in the list, so that the compiler can't tell which is called: were only one
// of them ever made, it would inline that one and call nothing.
struct PlainObserver {
   virtual ~PlainObserver() = default;
   virtual void onReady() {}
};
struct CountingObserver : PlainObserver {
   void onReady() override { ++heard; }
   unsigned heard = 0;
};

void notifyPlain(State& state) {
   std::vector<std::shared_ptr<PlainObserver>> observers;
   // Even positions get the plain observer and odd ones the counting one, so 8 of the 16 count.
   while (observers.size() < observerCount)
      observers.push_back(observers.size() % 2 ? std::make_shared<CountingObserver>()
                                               : std::make_shared<PlainObserver>());
   for (auto _ : state) {
      DoNotOptimize(&observers);
      // The loop runs over a copy, which holds a reference to each observer, so a callback could
      // change the list without disturbing the loop. The allocation and the 16 counts taken and
      // dropped are part of the reference time.
      for (auto const& observer : std::vector(observers))
         observer->onReady();
   }
}

/// Looks up every name in turn, in random order. The keys are copies, not the strings that the collection
/// holds.
template <class Key, class Insert, class Find>
void lookUpAll(State& state, Insert insert, Find find) {
   auto names = numberedNames("device", deviceCount);
   std::ranges::for_each(names, insert);
   // The fixed seed gives both sides the same order, so they miss the cache on comparable paths.
   std::ranges::shuffle(names, std::mt19937(1));
   std::vector<Key> const keys(names.begin(), names.end());
   std::size_t next = 0;
   for (auto _ : state) {
      // Both find functions return their pointer by value, so each side's time includes making and
      // destroying a smart pointer.
      DoNotOptimize(find(keys[next]).operator->());
      // Wraps by comparison, since a division would add its cost to both sides: with 100,000 keys,
      // 99,999 is followed by 0.
      next = next + 1 == keys.size() ? 0 : next + 1;
   }
}

void lookupOurs(State& state) {
   auto const node = Vek::make<TopologyNode>(Cell::CellId(1));
   lookUpAll<Vek::Name>(
         state, [&](std::string const& name) { node->deviceIs(name, PortAddr()); },
         [&](Vek::Name const& name) { return node->device(name); });
}

void lookupPlain(State& state) {
   PlainTree::Node node;
   // The result of find is used unchecked, which holds because every key looked up was inserted
   // before.
   lookUpAll<std::string>(
         state, [&](std::string const& name) { node.device[name] = std::make_shared<PlainTree::Device>(); },
         [&](std::string const& name) { return node.device.find(name)->second; });
}

// The tree dies at the end of each iteration, so the time covers taking it down as well as
// building it.
template <class Tree>
void build(State& state) {
   for (auto _ : state) {
      Tree tree(deviceCount);
      DoNotOptimize(&tree);
   }
}

template <class Tree>
void memory(State& state) {
   // Adds the bytes in use within the heap to those in separately mapped blocks, so a large table
   // is counted wherever the allocator puts it.
   auto const inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
   for (auto _ : state) {
      auto const before = inUse();
      Tree tree(deviceCount);
      DoNotOptimize(&tree);
      // Must be read while the tree is alive. Each iteration overwrites the counter, so it holds
      // the last tree's size.
      state.counters["bytes"] = static_cast<double>(inUse() - before);
   }
}

/// A tree that has been replicated whole, for as long as this lives.
struct Replicated {
   // The two ends declared below are initialized before this body runs. The source tree stays the
   // caller's, so one tree can be published again and again.
   explicit Replicated(ModelTree const& tree) {
      source->publish(tree.topology);
      Test::pump(*source, *replica);
   }
   ~Replicated() {
      // The copy is fetched while the connection is open, and the pointer keeps it alive past the
      // close. It is then dropped explicitly, with the connection no longer attached.
      auto const copy = replica->root<Topology>("system");
      replica->close();
      drop(*copy);
   }

   Vek::Ptr<Demuxer> const source = Demuxer::source("replica");
   Vek::Ptr<Demuxer> const replica = Demuxer::replica("source");
};

void firstSync(State& state) {
   // The source tree is built outside the timed loop. An iteration covers making both ends,
   // replicating everything, closing, and dropping the copy.
   ModelTree const tree(static_cast<unsigned>(state.range(0)));
   for (auto _ : state)
      Replicated const replicated(tree);
}

void change(State& state) {
   ModelTree const tree(static_cast<unsigned>(state.range(0)));
   Replicated const ends(tree);
   auto const device = tree.topology->node(Cell::CellId(0))->device(deviceNames[0]);
   // Holds the bus while the device's reference is null, so that the next iteration can put it
   // back.
   auto const bus = device->upstreamBus();
   for (auto _ : state) {
      device->upstreamBusIs(device->upstreamBus() ? nullptr : bus);
      // The replica must read the pending bytes before the source is told to let go of them. Only
      // this direction is carried, so an iteration is one change on its way from source to
      // replica.
      ends.replica->receive(ends.source->pending());
      ends.source->consume(ends.source->pending().size());
   }
}

void wrapperOurs(State& state) {
   auto const engine = engineFactory("engine");
   Vek::Ptr<Vek::GenericIf> const wrapper = Vek::wrap(engine);
   unsigned heard = 0;
   wrapper->listenerIs([&](Vek::AttributeId, Vek::Ptr<Vek::GenericIf const> const&) { ++heard; });
   for (auto _ : state)
      engine->readyIs(!engine->ready());
   // Makes the count observable, so the compiler can't discard the listener's work.
   DoNotOptimize(heard);
}

void wrapperPlain(State& state) {
   struct Engine {
      bool ready = false;
      std::function<void(int, void const*)> listener;
   } engine;
   unsigned heard = 0;
   engine.listener = [&](int, void const*) { ++heard; };
   for (auto _ : state) {
      // Lets the compiler assume that the engine, listener included, may have been changed from
      // outside. Otherwise it could see which lambda is stored and call it directly.
      DoNotOptimize(&engine);
      engine.ready = !engine.ready;
      engine.listener(0, nullptr);
   }
   DoNotOptimize(heard);
}

// Both sides are given the name as their own kind of string, made beforehand and hidden from the compiler.
void reflectOurs(State& state) {
   Vek::Ptr<Vek::GenericIf> const engine = Vek::wrap(engineFactory("engine"));
   Vek::Name name = "ready";
   for (auto _ : state) {
      DoNotOptimize(&name);
      // The name is resolved to an id in every iteration, as the plain side searches its map in
      // every iteration.
      DoNotOptimize(engine->attributeOp({engine->attributeId(name), Vek::GenericIf::AttributeOp::get}, nullptr,
                                        nullptr));
   }
}

void reflectPlain(State& state) {
   auto const engine = engineFactory("engine");
   std::unordered_map<std::string, std::function<std::any()>> getters;
   // The map gets an entry for each attribute of the type, which gives the search a realistic
   // size. Every getter reads ready, which is enough because only that name is looked up.
   for (auto const& attribute : Engine::_fwkType()->attributeQ())
      getters[attribute->name().str()] = [&] { return std::any(engine->ready()); };
   std::string name = "ready";
   for (auto _ : state) {
      DoNotOptimize(&name);
      std::any value = getters.find(name)->second();
      DoNotOptimize(&value);
   }
}

void registerBenchmarks() {
   // The heap keeps its pages, so that neither side's time is the kernel's. Saying so also makes the allocator
   // merge the free lists that the benchmark before has left in disarray.
   static constexpr auto tidyHeap = [](State const&) {
      // Free memory at the top of the heap is kept up to 1 GiB, and blocks below 16 MiB come from
      // the heap, not from mappings of their own. Setting these also stops glibc from adjusting
      // the thresholds as it runs.
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
      mallopt(M_MMAP_THRESHOLD, 16 << 20);
   };
   auto const add = [](char const* name, void (*run)(State&)) {
      return benchmark::RegisterBenchmark(name, run)->Setup(tidyHeap);
   };
   add("notifyOurs", notifyOurs);
   add("notifyPlain", notifyPlain);
   add("lookupOurs", lookupOurs);
   add("lookupPlain", lookupPlain);
   add("buildOurs", build<ModelTree>);
   add("buildPlain", build<PlainTree>);
   // One iteration is enough for a size. The repetitions still supply the values for a median.
   add("memoryOurs", memory<ModelTree>)->Iterations(1);
   add("memoryPlain", memory<PlainTree>)->Iterations(1);
   add("firstSync", firstSync)->Arg(deviceCount)->Arg(deviceCount / 10);
   add("change", change)->Arg(deviceCount)->Arg(deviceCount / 100);
   add("wrapperOurs", wrapperOurs);
   add("wrapperPlain", wrapperPlain);
   add("reflectOurs", reflectOurs);
   add("reflectPlain", reflectPlain);
}

struct Pair {
   char const* name;
   char const* ours;
   char const* reference;
   double scale = 1;
};
// Both names of a pair must match the keys that ReportRuns builds. For sync_growth, 100 ms for
// 100,000 devices against 8 ms for 10,000 is 12.5, and the scale of 0.1 makes it 1.25: each device
// costs a quarter more in the larger tree.
constexpr Pair pairs[] = {
      {"notify", "notifyOurs", "notifyPlain"},
      {"lookup", "lookupOurs", "lookupPlain"},
      {"build", "buildOurs", "buildPlain"},
      {"memory", "memoryOurs", "memoryPlain"},
      {"first_sync", "firstSync100000", "buildPlain"},
      {"sync_growth", "firstSync100000", "firstSync10000", /*per device*/ 0.1},
      {"change_growth", "change100000", "change1000"},
      {"wrapper", "wrapperOurs", "wrapperPlain"},
      {"reflect", "reflectOurs", "reflectPlain"},
};

// Gathers medians as the runs are reported and prints the ratios at the end, since interleaving
// leaves no order in which the two sides of a pair finish.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
   RatioReporter() : ConsoleReporter(OO_None) {}

   void ReportRuns(std::vector<Run> const& runs) override {
      for (Run const& run : runs) {
         // The library computes a median only from two or more repetitions. With
         // --benchmark_repetitions=1 nothing passes here, and no ratio is printed.
         if (run.aggregate_name != "median")
            continue;
         ConsoleReporter::ReportRuns({run});
         auto const bytes = run.counters.find("bytes");
         // The key is the function name followed by the argument, without the slash of the
         // displayed name. A fixed iteration count is not part of it, so memoryOurs stays
         // memoryOurs. The bytes counter, where there is one, takes the place of the time.
         medians_[run.run_name.function_name + run.run_name.args] =
               bytes == run.counters.end() ? run.GetAdjustedRealTime() : bytes->second.value;
      }
   }

   // A pair is skipped unless both sides have run, as when a filter selects only some benchmarks.
   void Finalize() override {
      for (Pair const& pair : pairs)
         if (medians_.contains(pair.ours) && medians_.contains(pair.reference))
            std::printf("ratio %s %.2f\n", pair.name,
                        pair.scale * medians_[pair.ours] / medians_[pair.reference]);
   }

 private:
   std::map<std::string, double> medians_;
};

} // namespace
} // namespace Bench

int main(int argc, char** argv) {
   // Interleaved, so that a busy moment of the machine does not fall on one side of a pair.
   std::string defaults[] = {"--benchmark_repetitions=9", "--benchmark_min_time=0.25",
                             "--benchmark_enable_random_interleaving=true"};
   std::vector<char*> arguments{argv[0]};
   for (std::string& option : defaults)
      arguments.push_back(option.data());
   // The caller's options follow the defaults, so that a repeated option takes the caller's value.
   arguments.insert(arguments.end(), argv + 1, argv + argc);
   int count = static_cast<int>(arguments.size());
   // Initialize removes the options it knows from the array and lowers the count. Whatever is left
   // is unrecognized and ends the program with 2.
   benchmark::Initialize(&count, arguments.data());
   if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
      return 2;
   Bench::registerBenchmarks();
   Bench::RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
}
