// What each kind of attribute does with a generic operation, for any description A. Every check comes before
// the change, and the change takes the same road as a host's (model/internal/Change.h).
#pragma once

#include <model/internal/Change.h>
#include <vek/generic/List.h>

namespace Hardware::Mdio::Reflection {

using Vek::GenericIf;
using Vek::Ptr;
using Op = GenericIf::AttributeOp;

/// An operation as an attribute sees it. An observer may release the wrapper during a change, so nothing here
/// refers to it.
struct Call {
   Op::OpId op;
   GenericIf const* index;
   GenericIf const* value;
   bool isConst;

   template <class T>
   Ptr<GenericIf> result(T const& answer) const {
      return Vek::wrap(answer, isConst);
   }
};

template <isA<Kind::Collection> A>
typename A::Key unwrapKey(GenericIf const* key) {
   if constexpr (hasKeyAttribute<A> && A::keyName.empty())
      return Vek::unwrapArgument<typename A::Key>(key, A::KeyAttribute::name);
   else
      return Vek::unwrapArgument<typename A::Key>(key, A::keyName);
}

template <class A>
typename A::Value unwrapValue(GenericIf const* value) {
   return Vek::unwrapArgument<typename A::Value>(value, A::name);
}

/// One value per parameter P from an argument list, which must hold no more.
template <class... P>
std::tuple<typename P::Value...> unwrapArguments(TypeList<P...>, GenericIf const* list,
                                                 std::string_view callee) {
   Vek::ArgumentReader reader(list);
   // Braces, so that they are read from left to right.
   std::tuple<typename P::Value...> arguments{reader.read<typename P::Value>(P::name)...};
   reader.requireEnd(callee);
   return arguments;
}

/// Refuses a key that equals no key, not even itself (a NaN): no lookup, removal or replica would find what is
/// filed under it.
template <isA<Kind::Collection> A>
void requireFindable(typename A::Key const& key) {
   using Vek::valueToStrep;
   if (!isFindable(key))
      GenericIf::throwTypeException(Vek::String8(A::name) + " key " + valueToStrep(key) +
                                    " equals no key, not even itself");
}

/// A collection's `set`.
template <isA<Kind::Collection> A>
Ptr<GenericIf> insert(typename A::Owner& owner, Call const& call) {
   if (hasKeyAttribute<A> && call.index) // the key comes with the member
      GenericIf::throwBadIndexAttrException(A::name);
   if constexpr (isA<A, Kind::Owning>) {
      auto const arguments = unwrapArguments(typename A::Arguments(), call.value, A::name);
      requireFindable<A>(std::get<0>(arguments));
      auto const create = [&](auto const&... argument) { return findOrCreate<A>(owner, argument...); };
      return call.result(std::apply(create, arguments));
   } else if constexpr (hasKeyAttribute<A>) {
      setEntry<A>(owner, unwrapValue<A>(call.value));
   } else {
      auto const key = unwrapKey<A>(call.index); // a bad key is reported before a bad value
      requireFindable<A>(key);
      setEntry<A>(owner, key, unwrapValue<A>(call.value));
   }
   return nullptr;
}

template <isA<Kind::Parameter> A>
Ptr<GenericIf> perform(typename A::Owner& owner, Call const& call) {
   GenericIf::checkScalarOp(A::name, call.op, call.index, false);
   return call.result(valueOf<A>(owner));
}

template <isA<Kind::Scalar> A>
Ptr<GenericIf> perform(typename A::Owner& owner, Call const& call) {
   GenericIf::checkScalarOp(A::name, call.op, call.index, true);
   if (call.op == Op::get)
      return call.result(valueOf<A>(owner));
   setScalar<A>(owner, unwrapValue<A>(call.value));
   return nullptr;
}

template <isA<Kind::Collection> A>
Ptr<GenericIf> perform(typename A::Owner& owner, Call const& call) {
   switch (call.op) {
   case Op::get:
      return call.result(lookUp<A>(owner, unwrapKey<A>(call.index)));
   case Op::count:
      return call.result(mapOf<A>(owner).size());
   case Op::version:
      return call.result(mapOf<A>(owner).version());
   case Op::contains:
      return call.result(mapOf<A>(owner).find(unwrapKey<A>(call.index)) != nullptr);
   case Op::set:
      return insert<A>(owner, call);
   case Op::del:
      return call.result(removeKey<A>(owner, unwrapKey<A>(call.index)));
   default:
      GenericIf::throwOpNotSupportedException(A::name, call.op, false);
   }
}

/// The index is the function's one argument, or an empty list for a function that takes none.
template <isA<Kind::Function> A>
Ptr<GenericIf> perform(typename A::Owner& owner, Call const& call) {
   using Value = typename A::Value;
   if (call.op != Op::get)
      GenericIf::throwOpNotSupportedException(A::name, call.op, false);
   if constexpr (std::is_void_v<typename A::Argument>) {
      Vek::ArgumentReader(call.index).requireEnd(A::name);
      return call.result<Value>((owner.*A::call)());
   } else {
      return call.result<Value>(
            (owner.*A::call)(Vek::unwrapArgument<typename A::Argument>(call.index, "vek_index")));
   }
}

} // namespace Hardware::Mdio::Reflection
