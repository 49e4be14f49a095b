// Walking collections through wrappers.
#include <tests/reflection/Sample.h>

namespace Test {
namespace {

using Iterators = Sample;
using Iterator = GenericIf::AttributeIteratorConst;

Iterator at(Wrapper const& wrapper, Name const& collection, Wrapper const& key) {
   return wrapper->attributeIteratorKeyConst(wrapper->attributeId(collection), key);
}

std::string keysFrom(Iterator place) {
   std::string keys;
   for (; place; ++place)
      keys += place.key()->strRep().str();
   return keys;
}

TEST_F(Iterators, EveryCollectionYieldsConstKeysAndMembersAsConstAsItsWrapper) {
   struct {
      Ptr<Vek::Entity> owner;
      char const* collection;
      std::string key, member, nullKey;
   } const cases[] = {
         {bus, "device", "PortAddr 3", "Device t/node/phy", "type: portAddr"},
         {bus, "mdioId", "AccelBlock t/node/accelBlock", "BusId 7", "none"},
         {bus, "connectionEndpoint", "U32 9", "ConnectionEndpoint t/node/bus/connectionEndpoint", "type: id"},
         {mux, "upstreamBus", "MuxBusId 2", "Bus t/node/bus", "type: vek_index"},
         {node, "mdio", "Name 'bus'", "Bus t/node/bus", "type: name"},
         {node, "mux", "Name 'mux'", "Mux t/node/mux", "type: name"},
         {node, "accelBlock", "TirvoAccelId 4", "AccelBlock t/node/accelBlock", "type: id"},
         {node, "device", "Name 'phy'", "Device t/node/phy", "type: name"},
         {topology, "node", "CellId 1", "TopologyNode t/node", "type: cellId"},
         {engine, "accel", "TirvoAccelId 5", "Accelerator e/5", "type: id"},
         {accel, "busSpeedBits", "Megahertz 2.5", "MdioBusSpeedBits e/5/busSpeedBits",
          "type: busSpeedBits_BusSpeed"},
   };
   for (auto const& each : cases) {
      SCOPED_TRACE(each.collection);
      Wrapper const owner = wrap(each.owner);
      Iterator place = walk(owner, each.collection);
      EXPECT_EQ(describe(place.key()), "const " + each.key);
      EXPECT_EQ(describe(place.obj()), each.member);
      EXPECT_EQ(describe(at(wrap(each.owner, true), each.collection, place.key()).obj()),
                "const " + each.member);
      EXPECT_EQ(outcome([&] { return at(owner, each.collection, none).obj(); }), each.nullKey);
      EXPECT_EQ(outcome([&] { return at(owner, each.collection, wrap(true)).obj(); }), "type: bool");

      Wrapper const empty = owner->type()->genericIf_(nullptr, false);
      EXPECT_FALSE(walk(empty, each.collection));
      EXPECT_FALSE(at(empty, each.collection, place.key()));

      EXPECT_FALSE(++place);
      EXPECT_FALSE(++place);
      EXPECT_FALSE(place.key());
      EXPECT_FALSE(place.obj());
   }
}

TEST_F(Iterators, StartAtTheFirstMemberOrExactlyAtAKey) {
   Wrapper const t = wrap(topology);
   topology->nodeIs(CellId(3));
   EXPECT_EQ(keysFrom(at(t, "node", wrap(CellId(2)))), "");
   topology->nodeIs(CellId(2));
   EXPECT_EQ(keysFrom(walk(t, "node")), "213");
   EXPECT_EQ(keysFrom(at(t, "node", wrap(CellId(1)))), "13");

   bus->mdioIdIs(nullptr, BusId(1));
   EXPECT_EQ(describe(at(wrap(bus), "mdioId", none).obj()), "BusId 1");
}

TEST_F(Iterators, GoOnFromTheirPlaceWhenTheCollectionChanges) {
   topology->nodeIs(CellId(5));
   Iterator const place = at(wrap(topology), "node", wrap(CellId(5)));
   topology->nodeDel(CellId(5));
   for (std::uint16_t const cell : std::array<std::uint16_t, 4>{2, 3, 4, 7}) // the order is 4 2 1 5 3 7
      topology->nodeIs(CellId(cell));
   EXPECT_EQ(describe(ask(place.obj(), "cellId")), "CellId 5");
   EXPECT_EQ(keysFrom(place), "537");
   EXPECT_EQ(describe(place.key()), "const CellId 5") << "only the copy moved";
}

TEST_F(Iterators, KeepTheirEntityAliveUntilTheyAreFreed) {
   auto other = topologyFactory("other");
   auto const member = other->nodeIs(CellId(2));
   other->nodeIs(CellId(3));
   Wrapper const wrapper = wrap(other);
   Iterator place = walk(wrapper, "node");
   other = nullptr;
   wrapper->notifierIs(topology);
   EXPECT_EQ(keysFrom(place), "23");
   EXPECT_TRUE(member->parent());

   wrapper->attributeIterator_iterDel(place);
   EXPECT_FALSE(member->parent());
   EXPECT_EQ(keysFrom(++place), "");
   place = walk(wrapper, "node");
   EXPECT_EQ(keysFrom(place), "1");
}

TEST_F(Iterators, RefuseWhatIsNoCollection) {
   EXPECT_EQ(outcome([&] { return walk(wrap(accel), "ready").obj(); }), "unsupported: ready iterating");
   EXPECT_EQ(outcome([&] { return at(wrap(mux), "name", none).obj(); }), "unsupported: name iterating");
   EXPECT_EQ(outcome([&] { return wrap(mux)->attributeIteratorConst(77).obj(); }), "unknown: attribute(77)");
}

} // namespace
} // namespace Test
