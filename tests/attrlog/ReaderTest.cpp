// What a replica makes of hand-built records, good and bad.
#include <tests/attrlog/Source.h>
#include <tests/support/Observe.h>
#include <tests/support/RandomWorld.h>
#include <tests/support/Silencing.h>
#include <tests/support/State.h>

#include <vek/core/Dir.h>

#include <gmock/gmock.h>

namespace Test {
namespace {

using Vek::AttrLogEntityException;
using Vek::InternalException;
using Vek::RangeException;
using Vek::NboAttrLog::In;
using Channel = Vek::MsgChannel::Constrainer::VekEntry;

// The closing quotation mark belongs to the text, which is compared in full.
constexpr char const* nullDevice =
      "null _device parameter to mutator for Hardware::Mdio::Bus::device not allowed\"";

// The ids in the replica below.
enum : std::uint64_t {
   // 0 and 1 are reserved, so the ids begin at 3. They stay odd, as those that a source hands out
   // do in the Echo test: 3, 5 and 7. Tests that need more go up from 101 in steps of two.
   topologyId = 3,
   nodeId = 5,
   busId = 7,
   deviceId = 9,
   engineId = 11,
   accelId = 13,
   rowId = 15,
   freeId = 101
};

class Replica : public testing::Test {
 protected:
   Replica() {
      // An entity must be announced before a record can refer to it: members follow their owners,
      // and the bus's entry for the device comes after both are made under the node. The Ptrs
      // taken afterwards keep the entities alive, so a test about freeing has to let go of them
      // first.
      receive({newRoot({"Hardware::Mdio::Topology"}, fields.text("t"), topologyId),
               member(topologyId, 0x102).u16(1).id(nodeId), member(nodeId, 0x103).text("b").id(busId),
               member(nodeId, 0x106).text("d").u8(2).id(deviceId), plain(busId, 0x102).id(deviceId),
               newRoot({"Hardware::Mdio::Engine"}, fields.text("e"), engineId),
               member(engineId, 0x102).u8(1).u32(0).id(0).id(accelId),
               member(accelId, 0x107).f64(2.5).u8(1).id(rowId)});
      topology = replica->root<Topology>("t");
      node = topology->node(Cell::CellId(1));
      bus = node->mdio("b");
      device = node->device("d");
      engine = replica->root<Engine>("e");
      accel = engine->accel(TirvoAccelId(1));
   }
   ~Replica() override { closeAndUntangle(*replica); }

   // With no records it feeds no bytes, but it still goes on with records held up by an earlier
   // exception and raises failures that wait to be reported. Several tests call it for that.
   void receive(Records const& records) { replica->receive(bytesOf(records)); }
   template <class X>
   std::uint64_t idOf(Ptr<X> const& entity) {
      return adapterOf(entity, *replica)->entityId().value();
   }

   Ptr<Demuxer> const replica = Demuxer::replica("source");
   Ptr<Topology> topology;
   Ptr<TopologyNode> node;
   Ptr<Bus> bus;
   Ptr<Device> device;
   Ptr<Engine> engine;
   Ptr<Accelerator> accel;
};

// Instances for different exceptions have the same function type, so a table of cases can hold the
// expected exception as a plain value.
template <class Exception>
std::string raisedBy(std::function<void()> const& action) {
   return textRaisedBy<Exception>(action);
}

TEST_F(Replica, RefusesABadRecordAndGoesOnWithTheNext) {
   auto const range = raisedBy<RangeException>;
   auto const entity = raisedBy<AttrLogEntityException>;
   auto const name = fields.text("x");
   // The first two numbers are the end of the id list and an offset, both counted from the
   // payload's start, and take four bytes themselves. So 0 ends before the list begins, 6 cuts an
   // id in half, and 12 runs past the eight bytes there are. In the last two cases the list ends
   // at 8, the next word at 12 and the cell at 14, where the member's id starts: 13 falls inside
   // the cell, and 99 lies beyond the 22 bytes.
   auto const wrapper = plain(topologyId, 144);
   char const* const accelRange = "TirvoAccelId::value > 0x7f not allowed";
   struct Case {
      Record record;
      decltype(range) raised;
      char const* text;
   };
   // The numbers in the texts follow from the payloads: a reference takes eight bytes and gets
   // four from u32(0); 0xffffffff, read as a text's length, is 4294967295, with no byte behind it.
   Case const cases[] = {
         {plain(deviceId, 0x103).u32(0), range, "short payload: 8 bytes wanted, 4 left in the record"},
         {member(nodeId, 0x106).text("d").u8(3), range, "short payload: 8 bytes wanted, 0 left in the record"},
         {member(nodeId, 0x103).u32(0xffffffff), range,
          "short payload: 4294967295 bytes wanted, 0 left in the record"},
         {boolean(engineId, 0x104, 2), range, "a bool on the attribute log is 0 or 1, not 2"},
         {marker(busId, 0x102, 3), range, "unknown transaction type 3"},
         {plain(busId, 135).u32(3), range, "unknown sync mode 3"},
         {boolean(freeId, 6, true), entity, "unknown entity id 101"},
         {release(1), entity, "unknown entity id 1"},
         {plain(deviceId, 0x103).id(freeId), entity, "unknown entity id 101"},
         {plain(deviceId, 0x103).id(nodeId), entity, "Entity is the wrong type"},
         {member(engineId, 0x102).u8(1).u32(0).id(busId).id(freeId), entity, "Entity is the wrong type"},
         {plain(busId, 0x102).id(0), range, nullDevice},
         {member(nodeId, 0x105).u8(0x80), range, accelRange},
         {plain(engineId, -0x102).u8(0x81), range, accelRange},
         {newRoot({"Hardware::Mdio::AccelBlock"}, fields.u8(0x80), freeId), range, accelRange},
         {member(accelId, 0x107).f64(NAN).u8(1).id(freeId), range,
          "a member of busSpeedBits can't be announced under a NaN"},
         {member(nodeId, 0x103).text("x").id(deviceId), entity, "entity id 9 is taken"},
         {member(nodeId, 0x103).text("b").id(deviceId), entity, "entity id 9 is taken"},
         {member(nodeId, 0x106).text("d").u8(3).id(deviceId), entity, "entity id 9 is taken"},
         {member(nodeId, 0x103).text("b").id(0), entity, "entity id 0 is reserved"},
         {newRoot({"Hardware::Mdio::Bus"}, name, 1), entity, "entity id 1 is reserved"},
         {newRoot({"Hardware::Mdio::Bus"}, name, busId), entity, "entity id 7 is taken"},
         {newRoot({"Hardware::Mdio::Tram"}, name, freeId), entity, "unknown type 'Hardware::Mdio::Tram'"},
         {newRoot({"Hardware::Mdio::BusId"}, name, freeId), entity,
          "an instance of BusId can't be made from the attribute log"},
         {newRoot({"Hardware::Mdio::Device"}, name, freeId), range,
          "short payload: 1 bytes wanted, 0 left in the record"},
         {plain(1, 136).section(1, fields.text("Fru::Ham")), range, "a new root's record lacks section 4"},
         {wrapper.u16(0).u16(0), range, "bad length 0 of a wrapper record's ids"},
         {wrapper.u16(6).u16(0).u32(0x102), range, "bad length 6 of a wrapper record's ids"},
         {wrapper.u16(12).u16(0).u32(0x102), range, "bad length 12 of a wrapper record's ids"},
         {wrapper.u16(8).u16(13).u32(0x102).u32(0).u16(2).id(freeId), range,
          "bad offset 13 in a wrapper record"},
         {wrapper.u16(8).u16(99).u32(0x102).u32(0).u16(2).id(freeId), range,
          "bad offset 99 in a wrapper record"},
   };
   for (Case const& each : cases) {
      SCOPED_TRACE(each.record);
      auto const before = stateOf(*replica);
      // The good record flips ready, so its effect shows whichever value the case before has left.
      bool const ready = !engine->ready();
      // Both records arrive in one call, and the bad one's exception cuts it short. The state must
      // be untouched at that point, so it is compared before the empty receive, which lets the
      // good record through.
      EXPECT_EQ(each.raised([&] { receive({each.record, boolean(engineId, 0x104, ready)}); }), each.text);
      EXPECT_THAT(stateOf(*replica), testing::ContainerEq(before));
      receive({});
      EXPECT_EQ(engine->ready(), ready);
   }
}

TEST(BadFrame, ClosesTheConnectionButKeepsWhatItHasReceived) {
   Bytes const good = bytesOf({boolean(3, 0x104, true)});
   auto const with = [&](std::size_t index, unsigned byte) {
      Bytes bytes = good;
      bytes[index] = static_cast<std::byte>(byte);
      return bytes;
   };
   // Byte 3 is the last of the length, so 23 there makes the length 23; 0x01000001 is 16777217,
   // one more than 2^24. Bytes 26 and 28 belong to tokens that must be 1 and 3.
   std::pair<Bytes, char const*> const cases[] = {
         {with(3, 23), "bad record length 23"},
         {fields.u32(0x01000001).bytes, "bad record length 16777217"},
         {with(26, 2), "bad record token 2, expected 1"},
         {with(28, 1), "bad record token 1, expected 3"},
   };
   for (auto const& each : cases) {
      auto const replica = Demuxer::replica("source");
      replica->receive(bytesOf({newRoot({"Hardware::Mdio::Engine"}, fields.text("e"), 3)}));
      EXPECT_RAISES(replica->receive(each.first), RangeException, each.second);
      // A record with bad content costs that record alone, but a broken frame is final: even an
      // intact record is refused afterwards, and the engine received earlier stays as it was.
      EXPECT_RAISES(replica->receive(good), InternalException, "the connection to source is closed");
      EXPECT_FALSE(replica->root<Engine>("e")->ready());
   }
}

TEST(TruncatedLog, WaitsForTheRestAtEveryByte) {
   RandomWorld world(1);
   auto const source = Demuxer::source("replica");
   source->publish(world.topology());
   source->publish(world.engine());
   for (int i = 0; i < 40; ++i)
      world.change();
   Bytes const log = bytesOf(drained(*source));
   auto const whole = stateOf(*source);
   // cut runs from 0 to log.size() inclusive, so the first or the second call may get nothing. A
   // log of n bytes takes n + 1 fresh replicas, and the loop stops at the first cut that fails.
   for (std::size_t cut = 0; cut <= log.size() && !HasFailure(); ++cut) {
      auto const replica = Demuxer::replica("source");
      replica->receive(std::span(log).first(cut));
      replica->receive(std::span(log).subspan(cut));
      EXPECT_EQ(stateOf(*replica), whole) << "cut at " << cut;
      closeAndUntangle(*replica);
   }
}

TEST(SourceAsReader, RefusesEveryRecord) {
   Source source;
   auto const bus = make<Bus>("b");
   bus->connectionEndpointIs(1);
   source.known(bus);
   auto const before = stateOf(*source.end);
   char const* const framework = "a source takes no new roots, markers or releases; peerName: peer";
   // The bus has the id 3 and its endpoint 5. Roots, markers and releases share one text, while a
   // change to an attribute is refused in the name of the entity it was meant for.
   std::pair<Record, char const*> const cases[] = {
         {newRoot({"Fru::Ham"}, fields.text("h"), 101), framework},
         {passEnd(3, 0x104), framework},
         {release(3), framework},
         {plain(3, -0x104).u32(1), "write-update from readonly proxy: b peerName: peer"},
         {boolean(5, 6, true), "write-update from readonly proxy: b/connectionEndpoint peerName: peer"},
   };
   for (auto const& each : cases)
      EXPECT_RAISES(source.end->receive(bytesOf({each.first})), InternalException, each.second);
   EXPECT_EQ(stateOf(*source.end), before);
   // A busy flag left behind by the exceptions would make the adapter refuse later records as
   // already active.
   EXPECT_FALSE(adapterOf(bus, *source.end)->hasFlag(Flag::busy));
}

TEST_F(Replica, RefusesARecordWhileItIsApplyingOne) {
   auto const adapter = adapterOf(engine, *replica);
   // Sets up what holds while a record is being applied. The refusal must not clear the flag,
   // which belongs to that outer record, and must not apply the new one.
   adapter->flagIs(Flag::busy, true);
   EXPECT_RAISES(receive({boolean(engineId, 0x104, true)}), InternalException,
                 "entity reactor is already active");
   EXPECT_TRUE(adapter->hasFlag(Flag::busy));
   EXPECT_FALSE(engine->ready());
}

TEST_F(Replica, IgnoresWhatItDoesNotKnowAndSendsNothingBack) {
   auto const before = stateOf(*replica);
   // Passed over in turn: attributes that are not known, the one 32-bit id whose negation does not
   // fit, a pass's end without its begin, and bytes left over after a bool.
   receive({plain(accelId, 0x108).u32(1), plain(engineId, -0x104).u8(1), plain(deviceId, 144).u8(0),
            plain(busId, INT32_MIN), passEnd(deviceId, 0x103), boolean(engineId, 0x104, false).text("unread")});
   EXPECT_EQ(stateOf(*replica), before);
   EXPECT_EQ(drained(*replica), Records{});
}

TEST_F(Replica, ReportsEveryLocalChange) {
   engine->readyIs(true);
   bus->isNondestructingIs(true);
   // One call reports one failure, oldest first: this receive raises the change to ready, and the
   // flush below the one to isNondestructing. The record that came with the call is applied all
   // the same.
   EXPECT_RAISES(receive({boolean(accelId, 0x109, true)}), InternalException,
                 "local change to attribute ready of readonly proxy: e");
   EXPECT_TRUE(accel->ready()) << "an earlier failure holds no record up";
   EXPECT_RAISES(replica->flush(), InternalException,
                 "local change to attribute isNondestructing of readonly proxy: t/node/b");

   // With a pass open, the changes that follow touch a member it has marked and the very
   // collection it covers. Both must still count as local and be reported, one per call; the last
   // flush shows that none is left.
   receive({passBegin(nodeId, 0x106)});
   device->upstreamBusIs(bus); // marked by the pass
   node->deviceDel("d");       // from the collection that is being received
   EXPECT_RAISES(receive({}), InternalException,
                 "local change to attribute upstreamBus of readonly proxy: t/node/d");
   EXPECT_RAISES(receive({}), InternalException, "local change to attribute device of readonly proxy: t/node");
   EXPECT_TRUE(replica->flush());
}

TEST_F(Replica, KeepsAMemberThatIsAnnouncedAgainAndReplacesAnyOther) {
   auto const row = accel->busSpeedBits(Megahertz(2.5));
   receive({member(nodeId, 0x106).text("d").u8(2).id(deviceId)});
   EXPECT_EQ(node->device("d"), device);

   // The device differs in its port and its id, the bus in its id alone, and that is enough for a
   // new object. The old ones lose their parent, but their ids go on working.
   receive({member(nodeId, 0x106).text("d").u8(3).id(101), member(nodeId, 0x103).text("b").id(103),
            member(accelId, 0x107).f64(2.5).u8(9).id(105)});
   EXPECT_EQ(node->device("d")->portAddr(), PortAddr(3));
   EXPECT_EQ(idOf(node->mdio("b")), 103u);
   EXPECT_EQ(accel->busSpeedBits(Megahertz(2.5))->bitPattern(), 9);
   EXPECT_FALSE(bus->parent() || device->parent() || row->parent());

   receive({plain(101, 0x103).id(busId)});
   EXPECT_EQ(node->device("d")->upstreamBus(), bus) << "the replaced member can still be referred to";
}

TEST_F(Replica, BindsAMemberThatItsOwnersAdapterDoesNotHearWhileSwitchedOffOrAZombie) {
   struct Host : TopologyNode::Notifiee {
      using Notifiee::onMdio;
      void onMdio(Vek::Name name) override { heard.push_back(name.str()); }
      std::vector<std::string> heard;
   };
   auto const host = observe<Host>(node);
   auto const adapter = adapterOf(node, *replica);
   auto const boundTo = [&](std::uint64_t id) {
      auto const* const bound = replica->reactor(Vek::EntityId(id));
      return bound ? bound->vekNotifierEntity() : nullptr;
   };
   std::uint64_t id = freeId;
   for (auto const& [newKey, off, on] : silencings) {
      SCOPED_TRACE(newKey);
      off(*adapter);
      // The silenced adapter is off the node's list, so no notification tells it of the member
      // that the record creates; the member has to be bound without one.
      ASSERT_EQ(node->notifieeList().count(), 1u) << "only the host hears the node";
      // A new key, and one whose member in place is not the one announced.
      for (std::string const& key : {newKey, std::string("b")}) {
         SCOPED_TRACE(key);
         receive({member(nodeId, 0x103).text(key).id(id)});
         EXPECT_EQ(boundTo(id), node->mdio(key).ptr());
         // The key in use is heard twice, for the member taken out and for the one put in; a new
         // key is heard once.
         EXPECT_EQ(host->heard, (key == "b" ? std::vector<std::string>{"b", "b"} : std::vector{key}));
         host->heard.clear();
         receive({boolean(id, 6, true)});
         EXPECT_TRUE(node->mdio(key)->isNondestructing());
         id += 2;
      }
      on(*adapter);
   }
}

TEST_F(Replica, KnowsAMembersAdapterWhileItIsSwitchedOffOrAZombie) {
   auto const adapters = replica->reactorMap().size();
   for (auto const& [name, off, on] : silencings) {
      SCOPED_TRACE(name);
      off(*adapterOf(bus, *replica));
      receive({member(nodeId, 0x103).text("b").id(busId)}); // announced again
      // The record names the bus within the pass. If its silent adapter were not recognised, the
      // end of the pass would remove the bus as not named.
      receive({passBegin(nodeId, 0x103), member(nodeId, 0x103).text("b").id(busId)});
      receive({passEnd(nodeId, 0x103)});
      EXPECT_EQ(node->mdio("b"), bus) << "the pass named it";
      EXPECT_EQ(replica->reactorMap().size(), adapters) << "no entity has a second adapter";
      EXPECT_EQ(replica->reactor(Vek::EntityId(busId))->vekNotifierEntity(), bus.ptr());
      on(*adapterOf(bus, *replica));
   }
}

TEST_F(Replica, ChangesTheSyncModeOfARelaysAdapterThatIsSwitchedOffOrAZombie) {
   using Mode = Vek::StreamAdapter::SyncMode;
   auto const relay = Demuxer::source("next");
   relay->publish(make<Bus>("other")); // so that the topology's id differs there
   relay->publish(topology);
   drained(*relay);
   Vek::StreamAdapter& relayed = *adapterOf(topology, *relay);
   ASSERT_NE(relayed.entityId(), Vek::EntityId(topologyId));
   for (auto const& [name, off, on] : silencings) {
      SCOPED_TRACE(name);
      off(relayed);
      // The record names the topology by its id on the replica's connection, which is not its id
      // on the relay. The mode has to pass to the relay's adapter of the same entity, although
      // that one is silent.
      receive({plain(topologyId, 135).u32(2)});
      EXPECT_EQ(relayed.syncMode(), Mode::resynchronizing);
      receive({plain(topologyId, 135).u32(0)});
      EXPECT_EQ(relayed.syncMode(), Mode::steady);
      on(relayed);
   }
   closeAndUntangle(*relay);
}

TEST_F(Replica, RemovesAtTheEndOfAPassWhatThePassDidNotName) {
   struct Case {
      std::uint64_t owner;
      int collection;
      Record named, other;
      std::function<std::uint32_t()> size;
   };
   receive({member(nodeId, 0x106).text("e").u8(3).id(101)});
   Case const cases[] = {
         // The three kinds of mark: on an entry, on a member, on a member's adapter.
         {busId, 0x102, plain(busId, 0x102).id(deviceId), plain(busId, 0x102).id(101),
          [&] { return bus->deviceMap().size(); }},
         {accelId, 0x107, member(accelId, 0x107).f64(2.5).u8(1).id(rowId),
          member(accelId, 0x107).f64(5).u8(2).id(103), [&] { return accel->busSpeedBitsMap().size(); }},
         {nodeId, 0x106, member(nodeId, 0x106).text("d").u8(2).id(deviceId),
          member(nodeId, 0x106).text("e").u8(3).id(101), [&] { return node->deviceMap().size(); }},
   };
   for (auto const& [owner, collection, named, other, size] : cases) {
      SCOPED_TRACE(named);
      // An aborted pass removes nothing, though neither member was named in it, so both are still
      // there. In the third case the other member is in place already, from the record above.
      receive({other, passBegin(owner, collection), passAbort(owner, collection)});
      EXPECT_EQ(size(), 2u);
      EXPECT_FALSE(replica->flowIn(Vek::EntityId(owner)));
      // This time the pass is ended, and the end removes what was not named: the size goes from 2
      // to 1.
      receive({passBegin(owner, collection), named});
      EXPECT_TRUE(replica->reactor(Vek::EntityId(owner))->handlingFlowInFor(collection));
      receive({passEnd(owner, collection)});
      EXPECT_EQ(size(), 1u);
      EXPECT_FALSE(replica->flowIn(Vek::EntityId(owner)));
   }
   EXPECT_EQ(bus->device(PortAddr(2)), device);
   EXPECT_EQ(node->device("d"), device);
   EXPECT_TRUE(accel->busSpeedBits(Megahertz(2.5)));
}

TEST_F(Replica, OpensAPassOnlyWhenNotSuspendedAndEndsOnlyItsOwn) {
   auto const adapter = replica->reactor(Vek::EntityId(nodeId));
   adapter->flagIs(Flag::suspended, true);
   receive({passBegin(nodeId, 0x103)});
   EXPECT_FALSE(replica->flowIn(Vek::EntityId(nodeId)));
   adapter->flagIs(Flag::suspended, false);
   // The end for 0x103 must leave the pass over 0x104 open.
   receive({passBegin(nodeId, 0x104), passEnd(nodeId, 0x103)});
   auto const flow = replica->flowIn(Vek::EntityId(nodeId));
   ASSERT_TRUE(flow);
   EXPECT_EQ(flow->aid(), 0x104);
}

TEST_F(Replica, FreesAReleasedCycleWhoseLastChangesNeverCame) {
   receive({plain(deviceId, 0x103).id(busId), boolean(busId, 6, true)});
   // The fixture's own Ptrs are given up here, as they would keep both alive; a Watch does not.
   // The bus and the device now hold each other, so the first release frees neither. The second
   // has to free both, though no record has cleared their references.
   Watch const watchedBus(std::exchange(bus, nullptr)), watchedDevice(std::exchange(device, nullptr));
   receive({plain(nodeId, -0x103).text("b"), plain(nodeId, -0x106).text("d"), release(deviceId)});
   EXPECT_EQ(Vek::narrow<Device>(watchedDevice.entity())->upstreamBus().ptr(), watchedBus.entity());
   receive({release(busId)});
   EXPECT_FALSE(watchedBus.entity() || watchedDevice.entity());
}

TEST_F(Replica, FindsTheNewestRootOfANameUntilItsRelease) {
   receive({newRoot({"Hardware::Mdio::Engine"}, fields.text("e"), freeId)});
   // Two engines are called e now. The lookup takes the newer one, and it goes by type as well, so
   // it finds no topology of that name.
   EXPECT_EQ(idOf(replica->root<Engine>("e")), freeId);
   EXPECT_FALSE(replica->root<Topology>("e"));
   receive({release(freeId), release(engineId)});
   EXPECT_FALSE(replica->root<Engine>("e"));
}

TEST_F(Replica, CanBeFedAndClosedByItsObservers) {
   struct Meddler : TopologyNode::Notifiee {
      explicit Meddler(std::function<void()> action) : action(std::move(action)) {}
      using Notifiee::onMdio;
      void onMdio(Vek::Name) override { action(); }
      std::function<void()> action;
   };
   // Feeds a hundred records from inside a notification, while the record for c is being applied.
   // Neither these nor the outer call's next record, which makes e, may get lost.
   auto const meddler = observe<Meddler>(node, [&] { receive(Records(100, boolean(engineId, 0x104, true))); });
   receive({member(nodeId, 0x103).text("c").id(101), member(nodeId, 0x106).text("e").u8(1).id(103)});
   EXPECT_TRUE(engine->ready() && node->device("e"));

   meddler->action = [&] { replica->close(); };
   // b and c are both unnamed when the pass ends. Removing the first calls close, so one of the
   // two is left, the record for ready is not applied, and the engine is held by the fixture's Ptr
   // alone.
   receive({passBegin(nodeId, 0x103), passEnd(nodeId, 0x103), boolean(engineId, 0x104, false)});
   EXPECT_EQ(node->mdioMap().size(), 1u) << "frozen after the first removal";
   EXPECT_TRUE(engine->ready());
   EXPECT_EQ(engine->references(), 1u);
}

TEST_F(Replica, ReadsACollectionsRecordBehindAWrapper) {
   // Candidates up to 16; the word after them; the cell; three bytes to pass over; the member's id at 25.
   receive({plain(topologyId, 144)
                  .u16(16)
                  .u16(25)
                  .u32(7)
                  .u32(0x102)
                  .u32(-0x102)
                  .u32(0)
                  .u16(2)
                  .u8(0)
                  .u16(0)
                  .id(freeId)});
   // The list ends at 4 + 3 * 4 = 16 and holds 7, 0x102 and -0x102. The record is taken as 0x102,
   // so the key 2 and the id found at 25 make a new node.
   EXPECT_EQ(idOf(topology->node(Cell::CellId(2))), freeId);
   // In this removal the list ends at 4 + 2 * 4 = 12, the key follows at once, and the offset is
   // 0, as there is no member's id to find.
   receive({plain(topologyId, 144).u16(12).u16(0).u32(7).u32(-0x102).u16(2)});
   EXPECT_FALSE(topology->node(Cell::CellId(2)));
   receive({plain(busId, -144).u16(8).u16(0).u32(-0x102).u8(2)});
   EXPECT_TRUE(bus->device(PortAddr(2))) << "only an owning collection is a candidate";
}

TEST_F(Replica, TakesResynchronizingForAPassOverEveryCollection) {
   auto const relay = Demuxer::source("next");
   relay->publish(topology);
   drained(*relay);
   receive({plain(nodeId, 135).u32(2), member(nodeId, 0x103).text("b").id(busId)});
   EXPECT_EQ(adapterOf(node, *relay)->syncMode(), Vek::StreamAdapter::SyncMode::resynchronizing)
         << "the same id";
   // Going back to 0 ends the pass: the bus was named under 0x103 and stays, the device under
   // 0x106 was not and goes. The relay writes just that removal.
   receive({plain(nodeId, 135).u32(0)});
   EXPECT_EQ(node->mdio("b"), bus);
   EXPECT_FALSE(node->device("d"));
   EXPECT_EQ(drained(*relay), Records{plain(nodeId, -0x106).text("d")});
}

TEST_F(Replica, ChangesTheSyncModeOfTheSameEntitysAdapterOnARelayWhateverItsIdThere) {
   auto const relay = Demuxer::source("next");
   auto const other = make<Bus>("other");
   relay->publish(other); // it has the topology's id on the relay
   relay->publish(topology);
   drained(*relay);
   ASSERT_EQ(adapterOf(other, *relay)->entityId(), Vek::EntityId(topologyId));
   receive({plain(topologyId, 135).u32(2)});
   EXPECT_EQ(adapterOf(topology, *relay)->syncMode(), Vek::StreamAdapter::SyncMode::resynchronizing);
   EXPECT_EQ(adapterOf(topology, *replica)->syncMode(), Vek::StreamAdapter::SyncMode::resynchronizing);
   // This bus has on the relay the very number that the record carries, and must be left alone:
   // the entity decides, not the id.
   EXPECT_EQ(adapterOf(other, *relay)->syncMode(), Vek::StreamAdapter::SyncMode::steady);
}

TEST_F(Replica, TellsTheChannelAndTheDirectoryWhatItHasSeen) {
   auto const channel = make<Channel>();
   auto const directory = make<Vek::Dir>("directory");
   auto const root = make<Bus>("x");
   auto const entry = directory->entryIs(root);
   root->vekNboAttrLogSaIs(0, 1, replica->out(), channel.ptr())
         ->doEntityIdIs(Vek::EntityId(100), replica.ptr(), true);

   receive({member(100, 0x104).u32(1).id(freeId)});
   EXPECT_EQ(channel->mode(), Channel::Mode::entitySeen);
   EXPECT_EQ(adapterOf(root->connectionEndpoint(1), *replica)->msgChannel(), channel.ptr());
   // The channel shows the latest thing seen, so its mode goes back and forth with the records.
   // This mode reaches the channel and the directory's entry, while the root's own adapter stays
   // steady.
   receive({plain(100, 135).u32(1)});
   EXPECT_EQ(channel->mode(), Channel::Mode::syncModeSeen);
   EXPECT_EQ(entry->mode(), 3u);
   EXPECT_EQ(adapterOf(root, *replica)->syncMode(), Vek::StreamAdapter::SyncMode::steady) << "its id is even";
   receive({plain(100, 0x102).id(deviceId)});
   EXPECT_EQ(channel->mode(), Channel::Mode::entitySeen);
}

TEST_F(Replica, AnAdapterKeepsItsEntityAndGoesOnApplyingItsRecords) {
   auto const adapter = adapterOf(engine, *replica);
   EXPECT_RAISES(adapter->notifierIs(nullptr), Vek::AttrLogEntityException,
                 "the adapter of entity " + std::to_string(engineId) +
                       " on the connection to source follows e and no other entity");
   receive({boolean(engineId, 0x104, true), release(engineId)});
   EXPECT_TRUE(engine->ready());
   EXPECT_FALSE(replica->reactor(Vek::EntityId(engineId)));
}

TEST_F(Replica, EndsEveryPassForAnAdapterThatIsBornBusyOnALiveConnection) {
   for (unsigned const state : {2u, 1u}) {
      auto const local = make<Bus>("x");
      local->connectionEndpointIs(1); // without an adapter, so it counts as not named
      // In state 2 the unnamed endpoint stays; in state 1 making the adapter with the busy flag
      // ends its passes and so removes the endpoint.
      replica->stateIs(state);
      local->vekNboAttrLogSaIs(Flag::busy, 1, replica->out(), nullptr);
      EXPECT_EQ(local->connectionEndpointMap().empty(), state == 1);
   }
}

TEST(Echo, AnswersWithTheLocalStateAndChangesNothing) {
   Source source;
   auto const bus = make<Bus>("b");
   bus->connectionEndpointIs(1);
   auto const adapter = adapterOf(source.known(bus), *source.end);   // 3, its endpoint 5
   auto const device = source.known(make<Device>("d", PortAddr(2))); // 7
   auto const before = stateOf(*source.end);
   auto const echo = [&](int attribute, Record const& payload) {
      // Goes to the adapter directly, as receive on a source refuses such records, and returns
      // what the source has written in answer.
      adapter->handleAttrDeserialization(attribute, {}, 0,
                                         make<In>(source.end->out()->reverseLog(), payload.bytes));
      return source.written();
   };
   EXPECT_EQ(echo(6, fields.u8(1)), Records{boolean(3, 6, false)});
   // Device 7 is not in the bus's table, so the answer is its removal, by its port 2.
   EXPECT_EQ(echo(0x102, fields.id(7)), Records{plain(3, -0x102).u8(2)});
   EXPECT_EQ(echo(0x103, fields.id(0).u8(4)), Records{plain(3, -0x103).id(0)});
   // The bus still has endpoint 1, so its removal is answered by announcing it again with its id,
   // 5. It lacks endpoint 2, whose announcement is answered by a removal.
   EXPECT_EQ(echo(-0x104, fields.u32(1)), Records{member(3, 0x104).u32(1).id(5)});
   EXPECT_EQ(echo(0x104, fields.u32(2)), Records{plain(3, -0x104).u32(2)}) << "the member's id is not read";
   EXPECT_RAISES(echo(0x102, fields.id(0)), RangeException, nullDevice);
   EXPECT_EQ(stateOf(*source.end), before);
}

} // namespace
} // namespace Test
