// The value wrappers.
#include <tests/reflection/Sample.h>

namespace Test {
namespace {

std::string apply(Wrapper const& left, int op, Wrapper const& right) {
   return outcome([&] { return left->attributeOp({Op::wholeValue, Op::OpId(op)}, right); });
}

TEST(Values, TheByteOfAnIdentifier) {
   Wrapper const port = wrap(PortAddr(5)), copy = port->clone(), muxBus = wrap(MuxBusId(5));
   expectSteps({
         {port, "hash", Op::set, none, byte(7), "none"},
         {port, "value", Op::get, none, none, "U8 7"},
         {copy, "hash", Op::get, none, none, "U8 5"},
         {wrap(BusId(5), true)->clone(), "value", Op::get, none, none, "const U8 5"},
         {wrap(BusId(5), true), "value", Op::set, port, none, "const: attempting to modify a const instance"},
         {port, "hash", Op::count, port, none, "index: hash"},
         {port, "value", Op::set, none, none, "type: value"},
         {port, "value", Op::set, none, wrap(7u), "type: U32"},
         {port, "value", Op::del, none, none, "unsupported: value 129"},
         {muxBus, "value", Op::set, none, byte(7), "unsupported: value 128"},
         {wrap(BusId(5)), "hash", Op::get, none, none, "unknown: hash"},
   });
   EXPECT_EQ(outcome([] { return wrap(BusId(5))->attributeOp({3, Op::get}); }), "unknown: attribute(3)");
}

TEST(Values, Comparisons) {
   struct {
      Op::OpId op;
      std::array<bool, 3> against2And3And200;
   } const cases[] = {
         {Op::equal, {false, true, false}},         {Op::notEqual, {true, false, true}},
         {Op::greater, {true, false, false}},       {Op::less, {false, false, true}},
         {Op::greaterOrEqual, {true, true, false}}, {Op::lessOrEqual, {false, true, true}},
   };
   for (auto const& [op, expected] : cases) {
      auto const against = [op = op](unsigned char right) {
         return unwrap<bool>(*wrap(MuxBusId(3))->attributeOp({Op::wholeValue, op}, wrap(MuxBusId(right))));
      };
      EXPECT_EQ((std::array{against(2), against(3), against(200)}), expected) << op;
   }
}

TEST(Values, OtherOperatorsAndBadOperands) {
   EXPECT_EQ(apply(wrap(BusId(0)), Op::isZero, name("ignored")), "bool true");
   EXPECT_EQ(apply(wrap(BusId(1), true), Op::isZero, none), "const bool false");
   EXPECT_EQ(apply(wrap(BusId(0x0f), true), Op::bitwiseAnd, wrap(BusId(0x3c))), "const BusId 12");
   EXPECT_EQ(apply(wrap(MuxBusId(1)), Op::bitwiseAnd, none), "unsupported: MuxBusId 266");
   EXPECT_EQ(apply(wrap(BusId(1)), 0x107, none), "unsupported: BusId 263");
   EXPECT_EQ(apply(wrap(BusId(1)), Op::less, none), "type: vekOpArg");
   EXPECT_EQ(apply(wrap(BusId(1)), Op::less, wrap(PortAddr(1))), "type: PortAddr");
}

TEST(Values, AClauseAnswersEveryOperationOnItsValueWithACopy) {
   Wrapper const clause = wrap(clause45, true);
   expectSteps({
         {clause, "value", Op::set, clause, wrap(clause22), "Clause 'clause45'"},
         {clause, "clause45", Op::get, none, none, "Clause 'clause45'"},
         {clause, "clause22", Op::get, none, none, "unknown: Clause"},
   });
   EXPECT_EQ(describe(clause->clone()), "const Clause 'clause45'");
   EXPECT_EQ(describe(wrap(Clause(7))), "Clause 'Clause(7)'");
}

} // namespace
} // namespace Test
