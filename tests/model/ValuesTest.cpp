// The clause and the three one-byte identifiers.
#include <model/Values.h>
#include <tests/support/Raises.h>

#include <iomanip>
#include <sstream>

namespace Hardware::Mdio {
namespace {

using Vek::RangeException;
using Vek::strepToValue;

/// What a stream that asks for padding and hexadecimal gets.
template <class T>
std::string streamed(T value) {
   std::ostringstream stream;
   stream << std::hex << std::setw(20) << value;
   return stream.str();
}

template <class V>
class Identifier : public testing::Test {};
using Identifiers = testing::Types<BusId, PortAddr, MuxBusId>;
TYPED_TEST_SUITE(Identifier, Identifiers, );

TYPED_TEST(Identifier, IsOrderedAsAnUnsignedByte) {
   TypeParam const low(0x01), high(0xff);
   EXPECT_EQ(TypeParam().value, 0);
   EXPECT_TRUE(low < high && low <= high && high > low && high >= low && low != high);
   EXPECT_TRUE(low == TypeParam(1) && low <= TypeParam(1) && low >= TypeParam(1));
   EXPECT_FALSE(low < TypeParam(1) || low > TypeParam(1));
}

TYPED_TEST(Identifier, PrintsInDecimalWhateverTheStreamsSettings) {
   EXPECT_EQ(valueToStrep(TypeParam(200)), "200");
   EXPECT_EQ(streamed(TypeParam(200)), "200");
}

TYPED_TEST(Identifier, ReadsANumberAndKeepsItsLow8Bits) {
   EXPECT_EQ(strepToValue<TypeParam>("0x1f"), TypeParam(31));
   EXPECT_EQ(strepToValue<TypeParam>("257"), TypeParam(1));
   EXPECT_RAISES(strepToValue<TypeParam>("phy"), RangeException,
                 "not a number: 'phy' deserializing attribute value");
   EXPECT_RAISES(strepToValue<TypeParam>("3 4"), RangeException, "junk at column 1 deserializing 3 4");
}

template <class V>
concept canBeMasked = requires(V id) {
   id& id;
}
|| requires(V id) {
   id &= id;
};
static_assert(canBeMasked<BusId> && canBeMasked<PortAddr> && !canBeMasked<MuxBusId>);
static_assert(!std::equality_comparable_with<BusId, PortAddr>);

TEST(Identifiers, MaskACopyOrInPlace) {
   BusId id(0xf0);
   EXPECT_EQ(id & BusId(0x3c), BusId(0x30));
   EXPECT_EQ(id, BusId(0xf0));
   EXPECT_EQ(&(id &= BusId(0x3c)), &id);
   EXPECT_EQ(id, BusId(0x30));
}

TEST(Clause, PrintsAnyStoredValue) {
   std::pair<int, std::string> const cases[] = {
         {0, "clause22"}, {1, "clause45"}, {7, "Clause(7)"}, {-1, "Clause(-1)"}};
   for (auto const& [number, text] : cases) {
      auto const clause = static_cast<Clause>(number);
      EXPECT_EQ(stringValue(clause), text);
      EXPECT_EQ(streamed(clause), text);
      EXPECT_EQ(valueToStrep(clause), "'" + text + "'");
   }
}

TEST(Clause, IsMadeOnlyFromAnEnumeratorsNumberOrExactName) {
   EXPECT_EQ(ClauseInstance(0u), clause22);
   EXPECT_EQ(ClauseInstance(1u), clause45);
   EXPECT_EQ(ClauseInstance("clause22"), clause22);
   EXPECT_EQ(strepToValue<Clause>(" clause45"), clause45);
   EXPECT_RAISES(ClauseInstance(2u), RangeException, "Clause");
   EXPECT_RAISES(strepToValue<Clause>("1"), RangeException, "Clause");
   for (char const* const name : {"Clause22", " clause22", "clause2", "'clause22'", ""})
      EXPECT_RAISES(ClauseInstance(name), RangeException, "Clause") << name;
}

} // namespace
} // namespace Hardware::Mdio
