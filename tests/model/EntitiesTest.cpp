// What is particular to one entity type: its setters, its functions and the special cases of its collections.
#include <tests/model/Recorder.h>
#include <tests/support/Raises.h>

#include <cmath>

namespace Hardware::Mdio {
namespace {

using Units::Megahertz;
using Vek::make;
using Vek::NameInUseException;
using Vek::Ptr;
using Vek::RangeException;

// Serves as the speed above every listed one and, negated, as the value that busSpeed has before
// it is first set.
constexpr double infinity = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, so code that detects a change or finds a
// key by == never sees a match.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The order of the members matters: the recorder is made from the entity and keeps a reference to
// the log, so the log must be made first and destroyed last. Each test gets a fresh sample with an
// empty log.
template <class X>
class Recorded : public testing::Test {
 protected:
   Log log;
   Ptr<X> entity = makeSample<X>();
   // The recorder adds nothing to the entity's reference count, so tests may expect exact counts.
   Ptr<Recorder<X>> recorder = record(entity, log);
};

using NodeTest = Recorded<TopologyNode>;

TEST_F(NodeTest, RefusesAnExistingKeyWithOtherArguments) {
   // The new... functions insert without notifying. That is why the log is still empty at the end,
   // although two members were added.
   entity->newDevice("phy", PortAddr(3));
   entity->newAccelBlock(TirvoAccelId(1), 0x100);
   EXPECT_RAISES(entity->deviceIs("phy", PortAddr(200)), NameInUseException,
                 "Reinstantiating the entity with name 'phy' where constructor parameter attribute _portAddr "
                 "has a different value of 200 than the current value of 3 not allowed");
   // The message prints numbers in decimal: 0xffffffff is 4294967295 and 0x100 is 256. The quotes
   // around the name are empty because a block has none.
   EXPECT_RAISES(entity->accelBlockIs(TirvoAccelId(1), 0xffffffff), NameInUseException,
                 "Reinstantiating the entity with name '' where constructor parameter attribute _offset "
                 "has a different value of 4294967295 than the current value of 256 not allowed");
   EXPECT_EQ(entity->device("phy")->portAddr(), PortAddr(3));
   EXPECT_EQ(entity->accelBlock(TirvoAccelId(1))->offset(), 0x100u);
   // A version of 1 stands for the one insertion. The refused call must raise before it touches
   // the table or notifies.
   EXPECT_EQ(entity->deviceMap().version(), 1u);
   EXPECT_EQ(entity->accelBlockMap().version(), 1u);
   EXPECT_EQ(log.take(), Lines());
}

TEST_F(NodeTest, ABlockKnowsOnlyTheNodeThatHoldsIt) {
   auto const block = entity->accelBlockIs(TirvoAccelId(1), 0);
   EXPECT_EQ(block->node(), entity.ptr());
   // The block's way back to its node isn't counted as a reference; the one counted here is the
   // fixture's. A counted link would make node and block keep each other alive.
   EXPECT_EQ(entity->references(), 1u);
   entity->accelBlockDel(TirvoAccelId(1));
   EXPECT_EQ(block->node(), nullptr);
   // A Topology is a valid parent for the call but isn't a TopologyNode, so node() has to check
   // the parent's type and answer null rather than cast blindly.
   auto const noNode = topologyFactory("");
   block->parentIs(noNode.ptr());
   EXPECT_EQ(block->node(), nullptr);
}

TEST(FullName, HasTheCollectionsNameForANamelessMember) {
   auto const topology = topologyFactory("system");
   // The node and the endpoint have no name of their own, so each contributes the name of its
   // collection; the keys 1 and 7 don't appear. The bus contributes its own name, mdio0.
   EXPECT_EQ(topology->nodeIs(Cell::CellId(1))->mdioIs("mdio0")->connectionEndpointIs(7)->fullName(),
             "system/node/mdio0/connectionEndpoint");
}

using DeviceTest = Recorded<Device>;

TEST_F(DeviceTest, UpstreamBusNotifiesOfChangesAndLeavesTheBusAlone) {
   auto const bus = makeSample<Bus>();
   // The attribute starts as null, so this call changes nothing and writes no line. Of the three
   // calls only the next one does.
   entity->upstreamBusIs(nullptr);
   entity->upstreamBusIs(bus);
   entity->upstreamBusIs(bus);
   EXPECT_EQ(log.take(), Lines{"upstreamBus"});
   EXPECT_EQ(entity->upstreamBus(), bus);
   // The link goes one way: setting a device's upstream bus doesn't enter the device in that bus.
   EXPECT_TRUE(bus->deviceMap().empty());

   entity->upstreamBusIs(nullptr);
   EXPECT_EQ(log.take(), Lines{"upstreamBus"});
   // Only the local variable still holds the bus, so the setter has let go of its reference.
   EXPECT_EQ(bus->references(), 1u);
}

using BusTest = Recorded<Bus>;

TEST_F(BusTest, RefusesANullDevice) {
   char const* const refusal =
         "null _device parameter to mutator for Hardware::Mdio::Bus::device not allowed\"";
   EXPECT_RAISES(entity->deviceIs(nullptr), RangeException, refusal);
   EXPECT_RAISES(entity->newDevice(nullptr), RangeException, refusal);
   // Version 0 shows that both calls were refused before the table was touched, not inserted and
   // then taken out again.
   EXPECT_EQ(entity->deviceMap().version(), 0u);
   EXPECT_EQ(log.take(), Lines());
}

TEST_F(BusTest, ADeviceTakesThePlaceOfAnotherAtItsPortAddress) {
   auto const first = make<Device>("first", PortAddr(3)), second = make<Device>("second", PortAddr(3));
   // This insertion is silent, so the single line expected below comes from deviceIs.
   auto const entry = entity->newDevice(first);
   entity->deviceIs(second);
   EXPECT_EQ(log.take(), Lines{"device 3"});
   // The entry obtained before the replacement shows the second device: the value is exchanged
   // inside the entry, and the entry itself stays in the table.
   EXPECT_EQ(entry->value(), second);
   EXPECT_EQ(entity->deviceMap().size(), 1u);
   // The table has released the first device, which leaves the reference of the local variable.
   EXPECT_EQ(first->references(), 1u);
   // As the device's setter leaves the bus alone, so the bus leaves the device's upstreamBus
   // alone.
   EXPECT_EQ(second->upstreamBus(), nullptr);
}

TEST_F(BusTest, ANullMasterAndBusIdZeroAreRecordedLikeAnyOther) {
   // Neither the null key nor the zero id means "remove" here. The call inserts an entry, and
   // setting the id back to 0 later keeps it.
   entity->mdioIdIs(nullptr, BusId(0));
   EXPECT_EQ(entity->mdioIdMap().size(), 1u);
   entity->mdioIdIs(nullptr, BusId(4));
   EXPECT_EQ(entity->mdioId(nullptr), BusId(4));
   entity->mdioIdIs(nullptr, BusId(0));
   EXPECT_EQ(entity->mdioIdMap().size(), 1u);
   // One line for each change: the insertion with 0, then 0 to 4, then 4 to 0.
   EXPECT_EQ(log.take(), Lines(3, "mdioId null"));
}

TEST_F(BusTest, AMasterThatOnlyItsEntryHoldsLivesUntilTheObserversHaveHeard) {
   // A second observer is needed to show that the master outlives the whole pass and not just the
   // first callback.
   auto const later = record(entity, log);
   entity->newMdioId(make<Mux>("mux"), BusId(4));
   // The key is bound by reference, so the test adds no Ptr of its own that would keep the mux
   // alive and hide an early release.
   auto const& key = entity->mdioIdMap().begin()->fwkKey();
   EXPECT_EQ(entity->mdioIdDel(key), BusId(4));
   // Both recorders read the mux's name from the key they are given, after the deletion was asked
   // for. The silent newMdioId adds no line.
   EXPECT_EQ(log.take(), Lines(2, "mdioId mux"));
}

using MuxTest = Recorded<Mux>;

TEST_F(MuxTest, AnotherBusReplacesTheEntrysAndNullRemovesIt) {
   auto const first = makeSample<Bus>(), second = makeSample<Bus>();
   // Null removes an entry, and with no entry under the key there is nothing to remove and nothing
   // to notify.
   entity->upstreamBusIs(MuxBusId(1), nullptr);
   EXPECT_EQ(log.take(), Lines());
   entity->upstreamBusIs(MuxBusId(1), first);
   entity->upstreamBusIs(MuxBusId(1), second);
   EXPECT_EQ(entity->upstreamBus(MuxBusId(1)), second);
   entity->upstreamBusIs(MuxBusId(1), nullptr);
   EXPECT_TRUE(entity->upstreamBusMap().empty());
   // The three lines are the insertion, the replacement and the removal. The callback carries only
   // the key, so they look alike.
   EXPECT_EQ(log.take(), Lines(3, "upstreamBus 1"));
}

TEST_F(MuxTest, RefusesToInsertANullBus) {
   // Null means removal only to upstreamBusIs. To an insertion it is an error, since an entry
   // always has to hold a bus.
   EXPECT_RAISES(entity->newUpstreamBus(MuxBusId(1), nullptr), RangeException,
                 "null _upstreamBus parameter to mutator for Hardware::Mdio::Mux::upstreamBus not allowed");
   EXPECT_EQ(entity->upstreamBusMap().version(), 0u);
   EXPECT_EQ(log.take(), Lines());
}

/// An entry's own setter takes what the collection's setter takes: an entity, and for Bus.device one at the
/// entry's port address, which is its key. Anything else would leave the table unable to find the entry, or a
/// replica without it.
TEST(ReferenceEntry, RefusesWhatItsCollectionRefusesAndChangesNothing) {
   auto const mux = makeSample<Mux>();
   auto const bus = makeSample<Bus>();
   auto const device = make<Device>("phy", PortAddr(3));
   auto const upstream = mux->newUpstreamBus(MuxBusId(3), bus);
   auto const attached = bus->newDevice(device);

   EXPECT_RAISES(upstream->valueIs(nullptr), RangeException,
                 "null _upstreamBus parameter to mutator for Hardware::Mdio::Mux::upstreamBus not allowed");
   // ASSERT ends the test here if the refused value got in, because the checks that follow build
   // on an unchanged entry.
   ASSERT_EQ(upstream->value(), bus);
   EXPECT_RAISES(attached->valueIs(nullptr), RangeException,
                 "null _device parameter to mutator for Hardware::Mdio::Bus::device not allowed\"");
   ASSERT_EQ(attached->value(), device);
   // The device's own port address is 5 but the entry's key is 3, so the value would contradict
   // the key under which it is stored.
   EXPECT_RAISES(attached->valueIs(make<Device>("far", PortAddr(5))), RangeException,
                 "portAddr 5 under the key 3 of Hardware::Mdio::Bus::device not allowed");
   ASSERT_EQ(attached->value(), device);
   EXPECT_EQ(mux->upstreamBus(MuxBusId(3)), bus);
   EXPECT_EQ(bus->device(PortAddr(3)), device);
   // The refused device mustn't turn up under its own address either.
   EXPECT_EQ(bus->device(PortAddr(5)), nullptr);

   // The twin differs from the first device in name but has the same port address, which is all
   // that the check compares.
   auto const twin = make<Device>("twin", PortAddr(3));
   auto const other = makeSample<Bus>();
   attached->valueIs(twin);
   upstream->valueIs(other);
   // A lookup through the collection finds what was set through the entry, since both work on the
   // same entry.
   EXPECT_EQ(bus->device(PortAddr(3)), twin);
   EXPECT_EQ(mux->upstreamBus(MuxBusId(3)), other);
}

using EngineTest = Recorded<Engine>;

TEST_F(EngineTest, SettersNotifyOfChangesOnly) {
   // 0 and false are the values a new engine starts with, so setting them is no change.
   entity->agentIdIs(TirvoAgentId(0));
   entity->readyIs(false);
   EXPECT_EQ(log.take(), Lines());
   // The second round repeats the values of the first and must stay silent, which leaves one line
   // for each attribute.
   for (int twice = 0; twice < 2; ++twice) {
      entity->agentIdIs(TirvoAgentId(255));
      entity->readyIs(true);
   }
   EXPECT_EQ(log.take(), (Lines{"agentId", "ready"}));
   EXPECT_EQ(entity->agentId(), TirvoAgentId(255));
   EXPECT_TRUE(entity->ready());
}

TEST_F(EngineTest, RefusesAnExistingIdNamingTheFirstArgumentThatDiffers) {
   auto const controller = make<Fru::IntCtrl>("irq");
   TirvoAccelId const id(12);
   auto const accel = entity->newAccel(id, 1, controller);
   // Both the offset and the controller differ from those of the existing accelerator, yet the
   // message names only the offset, which comes first among the constructor's parameters.
   EXPECT_RAISES(entity->accelIs(id, 2, nullptr), NameInUseException,
                 "Reinstantiating the entity with name '12' where constructor parameter attribute _offset "
                 "has a different value of 2 than the current value of 1 not allowed");
   EXPECT_RAISES(
         entity->accelIs(id, 1, nullptr), NameInUseException,
         "Reinstantiating the entity with name '12' where constructor parameter attribute _interruptCtrl "
         "has a different value of null than the current value of irq not allowed");
   // Another controller with the same name is refused too: the comparison is by identity, not by
   // name.
   EXPECT_THROW(entity->accelIs(id, 1, make<Fru::IntCtrl>("irq")), NameInUseException);
   // With the same arguments the call is a lookup that returns the existing accelerator and
   // notifies nobody.
   EXPECT_EQ(entity->accelIs(id, 1, controller), accel);
   EXPECT_EQ(log.take(), Lines());
}

class AcceleratorTest : public Recorded<Accelerator> {
 protected:
   // The result is an int so that -1, for no matching row, stays distinct from every pattern from
   // 0 to 255.
   int bitsFor(double speed) const { return entity->bitsFromBusSpeed(Megahertz(speed)); }
};

TEST_F(AcceleratorTest, SettersNotifyOfChangesOnly) {
   entity->hamIs(nullptr);
   // Minus infinity is the initial speed, so this is no change, as with the null ham and the false
   // ready.
   entity->busSpeedIs(Megahertz(-infinity));
   entity->readyIs(false);
   EXPECT_EQ(log.take(), Lines());
   auto const ham = make<Fru::Ham>("ham");
   for (int twice = 0; twice < 2; ++twice) {
      entity->hamIs(ham);
      entity->busSpeedIs(Megahertz(2.5));
      entity->readyIs(true);
   }
   EXPECT_EQ(log.take(), (Lines{"ham", "busSpeed", "ready"}));
   EXPECT_EQ(entity->ham(), ham);
   EXPECT_EQ(entity->busSpeed(), Megahertz(2.5));
   EXPECT_TRUE(entity->ready());
}

TEST_F(AcceleratorTest, ABusSpeedOfNaNAlwaysChangesAndMinusZeroIsZero) {
   // The first NaN differs from the initial speed, the second from the NaN before it, and 0.0 from
   // NaN. -0.0 equals 0.0, so it is no change: three lines for four calls.
   for (double const speed : {notANumber, notANumber, 0.0, -0.0})
      entity->busSpeedIs(Megahertz(speed));
   EXPECT_EQ(log.take(), Lines(3, "busSpeed"));
   // The stored zero is still the positive one, as an equal value isn't written over it.
   EXPECT_FALSE(std::signbit(entity->busSpeed().value()));
}

TEST_F(AcceleratorTest, AnExistingRowKeepsItsPatternAndMinusZeroFindsZero) {
   auto const row = entity->busSpeedBitsIs(Megahertz(0.0), 1);
   // The two zeros compare equal, so this finds the first row. The pattern 2 is ignored and not
   // refused, unlike the differing arguments of an accelerator or a device.
   EXPECT_EQ(entity->busSpeedBitsIs(Megahertz(-0.0), 2), row);
   EXPECT_EQ(row->bitPattern(), 1);
   EXPECT_EQ(entity->busSpeedBitsDel(Megahertz(-0.0)), row);
   EXPECT_EQ(log.take(), (Lines{"busSpeedBits 0", "busSpeedBits -0"})); // the key as the caller gave it
}

TEST_F(AcceleratorTest, EveryNaNRowIsNewAndOnlyAWalkReachesIt) {
   Megahertz const speed(notANumber);
   // The second call can't find the first call's row, because NaN isn't equal to NaN, and so makes
   // another.
   EXPECT_NE(entity->busSpeedBitsIs(speed, 1), entity->busSpeedBitsIs(speed, 1));
   EXPECT_EQ(entity->busSpeedBits(speed), nullptr);
   // A deletion by key finds nothing for the same reason. It returns null and writes no line.
   EXPECT_EQ(entity->busSpeedBitsDel(speed), nullptr);
   EXPECT_EQ(entity->busSpeedBitsMap().size(), 2u);
   // Deleting everything needs no comparison of keys, so it is the way to get rid of such rows.
   entity->busSpeedBitsDelAll();
   EXPECT_TRUE(entity->busSpeedBitsMap().empty());
   // Two lines come from the insertions and two from busSpeedBitsDelAll.
   EXPECT_EQ(log.take(), Lines(4, "busSpeedBits nan"));
}

TEST_F(AcceleratorTest, BitsAreThoseOfTheLargestListedSpeedAboveMinusOneAndNotAboveTheGiven) {
   // With no rows there is no match, whatever the speed.
   EXPECT_EQ(bitsFor(infinity), -1);
   // The rows are out of order on purpose, as the choice must depend on the speeds and not on the
   // order of insertion. The rows for -2, -1 and NaN must never be chosen: the first two aren't
   // above -1, and NaN fails every comparison.
   std::pair<double, unsigned char> const rows[] = {{20, 0},         {-2, 1},   {40, 255}, {-1, 2},
                                                    {notANumber, 3}, {-0.5, 4}, {10, 5}};
   for (auto const& [speed, pattern] : rows)
      entity->busSpeedBitsIs(Megahertz(speed), pattern);
   // An insertion by newBusSpeedBits accepts a speed that is already there, so two rows now have
   // the speed 10. The first one wins, and no case below expects 6.
   entity->newBusSpeedBits(Megahertz(10), 6); // behind the first of that speed

   // For -0.75 the rows -2 and -1 are low enough but not above the limit of -1, so the answer is
   // -1. Just below 20 the largest row is 10, with the pattern 5. At 20 the pattern is 0, a real
   // answer and not a missing one.
   std::pair<double, int> const cases[] = {{-infinity, -1},
                                           {-2, -1},
                                           {-1, -1},
                                           {-0.75, -1},
                                           {-0.5, 4},
                                           {10, 5},
                                           {std::nextafter(20.0, 0.0), 5},
                                           {20, 0},
                                           {25, 0},
                                           {40, 255},
                                           {infinity, 255},
                                           {notANumber, -1}};
   for (auto const& [speed, bits] : cases)
      EXPECT_EQ(bitsFor(speed), bits) << speed;
}

TEST_F(AcceleratorTest, AnEntryReplacesItsRowOnlyForOtherValuesAndParentsTheNewOne) {
   auto const entry = entity->newBusSpeedBits(Megahertz(10), 1);
   auto const row = entry->value();
   // Equal speed and pattern keep the row that is there, so pointers to it stay valid.
   EXPECT_EQ(entry->busSpeedBitsIs(Megahertz(10), 1), row);
   EXPECT_EQ(row->parent(), entity);

   // A row's pattern isn't changed in place. Another pattern means a new row, and whoever holds
   // the old one keeps a row without a parent.
   auto const replacement = entry->busSpeedBitsIs(Megahertz(10), 2);
   EXPECT_EQ(replacement->bitPattern(), 2);
   EXPECT_EQ(row->parent(), nullptr);
   EXPECT_EQ(replacement->parent(), entity);
   // 0x107 is the id of busSpeedBits in Accelerator, which tells the new row which collection it
   // belongs to.
   EXPECT_EQ(replacement->parentAttrId(), 0x107);
   EXPECT_EQ(bitsFor(10), 2);
   // Changes made through an entry aren't notified, and neither was the insertion. Whoever changes
   // an entry has to notify the key separately.
   EXPECT_EQ(log.take(), Lines());
}

TEST_F(AcceleratorTest, AnEntrysRowAlwaysHasItsKeyAsSpeed) {
   auto const entry = entity->newBusSpeedBits(Megahertz(0.0), 1);
   auto const row = entry->value();
   // The refusal comes before the old row is detached, as the next two checks show.
   EXPECT_RAISES(entry->busSpeedBitsIs(Megahertz(60), 2), RangeException,
                 "busSpeed 60 under the key 0 of Hardware::Mdio::Accelerator::busSpeedBits not allowed");
   EXPECT_EQ(entry->value(), row);
   EXPECT_EQ(row->parent(), entity);

   // -0.0 is the key 0.0, and the row is made with the key.
   EXPECT_FALSE(std::signbit(entry->busSpeedBitsIs(Megahertz(-0.0), 3)->busSpeed().value()));

   // A NaN key accepts a NaN speed although the two don't compare equal, so the check of speed
   // against key has to treat NaN as a case of its own.
   auto const nan = entity->newBusSpeedBits(Megahertz(notANumber), 1);
   EXPECT_TRUE(std::isnan(nan->busSpeedBitsIs(Megahertz(notANumber), 2)->busSpeed().value()));
   EXPECT_RAISES(nan->busSpeedBitsIs(Megahertz(0.0), 2), RangeException,
                 "busSpeed 0 under the key nan of Hardware::Mdio::Accelerator::busSpeedBits not allowed");
   EXPECT_EQ(log.take(), Lines());
}

TEST_F(AcceleratorTest, AnEntryParentsItsRowOnlyWhileInTheTable) {
   auto const entry = entity->newBusSpeedBits(Megahertz(10), 1);
   // This takes the row out of the entry but leaves the entry in the table, so a row set
   // afterwards gets the accelerator as its parent again.
   entry->busSpeedBitsDel();
   EXPECT_EQ(entry->busSpeedBitsIs(Megahertz(10), 2)->parent(), entity); // refilled in place
   EXPECT_EQ(bitsFor(10), 2);

   // This removes the entry itself. The variable keeps it alive, but rows put into it no longer
   // belong to the accelerator.
   entity->busSpeedBitsDel(Megahertz(10));
   EXPECT_EQ(entry->busSpeedBitsIs(Megahertz(10), 3)->parent(), nullptr);
   // An entry that was never in a table behaves like one that has left it.
   auto const loose = make<Accelerator::VekBusSpeedBits>(Megahertz(10));
   EXPECT_EQ(loose->busSpeedBitsIs(Megahertz(10), 3)->parent(), nullptr);
}

TEST_F(AcceleratorTest, AnEmptiedEntryKeepsItsKeyAndYieldsNothing) {
   entity->newBusSpeedBits(Megahertz(10), 1);
   auto const entry = entity->newBusSpeedBits(Megahertz(20), 2);
   EXPECT_EQ(entry->busSpeedBitsDel()->parent(), nullptr);
   // Emptying an empty entry is harmless and returns null.
   EXPECT_EQ(entry->busSpeedBitsDel(), nullptr);

   EXPECT_EQ(entity->busSpeedBits(Megahertz(20)), nullptr);
   // The emptied entry for 20 is passed over, so a speed of 25 falls back to the row for 10.
   EXPECT_EQ(bitsFor(25), 1);
   entity->busSpeedBitsDelAll();
   // The emptied entry is still in the table, so busSpeedBitsDelAll reports its key as well.
   EXPECT_EQ(log.take(), (Lines{"busSpeedBits 20", "busSpeedBits 10"}));
}

TEST_F(AcceleratorTest, TheTableFillsAnEmptiedEntryAndDropsItOnceItsKeyIsNotified) {
   entity->newBusSpeedBits(Megahertz(10), 1);
   auto const entry = entity->newBusSpeedBits(Megahertz(20), 2);
   entry->busSpeedBitsDel();
   auto const row = entity->busSpeedBitsIs(Megahertz(20), 3);
   // The entry held since before is filled again; no second entry is made for the same key.
   EXPECT_EQ(entry->value(), row);
   EXPECT_EQ(row->parent(), entity);
   EXPECT_EQ(bitsFor(25), 3);
   EXPECT_EQ(log.take(), Lines{"busSpeedBits 20"});

   entry->busSpeedBitsDel();
   // The check runs inside the callback, so it proves that the empty entry is gone before the
   // observers are called, not just after the pass.
   recorder->then = [&] { EXPECT_EQ(entity->busSpeedBitsMap().find(Megahertz(20)), nullptr); };
   entity->busSpeedBitsNotify(Megahertz(20));
   // The check must be removed again: the insertion at the end of the test notifies the key 20
   // while an entry for it exists, and the check would fail.
   recorder->then = [] {};
   EXPECT_EQ(log.take(), Lines{"busSpeedBits 20"});
   EXPECT_EQ(entity->busSpeedBitsMap().size(), 1u);
   EXPECT_EQ(bitsFor(25), 1);
   EXPECT_EQ(entry->busSpeedBitsIs(Megahertz(20), 4)->parent(), nullptr); // the entry has left
   // The key is free once more, so this makes a new entry, unconnected with the one that left.
   EXPECT_EQ(entity->busSpeedBitsIs(Megahertz(20), 5)->bitPattern(), 5);
}

/// The names of the ids from 0x102 on are these, and every other id is the framework's to answer.
template <class X>
void expectAttributeStrings(Lines const& names) {
   auto const entity = makeSample<X>();
   Vek::AttributeId id = 0x102;
   for (std::string const& name : names)
      EXPECT_EQ(entity->attributeString(id++), name) << X::fwkTypeName;
   // The others are 0, two ids of framework attributes (154 is 0x09a), the id just below the first
   // own one, and the first id past the last name, where the loop has left the counter. The
   // qualified call goes past the type's override to the framework's answer.
   for (Vek::AttributeId const other : {0, 6, 154, 0x101, id})
      EXPECT_EQ(entity->attributeString(other), entity->Vek::Entity::attributeString(other)) << X::fwkTypeName;
}

TEST(AttributeString, NamesATypesOwnAttributes) {
   expectAttributeStrings<Master>({});
   expectAttributeStrings<Device>({"portAddr", "upstreamBus"});
   expectAttributeStrings<AccelBlock>({"id", "offset", "node"});
   expectAttributeStrings<Bus>({"device", "mdioId", "connectionEndpoint"});
   // Mux derives from Master, but Master has no ids from 0x102 on, so Mux's own begin there as
   // well.
   expectAttributeStrings<Mux>({"upstreamBus"});
   expectAttributeStrings<TopologyNode>({"cellId", "mdio", "mux", "accelBlock", "device"});
   expectAttributeStrings<Topology>({"node"});
   expectAttributeStrings<MdioBusSpeedBits>({"busSpeed", "bitPattern"});
   // bitsFromBusSpeed is a function and not a stored value, but it takes an id, 0x108, and so
   // moves ready to 0x109.
   expectAttributeStrings<Accelerator>(
         {"id", "offset", "interruptCtrl", "ham", "busSpeed", "busSpeedBits", "bitsFromBusSpeed", "ready"});
   expectAttributeStrings<Engine>({"accel", "agentId", "ready"});
}

} // namespace
} // namespace Hardware::Mdio
