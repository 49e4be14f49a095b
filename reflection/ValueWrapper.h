// V::GenericIf_ and Clause_GenericIf_: the wrappers of the model's value types. A change through one reaches
// only its own copy of the value.
#pragma once

#include <model/internal/Description.h>
#include <vek/generic/List.h>

namespace Hardware::Mdio {

/// An identifier: its byte is the attribute `value` (and `hash`), and it has its operators.
template <class V>
class ValueWrapper final : public Vek::GenericIfValue<V> {
   using GenericIf = Vek::GenericIf;
   using Op = GenericIf::AttributeOp;

 public:
   using Vek::GenericIfValue<V>::GenericIfValue;
   static Vek::Ptr<ValueWrapper> GenericIf_Is(V value, bool isConst) {
      return Vek::make<ValueWrapper>(value, isConst);
   }

   /// From a list that holds the byte, or nothing for 0.
   static Vek::Ptr<GenericIf> genericIfListConstructor(Vek::Ptr<GenericIf const> const& list) {
      Vek::ArgumentReader reader(list.ptr());
      V const value = reader.atEnd() ? V() : V(reader.read<unsigned char>("value"));
      reader.requireEnd(Vek::shortNameOf(V::fwkTypeName));
      return GenericIf_Is(value, false);
   }

   Vek::Ptr<GenericIf> attributeOp(Op const& op, Vek::Ptr<GenericIf const> const& index,
                                   Vek::Ptr<GenericIf> const& value) override {
      this->checkConst(op.op);
      if (op.id == ValueAttrId::value)
         return byteOp("value", op.op, index.ptr(), value.ptr());
      if (op.id == ValueAttrId::hash && hasHashAttribute<V>)
         return byteOp("hash", op.op, index.ptr(), value.ptr());
      if (op.id == Op::wholeValue)
         if (auto result = applyOperator(op.op, index.ptr()))
            return result;
      return GenericIf::attributeOp(op, index, value);
   }

 private:
   Vek::Ptr<GenericIf> byteOp(std::string_view name, Op::OpId op, GenericIf const* index,
                              GenericIf const* value) {
      GenericIf::checkScalarOp(name, op, index, isMaskable<V>);
      if (op == Op::get)
         return Vek::wrap(this->val().value, this->isConst());
      this->valIs(V(Vek::unwrapArgument<unsigned char>(value, name)));
      return nullptr;
   }

   /// Null for an operator that V does not have.
   Vek::Ptr<GenericIf> applyOperator(Op::OpId op, GenericIf const* operand) const {
      V const left = this->val();
      auto const right = [&] { return Vek::unwrapArgument<V>(operand, "vekOpArg"); };
      auto const result = [&](auto answer) { return Vek::wrap(answer, this->isConst()); };
      switch (op) {
      case Op::equal:
         return result(left == right());
      case Op::notEqual:
         return result(left != right());
      case Op::greater:
         return result(left > right());
      case Op::less:
         return result(left < right());
      case Op::greaterOrEqual:
         return result(left >= right());
      case Op::lessOrEqual:
         return result(left <= right());
      case Op::isZero:
         return result(left == V());
      case Op::bitwiseAnd:
         if constexpr (isMaskable<V>)
            return result(left & right());
         [[fallthrough]];
      default:
         return nullptr;
      }
   }
};

/// The enumeration has one attribute, `value`. Any operation on it changes nothing and yields a copy that is
/// not const, so there is nothing for a const wrapper to refuse.
template <>
class ValueWrapper<Clause> final : public Vek::GenericIfValue<Clause> {
 public:
   using GenericIfValue::GenericIfValue;
   static Vek::Ptr<ValueWrapper> Clause_GenericIf_Is(Clause value, bool isConst) {
      return Vek::make<ValueWrapper>(value, isConst);
   }

   Vek::AttributeId attributeId(Vek::String8 name) const override {
      return name.view() == "value" ? valueId : GenericIf::attributeId(std::move(name));
   }

   Vek::Ptr<GenericIf> attributeOp(AttributeOp const& op, Vek::Ptr<GenericIf const> const&,
                                   Vek::Ptr<GenericIf> const&) override {
      if (op.id != valueId)
         throwUnknownAttrException("Clause");
      return Clause_GenericIf_Is(val(), false);
   }

 private:
   static constexpr Vek::AttributeId valueId = 1;
};

} // namespace Hardware::Mdio
