// What a source writes, and when.
#include <tests/attrlog/Source.h>
#include <tests/support/Sample.h>

#include <vek/core/Dir.h>

#include <functional>
#include <limits>

namespace Test {
namespace {

using Vek::NboAttrLog::FlowOut;

// NaN compares unequal to itself under ==. The busSpeed step below expects a record that holds it,
// so that step can pass only if records are compared by something other than the == of the double.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/// Each step's records are the same whether its change is written at once or by a later flush.
void expectEveryRecord(bool deferred) {
   // A limit of 1 lets stalled() hold a change back. With 4096 there is room, so the change itself
   // must write the record. The trailing numbers are the ids that known() uses up. They rise by
   // two from 3, and the expected records below spell them out, so the order of these four lines
   // matters.
   Source source(deferred ? 1 : 4096);
   auto const topology = source.known(topologyFactory("t"));   // 3
   auto const engine = source.known(engineFactory("e"));       // 5
   auto const intCtrl = source.known(make<Fru::IntCtrl>("i")); // 7
   auto const ham = source.known(make<Fru::Ham>("h"));         // 9
   Ptr<TopologyNode> node;
   Ptr<Bus> bus;
   Ptr<Mux> mux;
   Ptr<Device> device;
   Ptr<Accelerator> accel;
   struct Step {
      std::function<void()> change;
      Record record;
   };
   // clang-format off
   Step const steps[] = {
      {[&] { node = topology->nodeIs(Cell::CellId(0x102)); }, member(3, 0x102).u16(0x102).id(11)},
      {[&] { bus = node->mdioIs("b"); }, member(11, 0x103).text("b").id(13)},
      {[&] { mux = node->muxIs("m"); }, member(11, 0x104).text("m").id(15)},
      {[&] { node->accelBlockIs(TirvoAccelId(5), 0x1000); }, member(11, 0x105).u8(5).u32(0x1000).id(17)},
      {[&] { device = node->deviceIs("d", PortAddr(3)); }, member(11, 0x106).text("d").u8(3).id(19)},
      {[&] { bus->connectionEndpointIs(7); }, member(13, 0x104).u32(7).id(21)},
      {[&] { accel = engine->accelIs(TirvoAccelId(1), 8, intCtrl); }, member(5, 0x102).u8(1).u32(8).id(7).id(23)},
      {[&] { accel->busSpeedBitsIs(Megahertz(2.5), 0x3c); }, member(23, 0x107).f64(2.5).u8(0x3c).id(25)},
      {[&] { mux->isNondestructingIs(true); }, boolean(15, 6, true)},
      {[&] { mux->isNondestructingIs(false); }, boolean(15, 6, false)},
      {[&] { device->upstreamBusIs(bus); }, plain(19, 0x103).id(13)},
      {[&] { device->upstreamBusIs(nullptr); }, plain(19, 0x103).id(0)},
      {[&] { bus->deviceIs(device); }, plain(13, 0x102).id(19)},
      {[&] { bus->deviceDel(PortAddr(3)); }, plain(13, -0x102).u8(3)},
      {[&] { mux->upstreamBusIs(MuxBusId(4), bus); }, plain(15, 0x102).u8(4).id(13)},
      {[&] { mux->upstreamBusIs(MuxBusId(4), nullptr); }, plain(15, -0x102).u8(4)},
      {[&] { engine->agentIdIs(TirvoAgentId(200)); }, plain(5, 0x103).u8(200)},
      {[&] { engine->readyIs(true); }, boolean(5, 0x104, true)},
      {[&] { accel->hamIs(ham); }, plain(23, 0x105).id(9)},
      {[&] { accel->busSpeedIs(Megahertz(nan)); }, plain(23, 0x106).f64(nan)},
      {[&] { accel->readyIs(true); }, boolean(23, 0x109, true)},
      {[&] { accel->busSpeedBitsDel(Megahertz(2.5)); }, plain(23, -0x107).f64(2.5)},
      {[&] { engine->accelDel(TirvoAccelId(1)); }, plain(5, -0x102).u8(1)},
      {[&] { bus->connectionEndpointDel(7); }, plain(13, -0x104).u32(7)},
      {[&] { node->deviceDel("d"); }, plain(11, -0x106).text("d")},
      {[&] { node->accelBlockDel(TirvoAccelId(5)); }, plain(11, -0x105).u8(5)},
      {[&] { node->muxDel("m"); }, plain(11, -0x104).text("m")},
      {[&] { node->mdioDel("b"); }, plain(11, -0x103).text("b")},
      {[&] { topology->nodeDel(Cell::CellId(0x102)); }, plain(3, -0x102).u16(0x102)},
   };
   // clang-format on
   for (auto const& [change, record] : steps) {
      // In deferred mode stalled() fills the buffer first and checks that the change added nothing
      // to it. In immediate mode the change runs against an empty buffer.
      deferred ? source.stalled(change) : change();
      // The immediate case reads without a flush, so a record that had merely been put off would
      // be missing here. The deferred case has to flush to get anything.
      Records found = deferred ? source.rest() : source.written();
      // Leave out a new member's first state, and the release of one that has died.
      std::erase_if(found, [&](Record const& each) { return deferred && each.entity() != record.entity(); });
      EXPECT_EQ(found, Records{record});
      // A step that creates a member also leaves that member's first state owed. Draining it here
      // keeps it out of the next step's comparison, and in immediate mode leaves the buffer empty
      // for the next change. Ids carry over from step to step: the node made first is 11, its bus
      // 13, so a new creating step shifts the ids expected after it.
      source.rest();
   }
}

TEST(Writer, WritesTheRecordOfEveryAttributeAtOnce) {
   expectEveryRecord(false);
}

TEST(Writer, WritesTheSameRecordsLaterWhenTheBufferIsFull) {
   expectEveryRecord(true);
}

TEST(Writer, AnnouncesWhatARecordRefersToAndThenWritesTheRecordOnce) {
   Source source;
   auto const bus = source.known(make<Bus>("b"));
   auto const node = make<TopologyNode>(Cell::CellId(1));
   auto const mux = node->muxIs("m");
   bus->mdioIdIs(mux, BusId(2)); // the reference interrupts the open record
   EXPECT_EQ(source.written(), (Records{newRoot({"Hardware::Mdio::TopologyNode"}, fields.u16(1), 5),
                                        member(5, 0x104).text("m").id(7), plain(3, 0x103).id(7).u8(2)}));
   // A null key goes out as id 0. The multiplexer is already known as 7 by now, so its removal
   // needs no second announcement.
   bus->mdioIdIs(nullptr, BusId(4));
   bus->mdioIdDel(mux);
   EXPECT_EQ(source.written(), (Records{plain(3, 0x103).id(0).u8(4), plain(3, -0x103).id(7)}));

   // The directory itself cannot be published, as the last check shows. A master that sits in it
   // is therefore announced as a root of its own, with id 9, when a record refers to it.
   auto const directory = make<Vek::Dir>("directory");
   auto const master = make<Master>("x");
   directory->entryIs(master);
   bus->mdioIdIs(master, BusId(1));
   EXPECT_EQ(source.written(),
             (Records{newRoot({"Hardware::Mdio::Master"}, fields.text("x"), 9), plain(3, 0x103).id(9).u8(1)}));
   EXPECT_THROW(source.end->publish(directory), Vek::AttrLogEntityException);
}

TEST(Writer, PublishesARootAndItsArgumentsWhateverTheBufferHolds) {
   Source source(1);
   auto const first = engineFactory("e");
   // The accelerator takes id 5 before its controller gets 7, yet the controller's record comes
   // first, because the accelerator's record names 7 as an argument.
   auto const accel = make<Accelerator>("a", TirvoAccelId(1), 2, make<Fru::IntCtrl>("i"));
   source.end->publish(first);
   source.end->publish(accel);
   EXPECT_EQ(source.written(),
             (Records{newRoot({"Hardware::Mdio::Engine"}, fields.text("e"), 3),
                      newRoot({"Fru::IntCtrl"}, fields.text("i"), 7),
                      newRoot({"Hardware::Mdio::Accelerator"}, fields.text("a").u8(1).u32(2).id(7), 5)}));
}

TEST(Gate, DecidesByTheFlagsAndTheBuffer) {
   // Written means that the change itself puts the record in the buffer, deferred that only a
   // later flush does, and nothing that the record does not turn up even after the flags are
   // restored.
   enum Outcome { nothing, written, deferred };
   struct Case {
      std::uint32_t set, clear;
      bool full, hasFlowOut;
      Outcome outcome;
      // A change normally takes the busy flag away, even when that flag made it silent. It stays
      // set only in the row where the adapter is suspended as well.
      bool staysBusy = false;
   };
   // Rows differ by one condition where possible. For example, the defers flag puts a change off
   // when there is no flow-out, but the change is written at once when an empty one exists. The
   // row with busy and refusesLocalChanges must stay silent without raising, since an exception
   // would fail the test.
   Case const cases[] = {
         {0, 0, false, false, written},
         {0, 0, true, false, deferred},
         {0, 0, false, true, written},
         {0, 0, true, true, deferred},
         {Flag::suspended | Flag::busy, 0, false, false, nothing, true},
         {Flag::busy, 0, false, false, nothing},
         {Flag::busy | Flag::refusesLocalChanges, 0, false, false, nothing},
         {Flag::muted, 0, false, false, nothing},
         {Flag::marked, 0, false, false, nothing},
         {0, Flag::enabled, false, false, nothing},
         {Flag::defers, 0, false, false, deferred},
         {Flag::defers, 0, false, true, written},
         {Flag::inScheduledFlowOut, 0, true, false, written},
   };
   for (Case const& each : cases) {
      for (bool const keyed : {false, true}) {
         SCOPED_TRACE("case " + std::to_string(&each - cases) + (keyed ? ", keyed" : ", scalar"));
         // A fresh source for each round keeps the engine at id 3 and the buffer empty. With a
         // limit of 1, a single empty record is enough to make it full.
         Source source(1);
         auto const engine = source.known(engineFactory("e"));
         auto const adapter = adapterOf(engine, *source.end);
         if (each.hasFlowOut)
            source.end->createFlowOut(adapter, {}, false, FlowOut::oweNothing);
         if (each.full)
            writeRecord(source.end->out(), {});
         // The flags are kept so that they can be put back after the change. Bits are added first
         // and then cleared, which leaves the others as the connection set them.
         auto const flags = adapter->vek_bitSet();
         adapter->vek_bitSetIs((flags | each.set) & ~each.clear);
         // The engine has no accelerator 1, so notifying that key yields a removal, attribute
         // -0x102, without changing the map.
         keyed ? engine->accelNotify(TirvoAccelId(1)) : engine->readyIs(true);

         EXPECT_EQ(adapter->hasFlag(Flag::busy), each.staysBusy);
         // The empty record that filled the buffer is counted by written() and has to be
         // subtracted.
         EXPECT_EQ(source.written().size() - each.full, each.outcome == written ? 1u : 0u);
         // With the original flags back, a flush can deliver what was put off. The same flush
         // shows that a change with the outcome nothing was dropped and not merely delayed.
         adapter->notificationFlagsIs(flags);
         Record const record = keyed ? plain(3, -0x102).u8(1) : boolean(3, 0x104, true);
         EXPECT_EQ(source.rest(), each.outcome == deferred ? Records{record} : Records{});
      }
   }
}

TEST(Gate, RefusesOnAReadOnlyAdapterUnlessThatBecomesWritable) {
   struct Convertible : Bus::VekNboAttrLogSa {
      using StateAdapter::StateAdapter;
      // The answer can be switched during the test, so one adapter shows both the refusal and the
      // conversion.
      bool convertedToWritable(bool) override { return converts; }
      bool converts = false;
   };
   Source source;
   auto const bus = make<Bus>("b");
   // The adapter is built directly on the connection's output and not through publish(), so it
   // starts without an entity id.
   auto const adapter = make<Convertible>(Flag::refusesLocalChanges, bus, 1, source.end->out(), nullptr);
   EXPECT_RAISES(adapter->onDevice(PortAddr(1)), Vek::InternalException,
                 "local change to attribute device of readonly proxy: b");
   EXPECT_RAISES(adapter->vekHandleMdioIdSerializeColl(), Vek::InternalException,
                 "local change to attribute mdioId of readonly proxy: b");
   EXPECT_EQ(source.written(), Records{});
   adapter->converts = true;
   adapter->onDevice(PortAddr(1));
   EXPECT_EQ(source.written(), Records{}) << "no id to write under";
   // The same call as before now produces a record, so the id was all that was missing. The bus
   // has no device at address 1, hence the removal.
   adapter->doEntityIdIs(Vek::EntityId(3), source.end.ptr(), true);
   adapter->onDevice(PortAddr(1));
   EXPECT_EQ(source.written(), Records{plain(3, -0x102).u8(1)});
}

TEST(Gate, NamesTheRefusedAttributeAlsoWhileSilent) {
   Source source;
   // In the table of the test above, marked alone makes a change silent. Here it is combined with
   // refusesLocalChanges, and the refusal has to win and still name the attribute.
   auto const readOnly = [&]<class X>(Ptr<X> const& entity) {
      return make<typename X::VekNboAttrLogSa>(Flag::refusesLocalChanges | Flag::marked, entity, 1,
                                               source.end->out(), nullptr);
   };
   struct Case {
      std::function<void()> change;
      std::string text;
   };
   auto const mux = readOnly(makeSample<Mux>());
   auto const device = readOnly(makeSample<Device>());
   auto const accel = readOnly(makeSample<Accelerator>());
   auto const engine = readOnly(makeSample<Engine>());
   auto const bus = readOnly(makeSample<Bus>());
   // The reactions are called directly on the adapters, so the entities stay unchanged. Scalar,
   // keyed and whole-collection calls are mixed because each has to pass its own attribute's name
   // into the message.
   Case const cases[] = {
         {[&] { mux->onIsNondestructing(); }, "isNondestructing"},
         {[&] { mux->onUpstreamBus(MuxBusId(1)); }, "upstreamBus"},
         {[&] { device->onUpstreamBus(); }, "upstreamBus"},
         {[&] { accel->onBusSpeedBits(Megahertz(2.5)); }, "busSpeedBits"},
         {[&] { accel->onHam(); }, "ham"},
         {[&] { engine->vekHandleAccelSerializeColl(); }, "accel"},
         {[&] { bus->onDevice(PortAddr(1)); }, "device"},
   };
   for (auto const& [change, attribute] : cases)
      EXPECT_RAISES(change(), Vek::InternalException,
                    "local change to attribute " + attribute + " of readonly proxy: x");
   EXPECT_EQ(source.written(), Records{});
}

/// A multiplexer (5) whose numbers 0 to 3, in the order 0, 2, 1, 3, select one bus (3). Its first state is
/// owed.
class FullPass : public testing::Test {
 protected:
   // Publishing writes the root at once, and written() drops it. The single flush then has room
   // for isNondestructing alone, so each test starts with the pass over 0x102 as the next thing
   // owed.
   FullPass() {
      for (unsigned char number = 0; number < 4; ++number)
         mux->upstreamBusIs(MuxBusId(number), bus);
      source.end->publish(mux);
      source.written();
      EXPECT_EQ(source.flushed(), Records{boolean(5, 6, false)});
   }
   static Record entry(unsigned number) { return plain(5, 0x102).u8(number).id(3); }

   // The order of these members matters: the bus is published through the source while it is
   // initialized. That gives it id 3 and leaves 5 for the multiplexer. As the bus is already
   // known, an entry that refers to it needs no announcement.
   Source source{1};
   Ptr<Bus> const bus = source.known(make<Bus>("b"));
   Ptr<Mux> const mux = make<Mux>("m");
};

TEST_F(FullPass, IsCutAfterEveryMemberAndResumesAtTheBookmarksPlace) {
   // The begin marker does not use up a flush: the first entry still goes out with it. The pass
   // now waits at 2, the next number in the map's order.
   EXPECT_EQ(source.flushed(), (Records{passBegin(5, 0x102), entry(0)}));
   source.stalled([&] {
      mux->upstreamBusDel(MuxBusId(2));     // the bookmarked member
      mux->upstreamBusIs(MuxBusId(4), bus); // before the bookmark: left to the dirty keys
      mux->upstreamBusIs(MuxBusId(7), bus); // behind it: written by the pass, and only there
   });
   EXPECT_EQ(source.flushed(), Records{entry(1)});
   EXPECT_EQ(source.flushed(), Records{entry(3)});
   // The end marker joins the last entry in the same way. Only after it come the dirty keys, 4 as
   // an entry and 2 as a removal, one per flush.
   EXPECT_EQ(source.flushed(), (Records{entry(7), passEnd(5, 0x102)}));
   EXPECT_EQ(source.flushed(), Records{entry(4)});
   EXPECT_EQ(source.rest(), Records{plain(5, -0x102).u8(2)});
   // Once nothing is owed any more, the adapter gives up its flow-out.
   EXPECT_FALSE(adapterOf(mux, *source.end)->flowOut());
}

TEST_F(FullPass, IsFollowedByAnEarlierAttributeThatChangedMeanwhile) {
   // This writes the begin marker and entry 0, so the change below falls in the middle of the
   // pass. Attribute 6 was already written by the fixture, and its new value waits until the pass
   // has ended.
   source.flushed();
   source.stalled([&] { mux->isNondestructingIs(true); });
   EXPECT_EQ(source.rest(), (Records{entry(2), entry(1), entry(3), passEnd(5, 0x102), boolean(5, 6, true)}));
}

TEST_F(FullPass, WaitsAtAMemberWhoseReferenceCannotBeAnnouncedYet) {
   // Number 0 now selects a bus that the peer has not heard of, so its entry needs a root record
   // ahead of it. The next flush writes the marker and stops there. The one after it writes the
   // root, 7, together with the entry.
   source.stalled([&] { mux->upstreamBusIs(MuxBusId(0), make<Bus>("new")); });
   EXPECT_EQ(source.flushed(), Records{passBegin(5, 0x102)}) << "the marker has taken the room";
   EXPECT_TRUE(adapterOf(mux, *source.end)->flowOut()->isBlocked());
   EXPECT_EQ(source.flushed(),
             (Records{newRoot({"Hardware::Mdio::Bus"}, fields.text("new"), 7), plain(5, 0x102).u8(0).id(7)}));
   EXPECT_EQ(source.flushed(), Records{entry(2)});
}

TEST_F(FullPass, LeavesOutAnElementBehindAnEqualKey) {
   // This puts a second element under 2 instead of replacing the first. The pass writes 2 once,
   // with the bus that a lookup would find, and the shadowed bus is not announced at all.
   mux->newUpstreamBus(MuxBusId(2), make<Bus>("shadowed"));
   EXPECT_EQ(source.rest(),
             (Records{passBegin(5, 0x102), entry(0), entry(2), entry(1), entry(3), passEnd(5, 0x102)}));
}

TEST_F(FullPass, IsSkippedOnTheFrameworksWord) {
   // The end marker is still written, although no begin marker and no entries precede it.
   adapterOf(mux, *source.end)->flowOut()->vekDataBitsIs(FlowOut::noFullPass);
   EXPECT_EQ(source.rest(), Records{passEnd(5, 0x102)});
}

TEST_F(FullPass, OfASuspendedAdapterDoesNotHoldUpFlush) {
   auto const adapter = adapterOf(mux, *source.end);
   adapter->flagIs(Flag::suspended, true);
   // The suspended adapter still owes its pass here. Suspension delays the pass without discarding
   // it: the six records after it are the two markers and the four entries.
   EXPECT_FALSE(source.end->flush());
   adapter->flagIs(Flag::suspended, false);
   EXPECT_EQ(source.rest().size(), 6u);
}

TEST(ValueMapPass, StartsOverWhenAnEntryChangesWhileItWaits) {
   Source source(1);
   auto const bus = source.known(make<Bus>("b"));
   auto const master = source.known(make<Master>("m"));
   // This map is keyed by entity. Changes held back here lead to a full pass and not to single
   // dirty keys.
   source.stalled([&] {
      bus->mdioIdIs(nullptr, BusId(1)); // null comes first
      bus->mdioIdIs(master, BusId(2));
   });
   EXPECT_EQ(source.flushed(), (Records{passBegin(3, 0x103), plain(3, 0x103).id(0).u8(1)}));
   // The pass has already written the null entry with 1 and waits at the master. Changing an entry
   // behind the bookmark makes it abort and begin again, so that 9 is sent.
   source.stalled([&] { bus->mdioIdIs(nullptr, BusId(9)); });
   EXPECT_EQ(source.rest(), (Records{passAbort(3, 0x103), passBegin(3, 0x103), plain(3, 0x103).id(0).u8(9),
                                     plain(3, 0x103).id(5).u8(2), passEnd(3, 0x103)}));

   // No removal record follows for the master. The only sign of its removal is that id 5 is absent
   // between the markers of the new pass.
   source.stalled([&] { bus->mdioIdDel(master); });
   bus->mdioIdIs(nullptr, BusId(3)); // written at once, which does not make up for the removal
   EXPECT_EQ(source.rest(), (Records{plain(3, 0x103).id(0).u8(3), passBegin(3, 0x103),
                                     plain(3, 0x103).id(0).u8(3), passEnd(3, 0x103)}));
}

TEST(Writer, KeepsARowWithANanSpeedLocal) {
   Source source(1);
   auto const accel = make<Accelerator>("a", TirvoAccelId(1), 0, nullptr);
   accel->busSpeedBitsIs(Megahertz(nan), 1);
   source.end->publish(accel);
   for (Record const& record : source.rest())
      EXPECT_NE(record.attribute(), 0x107);
   // If this change were written, its record would still be pending when stalled() counts, and the
   // count would be two instead of one.
   accel->busSpeedBitsIs(Megahertz(nan), 2);
   // Clearing the map against a full buffer must leave nothing owed either, so no flow-out may
   // appear.
   source.stalled([&] { accel->busSpeedBitsDelAll(); });
   EXPECT_FALSE(adapterOf(accel, *source.end)->flowOut());
}

TEST(Writer, StaysSilentUnderAnIdThatThePeerNeverHeard) {
   Source source(1);
   auto const engine = make<Engine>("e");
   auto accel = engine->accelIs(TirvoAccelId(1), 0, make<Fru::IntCtrl>("i"));
   source.end->publish(engine);
   source.written();
   source.flushed();
   EXPECT_EQ(source.flushed(), Records{passBegin(3, 0x102)}) << "no room to announce the controller";
   // The accelerator already has an adapter, and with it an id, although its announcement is still
   // waiting for room. That is the state in which the next changes must stay silent.
   ASSERT_TRUE(adapterOf(accel, *source.end));
   accel->readyIs(true);
   // The test's own reference goes first, so that accelDelAll() drops the last one and the
   // accelerator dies. Neither its ready change nor its release may appear, which is why each
   // remaining record must belong to the engine.
   accel = nullptr;
   engine->accelDelAll();
   for (Record const& record : source.rest())
      EXPECT_EQ(record.entity(), 3u);
}

TEST(Stages, SayWhereTheNextCallResumes) {
   Source source(1);
   auto const accel = source.known(make<Accelerator>("a", TirvoAccelId(1), 0, nullptr));
   auto const adapter = adapterOf(accel, *source.end);
   source.end->createFlowOut(adapter, {}, false, FlowOut::oweEverything);
   // An owed abort is written ahead of the first stage. It fills the buffer, so the call from 0
   // returns 6, the first stage, with nothing of that stage written.
   adapter->flowOut()->pendingAbortIs(0x107);
   EXPECT_EQ(adapter->handleAttrFlowOut(0x108), 0) << "a function has no stage";
   EXPECT_EQ(adapter->handleAttrFlowOut(0), 6) << "the abort has taken the room";
   EXPECT_EQ(source.written(), Records{passAbort(3, 0x107)});

   std::vector<Vek::AttributeId> resumes{6};
   while (resumes.back() != 0) {
      resumes.push_back(adapter->handleAttrFlowOut(resumes.back()));
      // Emptying the buffer gives the next stage room. Each call then gets through one stage and
      // returns the id of the one to resume at, with 0 when there is none left.
      source.written();
   }
   EXPECT_EQ(resumes, (std::vector{6, 0x105, 0x106, 0x107, 0x109, 0}));
   // The flag lets writes pass a full buffer, so it must not stay set once the stages are done.
   EXPECT_FALSE(adapter->hasFlag(Flag::inScheduledFlowOut));
}

TEST(Writer, WritesOwnedMembersAndSingleAttributesOnRequest) {
   Source source;
   auto const bus = make<Bus>("b");
   bus->mdioIdIs(nullptr, BusId(1));
   auto const endpoint = bus->connectionEndpointIs(7);
   auto const adapter = adapterOf(source.known(bus), *source.end);
   // This writes the owned endpoint again although it is already known. The mdioId entry, which is
   // not an owned member, is left out.
   adapter->vekInstantiateSerialize();
   EXPECT_EQ(source.written(), Records{member(3, 0x104).u32(7).id(5)});

   Ptr<Master> key;
   // The sign does not force a removal. The null key is still in the map, so its present value, 1,
   // is written.
   adapter->doNotification(-0x103, &key);
   adapter->doNotification(6, nullptr);
   adapter->doNotification(-6, nullptr);
   // Here the last argument does ask for a removal, and the record is written even though the
   // entry still exists.
   adapter->vekHandleMdioIdSerializeSing(nullptr, BusId(), true);
   EXPECT_EQ(source.written(),
             (Records{plain(3, 0x103).id(0).u8(1), boolean(3, 6, false), plain(3, -0x103).id(0)}));

   // The endpoint already has an adapter on this connection, so that one is returned and nothing
   // is announced a second time.
   EXPECT_EQ(adapter->connectionEndpointNboAttrLogAdapterIs(Flag::announcesOnce, endpoint, 1, nullptr, nullptr),
             adapterOf(endpoint, *source.end));
   EXPECT_EQ(source.written(), Records{});
}

TEST(Writer, LosesNoMemberWhenAskedForThemWithAFullBuffer) {
   Source source(1);
   auto const replica = Demuxer::replica("source");
   auto const node = make<TopologyNode>(Cell::CellId(1));
   for (char const* const name : {"a", "b", "c"})
      node->mdioIs(name), node->deviceIs(name, PortAddr(1));
   // All six members are still owed after this, because the limit of 1 leaves no room beyond the
   // root.
   source.end->publish(node);
   adapterOf(node, *source.end)->vekInstantiateSerialize(); // cuts one pass, then begins another
   // The check is on what the replica ends up with, not on the records, so the cut and repeated
   // passes may write a member more than once.
   pump(*source.end, *replica);
   EXPECT_EQ(replica->root<TopologyNode>("")->mdioMap().size(), 3u);
   EXPECT_EQ(replica->root<TopologyNode>("")->deviceMap().size(), 3u);
}

TEST(Remount, ReleasesTheWholeSubtreeAndPublishesItElsewhere) {
   Source from, to;
   auto const topology = topologyFactory("t");
   auto const bus = topology->nodeIs(Cell::CellId(1))->mdioIs("b");
   bus->connectionEndpointIs(1);
   // The whole tree, ids 3 to 9, is known to the first connection before it moves. The endpoint
   // added afterwards must reach the second connection alone, so the first sees four releases and
   // nothing else.
   adapterOf(from.known(topology), *from.end)->doRemountSelf(to.end->out());
   bus->connectionEndpointIs(2);

   EXPECT_EQ(from.rest(), (Records{release(3), release(5), release(7), release(9)}));
   EXPECT_TRUE(from.end->reactorMap().empty());
   auto const replica = Demuxer::replica("source");
   pump(*to.end, *replica);
   EXPECT_EQ(replica->root<Topology>("t")->node(Cell::CellId(1))->mdio("b")->connectionEndpointMap().size(),
             2u);
}

TEST(StalledPeer, CostsAFewDirtyBitsAndKeysForAMillionChanges) {
   Source source(1000);
   auto const engine = source.known(engineFactory("e"));
   // Four changes per round make a million. The accelerator id cycles through 0, 1 and 2, so at
   // most three keys can become dirty, however long the loop runs.
   for (unsigned i = 0; i < 250'000; ++i) {
      TirvoAccelId const id(static_cast<unsigned char>(i % 3));
      engine->readyIs(i % 2);
      engine->agentIdIs(TirvoAgentId(static_cast<unsigned char>(i)));
      engine->accelIs(id, 0, nullptr);
      engine->accelDel(id);
   }
   EXPECT_FALSE(source.end->flush());
   // A record is let in while the buffer is below its limit, so the last one may carry it somewhat
   // past 1000 bytes.
   EXPECT_LT(source.end->pending().size(), 1100u);
   EXPECT_EQ(adapterOf(engine, *source.end)->flowOut()->dirtyKeys<Engine::Description::AccelAttr>().size(), 3u);
   // This takes what filled the buffer, so that rest() counts only what was owed: ready, agentId
   // and the three accelerator keys, plus releases.
   source.written();
   EXPECT_LT(source.rest().size(), 20u)
         << "five changes, and the releases of the few members that were announced";
}

} // namespace
} // namespace Test
