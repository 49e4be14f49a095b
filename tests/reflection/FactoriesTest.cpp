// Making wrappers through descriptors: from text, from argument lists and from objects.
#include <tests/reflection/Sample.h>
#include <vek/core/Dir.h>
#include <vek/core/ScopeExit.h>
#include <vek/generic/EntityPath.h>

namespace Test {
namespace {

using Factories = Sample;
using Vek::typeOf;

TEST_F(Factories, FromText) {
   auto const directory = Vek::make<Vek::Dir>("dir");
   directory->entryIs(mux);
   directory->entryIs(ham);
   Vek::Dir::root()->entryIs(directory);
   Vek::ScopeExit const leave([] { Vek::Dir::root()->entryDel("dir"); });

   struct {
      Vek::VekType const* type;
      char const* text;
      char const* expected;
   } const cases[] = {
         {typeOf<PortAddr>(), "0x1f", "const PortAddr 31"},
         {typeOf<PortAddr>(), "12z", "range: junk at column 2 deserializing 12z"},
         {typeOf<BusId>(), "z", "range: not a number: 'z' deserializing attribute value"},
         {typeOf<Clause>(), "clause45", "const Clause 'clause45'"},
         {typeOf<Clause>(), "clause46", "range: Clause"},
         {typeOf<Name>(), "phy", "const Name 'phy'"},
         {typeOf<Megahertz>(), "2.5", "const Megahertz 2.5"},
         {typeOf<TirvoAccelId>(), "128", "range: TirvoAccelId::value > 0x7f not allowed"},
         {typeOf<GenericIf::List>(), "()", "type: List"},
         {typeOf<Mux>(), "/dir/mux", "const Mux t/node/mux"},
         {typeOf<Master>(), "/dir/mux", "const Master t/node/mux"},
         {typeOf<Fru::Ham>(), "/dir/ham", "const Ham /dir/ham"},
         {typeOf<Vek::Entity>(), "/dir/", "const Entity /dir"},
         {typeOf<Mux>(), "/nowhere/mux", "const Mux null"},
         {typeOf<Mux>(), "/dir/mux/below", "const Mux null"},
         {typeOf<Mux>(), "null", "const Mux null"},
         {typeOf<Mux>(), "mux", "range: not an entity path: 'mux'"},
         {typeOf<Mux>(), "", "range: not an entity path: ''"},
         {typeOf<Bus>(), "/dir/mux", "range: cannot convert /dir/mux to Bus"},
         {typeOf<Mux>(), "/dir/mux x", "range: junk at column 8 deserializing /dir/mux x"},
         {typeOf<Fru::Ham>(), "/dir/ham x", "range: junk at column 8 deserializing /dir/ham x"},
   };
   for (auto const& each : cases)
      EXPECT_EQ(outcome([&] { return each.type->genericIf(each.text, true); }), each.expected) << each.text;
   EXPECT_THROW(Vek::strepToValue<Ptr<Fru::IntCtrl>>("/dir/ham"), Vek::ConversionException);
}

TEST_F(Factories, FromArgumentLists) {
   struct {
      Vek::VekType const* type;
      Wrapper arguments;
      char const* expected;
   } const cases[] = {
         {typeOf<BusId>(), list(), "BusId 0"},
         {typeOf<PortAddr>(), list(byte(7)), "PortAddr 7"},
         {typeOf<MuxBusId>(), list(byte(7), none), "surplus: MuxBusId"},
         {typeOf<BusId>(), list(none, byte(7)), "type: value"},
         {typeOf<BusId>(), list(wrap(7), byte(7)), "type: int"},
         {typeOf<BusId>(), wrap(BusId(1)), "type: Vek::GenericIf::List_"},
         {typeOf<Topology>(), none, "type: Vek::GenericIf::List_"},
         {typeOf<Topology>(), list(name("a"))->clone(), "Topology a"},
         {typeOf<Topology>(), list(), "type: name"},
         {typeOf<Engine>(), list(name("a")), "Engine a"},
         {typeOf<Engine>(), list(name("a"), none), "surplus: Engine"},
         {typeOf<Bus>(), list(name("a")), "type: Bus"},
         {typeOf<Clause>(), list(), "type: Clause"},
   };
   for (auto const& each : cases)
      EXPECT_EQ(outcome([&] { return each.type->genericIf(each.arguments.ptr(), true); }), each.expected)
            << describe(each.arguments);

   auto const root = [] {
      return unwrap<Ptr<Engine>>(*typeOf<Engine>()->genericIf(list(name("a")).ptr(), false));
   };
   EXPECT_NE(root(), root());
   EXPECT_EQ(describe(list(name("a"), none, byte(1))), "List ('a', null, 1)");
}

TEST_F(Factories, FromObjectsAndAddresses) {
   EXPECT_EQ(describe(typeOf<Bus>()->genericIf_(phy.ptr(), false)), "Bus null");
   EXPECT_EQ(describe(typeOf<Fru::Ham>()->genericIf_(irq.ptr(), false)), "Ham null");
   EXPECT_EQ(describe(wrap(Ptr<Master const>(mux))), "const Mux t/node/mux");
   EXPECT_EQ(describe(typeOf<Clause>()->genericIf(static_cast<void const*>(nullptr), true)),
             "const Clause 'clause22'");
   EXPECT_EQ(outcome([&] { return typeOf<BusId>()->genericIf_(bus.ptr(), false); }), "type: BusId");
}

TEST_F(Factories, AWrapperGivesItsEntityAsItsOwnTypeOrABase) {
   EXPECT_EQ(unwrap<Ptr<Master>>(*wrap(mux)), mux);
   EXPECT_EQ(unwrap<Ptr<Vek::Entity>>(*wrap(endpoint)), endpoint);
   EXPECT_EQ(wrap(mux)->voidPtrIs(Vek::PtrInterface::_fwkType()), mux.ptr());
   EXPECT_EQ(unwrap<Ptr<Bus>>(*typeOf<Bus>()->genericIf_(nullptr, false)), nullptr);

   Wrapper const asMaster = typeOf<Master>()->genericIf_(mux.ptr(), true)->clone();
   EXPECT_EQ(describe(asMaster), "const Master t/node/mux");
   EXPECT_EQ(outcome([&] { return wrap(unwrap<Ptr<Mux>>(*asMaster)); }), "type: Master");
}

} // namespace
} // namespace Test
