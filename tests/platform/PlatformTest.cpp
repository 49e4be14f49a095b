// The platform's value types and units.
#include <platform/CellId.h>
#include <platform/Fru.h>
#include <platform/Megahertz.h>
#include <platform/Tirvo.h>
#include <tests/support/Raises.h>
#include <vek/core/MapEntry.h>
#include <vek/types/Builtin.h>

#include <limits>

namespace {

using Hardware::TirvoAccelId;
using Units::Megahertz;
using Vek::RangeException;
using Vek::strepToValue;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(TirvoAccelId, EndsAt0x7f) {
   char const* const refusal = "TirvoAccelId::value > 0x7f not allowed";
   EXPECT_EQ(TirvoAccelId(0x7f).value(), 0x7f);
   EXPECT_RAISES(TirvoAccelId(0x80), RangeException, refusal);
   EXPECT_RAISES(strepToValue<TirvoAccelId>("128"), RangeException, refusal);
   EXPECT_RAISES(strepToValue<TirvoAccelId>("257"), RangeException, "number out of range: 257");
}

TEST(PlatformValues, PrintWhatTheyRead) {
   EXPECT_EQ(valueToStrep(strepToValue<TirvoAccelId>("0x7f")), "127");
   EXPECT_EQ(valueToStrep(strepToValue<Hardware::TirvoAgentId>("255")), "255");
   EXPECT_EQ(valueToStrep(strepToValue<Cell::CellId>("65535")), "65535");
   for (char const* const speed : {"2.5", "-0", "-inf", "nan"})
      EXPECT_EQ(valueToStrep(strepToValue<Megahertz>(speed)), speed);
}

TEST(Megahertz, HashesToItsTruncatedLow32BitsOrToZero) {
   std::pair<double, std::uint32_t> const cases[] = {
         {2.9, 2},    {-0.9, 0},   {-1.5, 0xffffffff}, {0x1p32 + 5, 5}, {0x1p63 - 1024, 0xfffffc00},
         {0x1p63, 0}, {-1e300, 0}, {infinity, 0},      {-infinity, 0},  {notANumber, 0}};
   for (auto const& [speed, hash] : cases)
      EXPECT_EQ(Megahertz(speed).hash(), hash) << speed;
}

struct Speed : Vek::MapEntry<Speed, Megahertz, char> {
   using MapEntry::MapEntry;
};

TEST(Megahertz, KeysThatAreEqualOrEqualNothingAreEachVisitedAndRemoved) {
   Vek::HashMap<Speed, Megahertz, char> map;
   auto const insert = [&](double speed, char label) { map.insert(Vek::make<Speed>(Megahertz(speed), label)); };
   insert(notANumber, 'e');
   insert(1.0, 'h');
   insert(0.0, 'b');
   insert(notANumber, 'f');
   insert(infinity, 'd');
   insert(-0.0, 'c');
   insert(-infinity, 'a');
   EXPECT_EQ(map.find(Megahertz(-0.0))->value(), 'b');
   EXPECT_EQ(map.find(Megahertz(notANumber)), nullptr);

   std::string walk;
   for (auto at = map.begin(); at; ++at) {
      walk += at.value();
      if (at.value() == 'e')
         insert(notANumber, 'g');
      EXPECT_EQ(map.remove(at.ptr()), at.ptr());
   }
   EXPECT_EQ(walk, "abcdefgh");
   EXPECT_TRUE(map.empty());
}

template <class T>
void expectInTypeTree(char const* name, bool isEntity) {
   SCOPED_TRACE(name);
   Vek::VekType const* const type = Vek::VekType::typeNode(name); // before the descriptor is asked for
   ASSERT_EQ(type, T::_fwkType());
   EXPECT_EQ(type->isEntity(), isEntity);
   EXPECT_EQ(type->isValue(), !isEntity);
   EXPECT_EQ(type->baseType(), isEntity ? Vek::Entity::_fwkType() : nullptr);
   EXPECT_EQ(bool(type->type_Attr()->attr("name")), isEntity);
}

TEST(PlatformTypes, AreInTheTypeTreeOnceTheLibraryIsLoaded) {
   expectInTypeTree<TirvoAccelId>("Hardware::TirvoAccelId", false);
   expectInTypeTree<Hardware::TirvoAgentId>("Hardware::TirvoAgentId", false);
   expectInTypeTree<Megahertz>("Units::Megahertz", false);
   expectInTypeTree<Cell::CellId>("Cell::CellId", false);
   expectInTypeTree<Fru::IntCtrl>("Fru::IntCtrl", true);
   expectInTypeTree<Fru::Ham>("Fru::Ham", true);
   expectInTypeTree<Fru::ConnectionEndpoint>("Fru::ConnectionEndpoint", true);
   EXPECT_EQ(Vek::make<Fru::Ham>("ham")->fwkType(), Fru::Ham::_fwkType());
}

} // namespace
